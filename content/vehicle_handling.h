#pragma once
// How each drivable vehicle drives: one row per vehicle number, the car controller's tuning and the
// craft flight set from it, and the showroom's three bars worked out from the same row, so the bars
// say what the vehicle does.
#include <glm/glm.hpp>

#include "engine/packages/car_tuning.h"

namespace content {
class CraftFlight;
}

namespace content::handling {

struct Handling {
  float mass;             // kg
  float top_kmh;          // forward speed limit
  float acceleration;     // m/s² from rest on flat road at full throttle
  float braking;          // m/s² at full brake
  float steer_deg;        // front wheels at full lock, standing
  float fast_steer_deg;   // at the top speed
  float wheel_radius;     // m
  float clearance;        // road to the underside of the body at rest, m
  float wheelbase;        // front to rear axle, m, the middle of the body halfway between
};

/// The row of car vehicle n (0 to 9, not a craft).
const Handling& car(int n);

/// Sets the wheels, suspension, drive, brakes and steering of car n with the body `size` (width,
/// height, length), and its mass.
void apply(int n, glm::vec3 size, engine::CarTuning& tuning);
/// Where the body's centre rests above the road once settled.
float ride_height(int n, glm::vec3 size);

struct Flight {
  float cruise;   // m/s
  float climb;    // m/s at full axis
  float turn;     // degrees per second at full axis
  float braking;  // m/s² once down on the ground
};
/// The flight of craft n (4, 8 or 9).
const Flight& craft(int n);
void apply(int n, CraftFlight& flight);

/// The showroom's bars for vehicle n, in percent.
struct Figures {
  int steering;  // how tight it turns at walking pace
  int handling;  // how briskly it picks up speed
  int braking;   // how hard it stops
};
Figures figures(int n);
/// The car figures from measured behaviour: turning circle radius at full lock (m), acceleration
/// and braking (m/s²). Tests compare the shown bars with what a car does.
Figures car_figures(float turn_radius, float acceleration, float braking);

}  // namespace content::handling
