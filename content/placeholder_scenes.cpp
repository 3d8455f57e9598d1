/*
 * Registers a "mainmenu" scene whose builder creates just one bare object.
 */
#include "content/placeholder_scenes.h"

#include "engine/engine.h"

namespace content {

void add_placeholder_menu(engine::World& world) {
  world.add_scene("mainmenu", [](engine::World& w) { w.create_object("MainMenu"); });
}

}  // namespace content
