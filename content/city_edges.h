#pragma once
// The city's edges: the ring road with its barriers round the streets, the country beyond it to
// the horizon, and the bounds that keep whatever the player moves inside the ring.
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace content {

/// Keeps the player inside the ring: every physics step, what the player moves (the walking
/// character, the car, the craft, the helicopter) is held at `limit` metres from the middle in x
/// and z, its outward speed taken away; a craft past `turn_back` turns for the middle on its own.
class CityBounds : public engine::Behaviour<CityBounds> {
 public:
  float limit = 279;
  float turn_back = 245;
  float turn_speed = 50;  // degrees a second

  void fixed_update() override;
  /// Holds one mover inside; true when it had to.
  bool hold(engine::Object& mover, float dt) const;

 private:
  std::vector<engine::Ref<engine::Object>> movers_;
  float refresh_in_ = 0;
};

namespace edges {
/// The ring road's middle line, this far from the city's middle in x and z.
inline constexpr float ring = 270;
/// Where the barriers stand on the ring's outer side; nothing the player moves passes them.
inline constexpr float barrier = 279;
/// How far the city's cameras see: past where the fog has taken the ground.
inline constexpr float view_distance = 2200;
}  // namespace edges

/// Adds the ring road, its barriers and walls, the streets' runs out to it, the country beyond to
/// the horizon with its fog, and the bounds, under the city's scenery root.
void add_city_edges(engine::World& world, engine::Object& environment);

}  // namespace content
