/*
 * Maps a vehicle number to its level entry through a fixed table, built on the first call and kept
 * until the program ends, so the returned pointer stays valid.
 */
#include "game/shared/level_table.h"

namespace levels {

const LevelEntry* level_for(int number) {
  static const std::vector<LevelEntry> table = {
      {"Levels/Businesmanlvl", MapAction::show_before_spawn, {1, 2, 3}, ChaseCamera{5, 1}},
      {"Levels/Helicar_level1", MapAction::show_before_spawn, {0, 1, 2}, ChaseCamera{8.88f, 1.7f}, true},
      {"Levels/TractorLevel", MapAction::show_before_spawn, {0}, ChaseCamera{7.79f, 1.24f, true}},
      {"Levels/BusLevel", MapAction::show_after_spawn, {0, 1, 2}, ChaseCamera{4, 1}, false, true},
      {"Levels/CargoLevel", MapAction::untouched, {}, std::nullopt},
      {"Levels/MegaStuntlvl", MapAction::hide_before_spawn, {}, std::nullopt},
      {"Levels/JeepLevel", MapAction::untouched, {}, ChaseCamera{10.8f, 3.7f}},
      {"Levels/CarStuntlevel1", MapAction::hide_before_spawn, {}, ChaseCamera{6.5f, 1}},
      {"Levels/CraftLevel", MapAction::untouched, {}, std::nullopt},
      {"Levels/JetLevel", MapAction::untouched, {}, std::nullopt},
  };
  // The row's position is the vehicle number, so reordering rows would change every level: 3 gives
  // the bus level, while -1 and 10 give null.
  if (number < 0 || number >= int(table.size())) return nullptr;
  return &table[std::size_t(number)];
}

}  // namespace levels
