#pragma once
// What the level templates share, and the levels whose missions are built.
#include <string>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/rendering.h"

namespace content {

/// A tagged trigger the driven vehicle reacts to, drawn as a disc, on the markers' layer, with a
/// minimap item; bigger than the distance a fast car covers in one physics step.
engine::Object& marker(engine::World& w, engine::Object& level, const std::string& name, const std::string& tag,
                       glm::vec3 at, engine::Color color, bool shown = true);

void add_bus_level(engine::World& world);
void add_jeep_level(engine::World& world);
void add_carstunt_level(engine::World& world);
void add_megastunt_level(engine::World& world);
void add_tractor_level(engine::World& world);
void add_businessman_level(engine::World& world);
void add_helicar_level(engine::World& world);
/// The craft levels 4, 8 and 9: "Levels/CargoLevel", "Levels/CraftLevel", "Levels/JetLevel".
void add_flight_levels(engine::World& world);
/// The flying car of vehicle 1: its rotors and flight controller, and the heli-car level's take-off
/// and landing pads. Extends templates already registered, so it runs after them.
void add_flying_car_parts(engine::World& world);

}  // namespace content
