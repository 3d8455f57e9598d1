/*
 * Keeps a list of highlighted items and places the map's view above the active player. The view's
 * pose and map_position use the same player heading, so positions computed for items agree with
 * what the view shows.
 */
#include "engine/packages/minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"

namespace engine {

// Averaging the logarithms gives the geometric mean of the two ratios: 2560 x 720 scales by the
// root of 2 x 1, about 1.41.
Rect minimap_screen_rect(int width, int height) {
  // As a canvas laid out for 1280 x 720, matching width and height halfway.
  const float s = std::exp2((std::log2(float(width) / 1280.0f) + std::log2(float(height) / 720.0f)) * 0.5f);
  const float size = 180 * s;
  // At 1920 x 1080 the scale is 1.5, giving a 270 pixel square at (1620, 630); y counts upwards,
  // so the 120 is the gap above it.
  return {float(width) - 20 * s - size, float(height) - 120 * s - size, size, size};
}

void Minimap::add_highlighted_item(MinimapItem& item) {
  Ref<MinimapItem> ref(item);
  if (std::find(items_.begin(), items_.end(), ref) == items_.end()) items_.push_back(ref);
}

std::vector<Ref<MinimapItem>> Minimap::highlighted_items() const {
  std::vector<Ref<MinimapItem>> out;
  // Dead references stay in items_ until it is cleared, so they are filtered on each read.
  for (const auto& r : items_)
    if (r.alive()) out.push_back(r);
  return out;
}

std::vector<Ref<MinimapItem>> Minimap::shown_items() const {
  std::vector<Ref<MinimapItem>> out;
  for (const auto& r : items_)
    if (const MinimapItem* item = r.try_get(); item && item->enabled() && item->object().active_in_hierarchy())
      out.push_back(r);
  return out;
}

Ref<MinimapItem> Minimap::current_target() const {
  for (const auto& r : shown_items())
    if (r->place) return r;
  return {};
}

glm::vec2 Minimap::map_position(glm::vec3 p) const {
  const Object* player = player_.try_get();
  if (!player) return {p.x, p.z};
  glm::vec3 d = p - player->position();
  // Undoes the player's heading: for a player facing +x (heading 90), a point 10 m along +x
  // becomes (0, 10), straight ahead.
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
