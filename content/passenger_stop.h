#pragma once
// What the passenger levels are made of: the passenger, the stops where it gets in and out, and the
// "NextPick" stop that takes the player on to the next level.
#include <string>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/rendering.h"

class PickPassenger;

namespace content {

/// A passenger standing at `at` with its animator and a walker that waits for the stop to give it
/// a path.
engine::Object& passenger(engine::World& w, engine::Object& level, const std::string& name, glm::vec3 at,
                          engine::Color color);

struct StopLayout {
  std::string name;
  std::string marker_tag;  // "PickUp" or "Drop": what the driven vehicle's own markers react to
  glm::vec3 at;            // on the road; the vehicle is held here, facing `heading`
  float heading;           // degrees about the vertical, 0 = north
  bool pick;
  bool shown;
};

/// A "Finish" stop on the markers' layer: a trigger with its marker on child 0, the pose the
/// vehicle is held at on child 1 and a door sound. Passenger, animator, drop point and what the stop
/// offers next (Position[1]) are wired by the level.
PickPassenger& passenger_stop(engine::World& w, engine::Object& level, const StopLayout& layout);

/// The stop that reloads the city with the level counter raised; hidden until a drop-off shows it.
engine::Object& next_pick(engine::World& w, engine::Object& level, glm::vec3 at);

/// Wires a passenger to the stop where it gets in and the stop where it gets out.
void wire_passenger(PickPassenger& pick_up, PickPassenger& drop, engine::Object& passenger, engine::Object& next);

}  // namespace content
