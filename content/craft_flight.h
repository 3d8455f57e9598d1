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
  bool parked = false;      // set down for good: it lands and rolls to a stop whatever the axes say

  void fixed_update() override;
};

/// On what a parked craft shows (the cargo plane's lowered ramp): when shown, the craft lands and
/// stays down, and the view goes to the driving camera, which follows the car the player drives on
/// from the craft.
class CraftParking : public engine::Behaviour<CraftParking> {
 public:
  void on_enable() override;
};

}  // namespace content
