#include "content/vehicle_handling.h"

#include <algorithm>
#include <cmath>

#include "content/craft_flight.h"
#include "engine/engine.h"

namespace content::handling {
namespace {

constexpr float gravity = 9.81f;
constexpr float rest_compression = 0.1f;  // how far the springs sink under the car's own weight

// Vehicle numbers 0 to 9; the craft rows (4, 8, 9) are unused here.
const Handling cars[10] = {
    // mass top  acc   brake steer fast wheel  clear  wheelbase
    {1300, 140, 3.8f, 8.5f, 34, 8, 0.35f, 0.30f, 2.8f},   // 0 taxi
    {1400, 130, 3.5f, 8.0f, 33, 8, 0.36f, 0.30f, 2.9f},   // 1 heli-car (its landing sets 1400 kg)
    {3200, 40, 2.2f, 6.0f, 28, 16, 0.60f, 0.45f, 2.4f},   // 2 tractor: slow, high, big wheels
    {6000, 80, 1.6f, 5.5f, 38, 10, 0.50f, 0.35f, 7.0f},   // 3 bus: heavy, slow to pick up, wide turns
    {},                                                   // 4 cargo plane
    {1250, 180, 5.5f, 9.5f, 36, 7, 0.36f, 0.40f, 2.9f},   // 5 mega-stunt car
    {1900, 120, 3.4f, 7.5f, 34, 9, 0.45f, 0.50f, 2.5f},   // 6 jeep: high off the ground
    {1100, 170, 5.8f, 9.5f, 36, 7, 0.34f, 0.40f, 2.8f},   // 7 stunt car
    {},                                                    // 8 craft
    {},                                                    // 9 jet
};

const Flight crafts[10] = {
    {}, {}, {}, {},
    {16, 7, 30, 4},  // 4 cargo plane: slow, wide turns, long roll-out
    {}, {}, {},
    {18, 8, 45, 6},  // 8 craft
    {22, 9, 40, 8},  // 9 jet
};

int percent(float share) { return int(std::lround(std::clamp(share, 0.0f, 1.0f) * 100)); }

}  // namespace

const Handling& car(int n) { return cars[std::clamp(n, 0, 9)]; }
const Flight& craft(int n) { return crafts[std::clamp(n, 0, 9)]; }

float ride_height(int n, glm::vec3 size) { return size.y * 0.5f + car(n).clearance; }

void apply(int n, glm::vec3 size, engine::CarTuning& t) {
  const Handling& h = car(n);
  t.mass = h.mass;
  // Springs as stiff as the weight asks, damped a third of the way to critical.
  const float per_wheel = h.mass * gravity / 4;
  t.suspension_stiffness = per_wheel / rest_compression;
  t.suspension_damping = 0.35f * std::sqrt(t.suspension_stiffness * h.mass);
  t.wheel_radius = h.wheel_radius;
  // Mounted so the wheels hold the body `clearance` off the road once the springs have settled.
  t.wheel_y = -size.y * 0.5f - h.clearance + t.suspension_rest + t.wheel_radius - rest_compression;
  t.half_track = size.x * 0.5f - 0.2f;
  t.front_z = h.wheelbase * 0.5f;
  t.rear_z = -h.wheelbase * 0.5f;
  t.center_of_mass = {0, -size.y * 0.3f, 0};

  t.engine_force = h.mass * (h.acceleration + t.rolling_resistance * gravity);
  t.brake_force = h.mass * h.braking;
  t.max_speed_kmh = h.top_kmh;
  t.max_steer_deg = h.steer_deg;
  t.high_speed_steer_deg = h.fast_steer_deg;
}

void apply(int n, CraftFlight& flight) {
  const Flight& f = craft(n);
  flight.cruise_speed = f.cruise;
  flight.climb_speed = f.climb;
  flight.turn_speed = f.turn;
  flight.braking = f.braking;
}

Figures car_figures(float turn_radius, float acceleration, float braking) {
  return {percent(3.8f / std::max(turn_radius, 0.1f)), percent(acceleration / 6), percent(braking / 10)};
}

Figures figures(int n) {
  if (n == 4 || n == 8 || n == 9) {
    const Flight& f = craft(n);
    return {percent(f.turn / 60), percent(f.cruise / 30), percent(f.braking / 10)};
  }
  const Handling& h = car(n);
  // The middle of the car circles the point level with the rear axle where the front wheels point.
  const float rear = h.wheelbase / std::tan(glm::radians(h.steer_deg));
  const float radius = std::hypot(rear, h.wheelbase * 0.5f);
  return car_figures(radius, h.acceleration, h.braking);
}

}  // namespace content::handling
