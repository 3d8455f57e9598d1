#pragma once
// The menu screens play their button sounds through scene objects found by name.
#include <string_view>

namespace menus {

/// Plays the audio source of the scene object `name` ("Click", "Click Sound").
void play_sound(std::string_view name);

}  // namespace menus
