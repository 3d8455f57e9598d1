#pragma once
// A simple flight for the craft vehicles (4, 8, 9): flies forward, turns with "Horizontal" and
// climbs or dives with "Vertical", reading the on-screen craft controls through those axes. Held
// fully down at its lowest height it touches down and brakes to a stop: that is how a flight level
// lands it after a stage, holding "Vertical" at -1.
#include "engine/engine.h"

namespace content {

class CraftFlight : public engine::Behaviour<CraftFlight> {
 public:
  float cruise_speed = 18;  // m/s
  float climb_speed = 8;    // m/s at full axis
  float turn_speed = 45;    // degrees per second at full axis
  float min_height = 2;
  float braking = 6;        // m/s² once down
  float speed = -1;         // current forward speed; below 0: cruise from the first step

  void fixed_update() override;
};

}  // namespace content
