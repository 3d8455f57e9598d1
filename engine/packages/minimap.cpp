#include "engine/packages/minimap.h"

#include <algorithm>

#include "engine/object.h"

namespace engine {

void Minimap::add_highlighted_item(MinimapItem& item) {
  Ref<MinimapItem> ref(item);
  if (std::find(items_.begin(), items_.end(), ref) == items_.end()) items_.push_back(ref);
}

std::vector<Ref<MinimapItem>> Minimap::highlighted_items() const {
  std::vector<Ref<MinimapItem>> out;
  for (const auto& r : items_)
    if (r.alive()) out.push_back(r);
  return out;
}

glm::vec2 Minimap::map_position(glm::vec3 p) const {
  const Object* player = player_.try_get();
  if (!player) return {p.x, p.z};
  glm::vec3 d = p - player->position();
  if (rotate_with_player) d = glm::inverse(quat_from_euler({0, player->euler_angles().y, 0})) * d;
  return {d.x, d.z};
}

void Minimap::late_update() {
  const Object* player = player_.try_get();
  if (!player) return;
  const float heading = rotate_with_player ? player->euler_angles().y : 0.0f;
  object().set_pose({player->position() + glm::vec3(0, height, 0), quat_from_euler({90, heading, 0})});
}

}  // namespace engine
