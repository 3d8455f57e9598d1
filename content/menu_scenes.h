#pragma once
namespace engine {
class World;
}

namespace content {

/// Build index 2: the vehicle showroom.
void add_vehicle_showroom(engine::World& world);
/// Build index 3: the character showroom.
void add_character_showroom(engine::World& world);
/// The garage, a scene of its own after the city ("Garage").
void add_garage_scene(engine::World& world);
/// The outfit and currency screen, a scene of its own after the city ("Outfit").
void add_outfit_scene(engine::World& world);

}  // namespace content
