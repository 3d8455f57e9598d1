#pragma once
namespace engine {
class World;
}

namespace content {

/// Adds the game's build list of scenes and its resource templates to the world.
void register_all(engine::World& world);

}  // namespace content
