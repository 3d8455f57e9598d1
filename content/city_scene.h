#pragma once
namespace engine {
class World;
}

namespace content {

/// The city scene "OpenWorldGamePlay".
void add_city_scene(engine::World& world);

}  // namespace content
