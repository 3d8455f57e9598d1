#pragma once
namespace engine {
class World;
}

namespace content {

/// Stand-in for the main menu (build index 1) until the menus are built.
void add_placeholder_menu(engine::World& world);

}  // namespace content
