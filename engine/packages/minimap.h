#pragma once
// The minimap: a top-down view that follows the active player, with highlighted items (the
// mission's stops and targets). Drawing is the renderer's; this keeps the map's pose and its items.
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/rendering.h"

namespace engine {

class Object;

/// Marks an object for the minimap; a disabled item is left off it.
class MinimapItem : public Behaviour<MinimapItem> {
 public:
  glm::vec4 color{1, 0.8f, 0, 1};
  float size = 1;
  bool place = true;  ///< a place to go (a stop, a target), not someone to look for
};

class Minimap : public Behaviour<Minimap> {
 public:
  float height = 120;             ///< above the player
  bool rotate_with_player = true;  ///< the player's heading points up on the map

  Ref<Object> active_player() const { return player_; }
  void set_active_player(Ref<Object> player) { player_ = player; }

  /// Adds the item to the highlighted ones (once).
  void add_highlighted_item(MinimapItem& item);
  void clear_highlighted_items() { items_.clear(); }
  /// The live highlighted items, in the order they were added.
  std::vector<Ref<MinimapItem>> highlighted_items() const;
  /// The items the map shows now: live, enabled and on an active object, in the order they were added.
  std::vector<Ref<MinimapItem>> shown_items() const;
  /// Where to go now: the first shown item that is a place; none when no place is shown.
  Ref<MinimapItem> current_target() const;

  /// Where a world point lies on the map, in metres right of and ahead of the player.
  glm::vec2 map_position(glm::vec3 world_point) const;

  void late_update() override;

 private:
  Ref<Object> player_;
  std::vector<Ref<MinimapItem>> items_;
};

/// Where a front end draws the minimap on a screen of `width` x `height` pixels: a square in the
/// top-right corner under the pause button, sized as a 1280 x 720 canvas would size it. The HUD is
/// laid out around it.
Rect minimap_screen_rect(int width, int height);

}  // namespace engine
