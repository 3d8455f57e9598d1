#pragma once
// Every number the car controller drives with, in one place. Distances in metres, the car's own
// frame (x right, y up, z forward, origin at the body's centre), forces in newtons.
#include <glm/glm.hpp>

#include "engine/physics.h"

namespace engine {

struct CarTuning {
  // Body. The springs are tuned for this mass; it is also the mass of a rigid body the controller
  // has to add itself.
  float mass = 1200;
  glm::vec3 center_of_mass{0, -0.45f, 0.1f};  // low, against rolling over
  glm::vec3 angular_factor{0.6f, 1, 0.6f};    // damps pitch and roll, leaves yaw free

  // Drive.
  float engine_force = 5200;       // at full throttle, shared by the driven wheels
  float brake_force = 12000;       // at full brake, shared by all wheels
  float max_speed_kmh = 150;       // velocity is rescaled beyond this
  float max_reverse_kmh = 35;
  float reverse_below = 0.5f;      // m/s: braking slower than this backs up instead
  float rolling_resistance = 0.02f;  // share of the wheel load that slows a free-rolling car

  // Steering.
  float max_steer_deg = 34;
  float high_speed_steer_deg = 9;  // at max speed; steering narrows linearly towards it
  float steer_speed_deg = 160;     // how fast the wheels turn towards the asked angle

  // Wheels and suspension (per wheel). Four wheels at (±half_track, wheel_y, front_z/rear_z)
  // unless the controller is given its own.
  float half_track = 0.8f;
  float front_z = 1.3f;
  float rear_z = -1.3f;
  float wheel_y = -0.2f;
  float wheel_radius = 0.35f;
  float suspension_rest = 0.3f;
  float suspension_stiffness = 32000;
  float suspension_damping = 2600;
  float tyre_grip = 1.3f;          // friction coefficient against the wheel's load
  float roll_influence = 0.25f;    // side forces act this far up from the contact towards the centre of mass
  LayerMask wheel_mask = all_layers;

  // Damage.
  bool damage = true;
  LayerMask damage_layers = all_layers;
  float min_collision_force = 5;   // m/s of relative velocity (and of its impact part)
  float deform_radius = 1.2f;      // parts this close to the contact are pushed in
  float deform_per_speed = 0.01f;  // metres of dent per m/s of impact
  float max_deform = 0.15f;

  // Reset.
  float reset_lift = 1;
};

}  // namespace engine
