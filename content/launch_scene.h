#pragma once
namespace engine {
class World;
}

namespace content {

/// Build index 0: the first scene of a launch.
void add_launch_scene(engine::World& world);

}  // namespace content
