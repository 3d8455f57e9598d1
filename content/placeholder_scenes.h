#pragma once
namespace engine {
class World;
}

namespace content {

/// Stand-ins for the launch and menu scenes until the real screens are built: build index 0 goes
/// on to build index 1, which waits.
void add_placeholder_scenes(engine::World& world);

}  // namespace content
