#pragma once
namespace app {

/// Scenario steps that know the game's own objects: `approach N`.
void register_game_steps();

}  // namespace app
