#pragma once
namespace engine {
class World;
}

namespace content {

/// The level templates "Levels/..." of the ten vehicle numbers.
void add_level_templates(engine::World& world);

}  // namespace content
