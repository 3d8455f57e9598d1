/*
 * Puts a mission marker together in one call: a node under the level gets its tag, layer, trigger,
 * disc, glow and minimap item, and is switched on or off last, when it is complete.
 */
#include "content/level_parts.h"

#include "content/kit.h"
#include "content/models.h"
#include "engine/packages/minimap.h"

namespace content {

engine::Object& marker(engine::World& w, engine::Object& level, const std::string& name, const std::string& tag,
                       glm::vec3 at, engine::Color color, bool shown) {
  using engine::Object;
  Object& m = kit::node(w, name, &level, at);
  m.set_tag(tag);
  m.set_layer(kit::layer_markers);
  kit::trigger(m, {8, 4, 8});
  kit::draw(m, engine::Renderer::Shape::cylinder, {7, 0.3f, 7}, color).offset = {0, -1.4f, 0};
  add_marker_glow(m, 3.5f, -1.5f, color);
  m.add_component<engine::MinimapItem>();
  m.set_active(shown);
  return m;
}

}  // namespace content
