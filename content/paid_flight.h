#pragma once
// The paid flight's content: the flying player (a helicopter carrying the character), its
// checkpoint sets, the landing spot and the city's flight buttons.
#include "engine/engine.h"

class GameControl;

namespace content {

/// The flying player template: child 2 of child 0 is the helicopter.
void build_flying_player(engine::Object& root);
/// "OtherObjects/1stVehicelsPlaces": the vehicle checkpoints ("AirChecks"), each with the
/// character's landing point at child 0 and the offered vehicle's at child 1.
void build_vehicle_checks(engine::Object& root);
/// "OtherObjects/2nsOpenEnvChecks": rings ("ring") to collect on the way.
void build_ring_checks(engine::Object& root);

/// Registers the flying player, sets it on the controller, and adds the landing spot at the
/// autopilot target and the flight's buttons (fly offer, phone icon, the offer panel's choices,
/// flight controls) to the city's canvases.
void add_paid_flight(engine::World& w, GameControl& gc);

}  // namespace content
