#pragma once
// Props of the city with small behaviours: the kiosk door of the seating step, a garage door that
// opens for the player's car, rings across a street, and crates to knock over.
namespace engine {
class Object;
class World;
}  // namespace engine

namespace content {

/// Adds the props under the city's scenery root.
void add_city_props(engine::World& world, engine::Object& environment);

/// Makes `mover` chime at every ring it passes (a sound source and `CheckPoints` on it).
void add_ring_chime(engine::Object& mover);

}  // namespace content
