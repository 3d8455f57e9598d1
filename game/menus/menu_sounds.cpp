/*
 * Starts a scene object's audio source, looking the object up by name on every call.
 */
#include "game/menus/menu_sounds.h"

#include "engine/audio.h"
#include "engine/engine.h"

namespace menus {

void play_sound(std::string_view name) { engine::world().find(name)->get_component<engine::AudioSource>()->play(); }

}  // namespace menus
