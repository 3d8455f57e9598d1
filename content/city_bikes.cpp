/*
 * Builds two motorbikes from simple shapes and gives each a separate rider. add_bikes places
 * frame, wheels and seat point under the scenery root, then calls rider for a figure with its own
 * body and collider. The two are tied together only through the references stored in
 * BikeComponents.
 */
#include "content/city_bikes.h"

#include <string>

#include "content/kit.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "game/gameplay/BikeComponents.h"

namespace content {

using kit::rgb;

namespace {

// The rider is its own object, not a child of the bike: the bike's component holds it on the seat,
// and a released rider falls on its own.
engine::Object& rider(engine::World& w, const std::string& name) {
  engine::Object& r = kit::node(w, name);
  kit::draw(r, engine::Renderer::Shape::capsule, {0.5f, 1.4f, 0.5f}, rgb(230, 190, 40)).offset = {0, 0.7f, 0};
  kit::box(w, "Helmet", &r, {0, 1.45f, 0}, {0.36f, 0.32f, 0.4f}, rgb(20, 20, 20), false);
  auto& body = r.add_component<engine::Rigidbody>();
  body.set_mass(70);
  // Kinematic, so gravity and contacts don't move the rider while the bike's component places it.
  body.set_kinematic(true);
  auto& capsule = r.add_component<engine::CapsuleCollider>();
  capsule.set_radius(0.25f);
  capsule.set_height(1.4f);
  // Half the height, so the capsule spans 0 to 1.4 above the rider's origin.
  capsule.set_center({0, 0.7f, 0});
  capsule.set_enabled(false);  // seated, it rides inside the bike's box
  r.add_component<engine::AudioSource>();
  return r;
}

}  // namespace

void add_bikes(engine::World& w, engine::Object& env) {
  const struct {
    glm::vec3 at;
    float yaw;
    engine::Color color;
  } bikes[] = {{{-9.5f, 0, -68}, 0, rgb(30, 60, 160)}, {{-9.5f, 0, -52}, 180, rgb(160, 30, 30)}};
  int i = 0;
  for (const auto& b : bikes) {
    const std::string n = std::to_string(i++);
    engine::Object& bike = kit::node(w, "Bike" + n, &env, b.at, {0, b.yaw, 0});
    kit::box(w, "Frame", &bike, {0, 0.6f, 0}, {0.4f, 0.5f, 1.7f}, b.color);
    // The quarter turn about z lays the cylinder's axis across the bike, making 0.7 the diameter;
    // a centre at 0.35 rests it on the ground.
    kit::draw(kit::node(w, "FrontWheel", &bike, {0, 0.35f, 0.7f}, {0, 0, 90}), engine::Renderer::Shape::cylinder,
              {0.7f, 0.15f, 0.7f}, rgb(20, 20, 20));
    kit::draw(kit::node(w, "RearWheel", &bike, {0, 0.35f, -0.7f}, {0, 0, 90}), engine::Renderer::Shape::cylinder,
              {0.7f, 0.15f, 0.7f}, rgb(20, 20, 20));
    // Local to the bike, so it follows the yaw: z is -68.2 for Bike0 and -51.8 for Bike1.
    engine::Object& seat = kit::node(w, "SitPoint", &bike, {0, 0.55f, -0.2f});
    auto& keep = bike.add_component<BikeComponents>();
    keep.sitPoint = engine::Ref<engine::Object>(seat);
    keep.driver = engine::Ref<engine::Object>(rider(w, "BikeRider" + n));
    keep.deathSoundClips = {engine::make_clip("rider cry", 0.6f), engine::make_clip("rider groan", 0.8f)};
  }
}

}  // namespace content
