#pragma once
namespace engine {
class World;
}

namespace content {

/// Build index 1: the main menu, "mainmenu".
void add_main_menu(engine::World& world);

}  // namespace content
