/*
 * Makes the basic pieces that the vehicle and people builders put together: plain pivots, drawn
 * shapes and materials. A drawn shape is a pivot with a renderer added, so both are placed
 * relative to their parent in the same way. Materials come either from the small factories, for a
 * model's own colours, or from accessors that build a common one on first use and then keep
 * handing out the same one.
 */
#include "content/models_parts.h"

#include <algorithm>

#include "content/kit.h"
#include "engine/world.h"

namespace content::parts {

engine::Object& node(engine::Object& parent, const std::string& name, glm::vec3 at, glm::vec3 euler) {
  engine::Object& o = parent.world().create_object(name, &parent);
  o.set_local_position(at);
  o.set_local_euler_angles(euler);
  return o;
}

// Adds a renderer to a fresh node and nothing else, so the part has no collider. The node is
// returned so that callers can attach more to it.
engine::Object& part(engine::Object& parent, const std::string& name, Shape shape, glm::vec3 at, glm::vec3 size,
                     const engine::MaterialRef& material, glm::vec3 euler) {
  engine::Object& o = node(parent, name, at, euler);
  auto& r = o.add_component<engine::Renderer>();
  r.shape = shape;
  r.size = size;
  r.set_shared_material(material);
  return o;
}

engine::MaterialRef paint(const std::string& name, engine::Color c) { return engine::make_material(name, c); }

engine::MaterialRef glow(const std::string& name, engine::Color c, engine::Color emission) {
  auto m = engine::make_material(name, c);
  m->set_color("_EmissionColor", emission);
  return m;
}

// The alpha argument replaces whatever alpha the colour came with; `c` is a copy, so the caller's
// colour stays as it was.
engine::MaterialRef see_through(const std::string& name, engine::Color c, float alpha) {
  c.a = alpha;
  return engine::make_material(name, c);
}

// Scales the colour channels and keeps alpha. Results stay within 0 to 1: 0.8 at k = 0.45 gives
// 0.36, while at k = 1.5 it would be 1.2 and is held at 1.
engine::Color shade(engine::Color c, float k) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

using kit::rgb;

const engine::MaterialRef& glass() {
  // Built once, on the first call, and shared by every user, so changing it through one model
  // changes the others too.
  static const engine::MaterialRef m = see_through("Glass", rgb(150, 200, 235), 0.45f);
  return m;
}
const engine::MaterialRef& tyre() {
  static const engine::MaterialRef m = paint("Tyre", rgb(28, 28, 30));
  return m;
}
const engine::MaterialRef& rim() {
  static const engine::MaterialRef m = paint("Rim", rgb(185, 188, 195));
  return m;
}
const engine::MaterialRef& trim() {
  static const engine::MaterialRef m = paint("Trim", rgb(45, 45, 50));
  return m;
}
const engine::MaterialRef& headlight() {
  static const engine::MaterialRef m = glow("Headlight", rgb(255, 250, 225), {1.4f, 1.35f, 1.1f, 1});
  return m;
}
const engine::MaterialRef& taillight() {
  static const engine::MaterialRef m = glow("Taillight", rgb(220, 20, 20), {1.2f, 0.05f, 0.05f, 1});
  return m;
}
const engine::MaterialRef& interior() {
  static const engine::MaterialRef m = paint("Interior", rgb(35, 38, 45));
  return m;
}

}  // namespace content::parts
