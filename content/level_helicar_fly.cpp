// The flying car of vehicle 1: the heli-car's rotors and flight controller, and the level's two
// pads, a take-off pad on the south cross street east of the pick-up and a landing column over the
// north cross street east of the drop-off.
#include <string>

#include "content/kit.h"
#include "content/level_parts.h"
#include "content/models.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "game/gameplay/FanRotate.h"
#include "game/gameplay/HeliRotorController.h"
#include "game/gameplay/HelicopterController.h"
#include "game/missions/Fly.h"

namespace content {
namespace {

using engine::Object;
using engine::World;
using kit::rgb;

/// Wraps the builder of the template at `path` with `more`, keeping its place in its folder.
void extend_template(World& world, const std::string& path, std::function<void(Object&)> more) {
  const engine::Template* t = world.load(path);
  if (!t) throw engine::MissingReference("no template \"" + path + "\" to extend");
  world.add_template(path, [base = t->build, more = std::move(more)](Object& root) {
    base(root);
    more(root);
  });
}

HeliRotorController& rotor(World& w, Object& car, const std::string& name, glm::vec3 at,
                           HeliRotorController::Axis axis, glm::vec3 blade) {
  Object& r = kit::node(w, name, &car, at);
  kit::box(w, "Blade", &r, {0, 0, 0}, blade, rgb(30, 30, 30), false);
  dress_rotor(r, axis == HeliRotorController::Axis::Y ? blade.z : blade.y, axis != HeliRotorController::Axis::Y);
  auto& spin = r.add_component<HeliRotorController>();
  spin.RotateAxis = axis;
  spin.set_enabled(false);  // car mode
  return spin;
}

// The car's body collider moves to a child "Hull" tagged "Player", so the car itself can carry
// the rounder capsule the flight switches on.
void fit_flight(Object& car) {
  World& w = car.world();
  auto& box = *car.get_component<engine::BoxCollider>();
  const glm::vec3 size = box.size();
  box.set_enabled(false);
  Object& hull = kit::node(w, "Hull", &car);
  hull.set_tag("Player");
  hull.add_component<engine::BoxCollider>().set_size(size);
  auto& capsule = car.add_component<engine::CapsuleCollider>();
  capsule.set_direction(2);
  // No lower than the body: after the touchdown the car stands on its wheels, not on the capsule.
  capsule.set_radius(size.y * 0.5f);
  capsule.set_height(size.z);
  capsule.set_enabled(false);

  auto& drone = car.add_component<engine::AudioSource>();
  drone.set_clip(engine::make_clip("heli-car rotor", 2));
  drone.loop = true;
  drone.play_on_awake = true;
  drone.set_enabled(false);  // the take-off switches it on

  HeliRotorController& main = rotor(w, car, "MainRotor", {0, size.y * 0.5f + 0.3f, 0}, HeliRotorController::Axis::Y,
                                    {0.25f, 0.05f, 6});
  auto& idle = main.object().add_component<FanRotate>();
  idle.RotateAxis = FanRotate::Axis::Y;
  idle.speed = 2;  // 100 degrees a second while parked
  HeliRotorController& tail = rotor(w, car, "TailRotor", {0.3f, size.y * 0.2f, -size.z * 0.5f - 0.2f},
                                    HeliRotorController::Axis::X, {0.05f, 1.2f, 0.15f});

  auto& hc = car.add_component<NewHelicopter::HelicopterController>();
  hc.HelicopterSound = engine::Ref<engine::AudioSource>(drone);
  hc.HelicopterModel = car.get_component<engine::Rigidbody>();
  hc.MainRotorController = engine::Ref<HeliRotorController>(main);
  hc.SubRotorController = engine::Ref<HeliRotorController>(tail);
  hc.GroundMaskLayer = engine::layer_bit(kit::layer_default);
  hc.EffectiveHeight = 12;  // cruises near 11 units: over the street, under most roofs
  hc.set_enabled(false);
}

Fly& pad(World& w, Object& level, const std::string& name, glm::vec3 at, glm::vec3 size, bool pick, engine::Color c) {
  Object& p = kit::node(w, name, &level, at);
  p.set_layer(kit::layer_markers);
  kit::trigger(p, size);
  kit::draw(p, engine::Renderer::Shape::cylinder, {size.x, 0.2f, size.z}, c).offset = {0, -size.y * 0.5f + 0.1f, 0};
  add_marker_glow(p, size.x * 0.5f, -size.y * 0.5f, c, 18);
  auto& fly = p.add_component<Fly>();
  fly.pick = pick;
  return fly;
}

// Appended after the level's own children. The landing column comes last, so its first frame
// runs last and the helicopter's touchdown call reaches it.
void add_pads(Object& level) {
  World& w = level.world();
  pad(w, level, "TakeOffPad", {80, 1.5f, -3}, {10, 3, 10}, true, rgb(60, 200, 255));
  // Above the height a car on the street reaches, up past the flight's cruise.
  pad(w, level, "LandingPad", {80, 22.5f, 100}, {14, 40, 14}, false, rgb(255, 120, 200));
}

}  // namespace

void add_flying_car_parts(World& world) {
  extend_template(world, world.load_all("Cars").at(1)->path, fit_flight);
  extend_template(world, "Levels/Helicar_level1", add_pads);
}

}  // namespace content
