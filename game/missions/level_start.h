#pragma once
// What the level-start scripts of the passenger levels share.
#include <string>
#include <vector>

#include "engine/engine.h"

namespace missions {

/// Puts the driven vehicle at `start_pose` (when `place`), then shows the level's dialogue bar and
/// types `objective` into it.
void start_level(const std::vector<engine::Ref<engine::Object>>& start_pose, bool place, const std::string& objective);

}  // namespace missions
