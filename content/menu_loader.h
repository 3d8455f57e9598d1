#pragma once
namespace engine {
class World;
}

namespace content {

/// Build index 4: the loader of the city scene.
void add_loader_scene(engine::World& world);
/// The story screen, a scene after the city ("Story"); its next button goes on to build index 2.
void add_story_scene(engine::World& world);

}  // namespace content
