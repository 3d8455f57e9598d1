#pragma once
// The level template of each vehicle number and what getting into it does to the minimap and the
// chase camera.
#include <optional>
#include <string_view>
#include <vector>

namespace levels {

enum class MapAction { untouched, show_before_spawn, show_after_spawn, hide_before_spawn };

struct ChaseCamera {
  float distance;
  float height;
  bool before_spawn = false;  ///< written before the level is spawned (else after the marked items)
};

struct LevelEntry {
  std::string_view path;
  MapAction map = MapAction::untouched;
  std::vector<int> marked_children;  ///< children whose minimap item is highlighted, in order
  std::optional<ChaseCamera> camera;
  bool log_bus = false;        ///< logs "Is BusLevel?"
  bool log_level_three = false;  ///< logs "Is this 3 level? and index no_" with the number
};

/// The entry of a vehicle number, or nothing for a number outside 0..9.
const LevelEntry* level_for(int number);

}  // namespace levels
