#include "content/stunt_parts.h"

#include <cmath>

#include "content/models.h"
#include "engine/physics.h"
#include "game/missions/AddForce.h"

namespace content::stunt_parts {

using engine::Object;

Object& ramp(engine::World& w, Object& level, const std::string& name, glm::vec3 foot, float heading, float length,
             float degrees, float width) {
  const float slope = glm::radians(degrees), turn = glm::radians(heading);
  const glm::vec3 ahead{std::sin(turn), 0, std::cos(turn)};
  const float thickness = 0.4f;
  // The slab's top face starts at the foot, so the road runs onto it without a step; the rest of
  // the slab lies under the road there.
  const glm::vec3 up_face = glm::vec3(0, std::cos(slope), 0) - ahead * std::sin(slope);
  glm::vec3 centre = foot + ahead * (0.5f * length * std::cos(slope)) + glm::vec3(0, 0.5f * length * std::sin(slope), 0) -
                     up_face * (0.5f * thickness);
  Object& r = kit::box(w, name, &level, centre, {width, thickness, length}, kit::rgb(210, 150, 40));
  r.set_local_euler_angles({-degrees, heading, 0});  // tilted up along its length, then turned
  return r;
}

Object& ring(engine::World& w, Object& parent, const std::string& name, glm::vec3 at, float heading) {
  // A disc on its edge: the cylinder's axis tipped from up to along the road.
  Object& r = kit::node(w, name, &parent, at, {90, heading, 0});
  r.set_tag("ring");
  r.set_layer(kit::layer_markers);
  kit::draw(r, engine::Renderer::Shape::cylinder, {4, 0.15f, 4}, kit::rgb(255, 220, 0));
  add_ring_glow(r, 4, kit::rgb(255, 220, 0));
  kit::trigger(r, {4, 1.2f, 4});
  return r;
}

Object& obstacle(engine::World& w, Object& parent, const std::string& name, glm::vec3 at, float heading, glm::vec3 size,
                 float mass) {
  Object& o = kit::box(w, name, &parent, at, size, kit::rgb(230, 90, 20));
  o.set_local_euler_angles({0, heading, 0});
  auto& body = o.add_component<engine::Rigidbody>();
  body.set_mass(mass);
  body.set_use_gravity(false);  // hangs where it stands until the first hit
  o.add_component<AddForce>();
  return o;
}

void finish_arch(engine::World& w, Object& level, glm::vec3 at, float heading, float road_width) {
  Object& arch = kit::node(w, "FinishArch", &level, at, {0, heading, 0});
  const float side = road_width * 0.5f + 0.5f;
  kit::box(w, "PostLeft", &arch, {-side, 3, 0}, {0.6f, 6, 0.6f}, kit::rgb(240, 240, 240), false);
  kit::box(w, "PostRight", &arch, {side, 3, 0}, {0.6f, 6, 0.6f}, kit::rgb(240, 240, 240), false);
  kit::box(w, "Banner", &arch, {0, 6.4f, 0}, {2 * side + 0.6f, 1.2f, 0.4f}, kit::rgb(20, 20, 20), false);
}

}  // namespace content::stunt_parts
