// The ten vehicles (and the traffic car, the paid flight's helicopter) built from simple shapes.
// Heights are measured from the ground under the body: the bottom of the body's box, or for a car
// where its wheels touch the road at rest.
#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>

#include <glm/gtc/quaternion.hpp>

#include "content/models.h"
#include "content/kit.h"
#include "content/models_parts.h"
#include "engine/packages/car_controller.h"
#include "engine/time.h"
#include "game/gameplay/FanRotate.h"

namespace content {

void WheelVisual::late_update() {
  engine::CarController* c = car.try_get();
  if (!c) return;
  const float dt = engine::time().delta;
  roll_deg = std::fmod(roll_deg + glm::degrees(c->forward_speed() * dt / std::max(radius, 0.05f)), 360.0f);
  const float yaw = steers ? c->steer_angle() : 0.0f;
  object().set_local_rotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)) *
                              glm::angleAxis(glm::radians(roll_deg), glm::vec3(1, 0, 0)));
}

namespace {

using engine::Color;
using engine::MaterialRef;
using engine::Object;
using parts::part;
using parts::Shape;

using kit::rgb;

/// One model under construction: its node, the body's size and the ground's height.
struct Build {
  Object& m;
  glm::vec3 s;
  float g;
  MaterialRef body;
  MaterialRef dark;
  engine::CarController* car;

  /// A box from height y0 to y1 above the ground and z0 to z1 along the length, `w` wide.
  Object& slab(const std::string& name, float y0, float y1, float z0, float z1, float w, const MaterialRef& mat,
               float x = 0) {
    return part(m, name, Shape::box, {x, g + (y0 + y1) * 0.5f, (z0 + z1) * 0.5f}, {w, y1 - y0, z1 - z0}, mat);
  }

  /// A cabin: a dark inside, glass round it a little proud of it, and a roof in the body colour.
  void cabin(float y0, float y1, float z0, float z1, float w, float roof = 0.08f) {
    slab("Cabin", y0, y1 - roof, z0 + 0.02f, z1 - 0.02f, w - 0.04f, parts::interior());
    slab("Glass", y0 + 0.06f, y1 - roof, z0, z1, w, parts::glass());
    slab("Roof", y1 - roof, y1, z0 - 0.03f, z1 + 0.03f, w + 0.04f, body);
  }

  /// Head and tail lights at height y, front at z1 and back at z0, `x` out from the middle.
  void lights(float y, float z0, float z1, float x, float size = 0.32f) {
    for (float side : {-1.0f, 1.0f}) {
      part(m, side < 0 ? "HeadlightL" : "HeadlightR", Shape::box, {side * x, g + y, z1}, {size, size * 0.5f, 0.06f},
           parts::headlight());
      part(m, side < 0 ? "TaillightL" : "TaillightR", Shape::box, {side * x, g + y, z0}, {size, size * 0.45f, 0.06f},
           parts::taillight());
    }
  }

  /// A wheel standing on the ground at (x, z), turned by the car when it has one.
  Object& wheel(const std::string& name, float x, float z, float r, float width, bool steers) {
    Object& pivot = parts::node(m, name, {x, g + r, z});
    auto& turn = pivot.add_component<WheelVisual>();
    if (car) turn.car = engine::Ref<engine::CarController>(*car);
    turn.steers = steers;
    turn.radius = r;
    part(pivot, "Tyre", Shape::cylinder, {0, 0, 0}, {2 * r, width, 2 * r}, parts::tyre(), {0, 0, 90});
    const float out = x < 0 ? -1.0f : 1.0f;
    part(pivot, "Rim", Shape::cylinder, {out * 0.01f, 0, 0}, {1.15f * r, width + 0.02f, 1.15f * r}, parts::rim(), {0, 0, 90});
    // A bar across the hub, so the roll shows.
    part(pivot, "Spoke", Shape::box, {out * (width * 0.5f + 0.02f), 0, 0}, {0.03f, 1.05f * r, 0.2f * r}, parts::trim());
    return pivot;
  }

  /// Four wheels where the car's controller has them (or where it would), flush with the sides.
  void wheels(float r, float width, float rear_r = 0, float rear_width = 0) {
    float front_z = s.z * 0.3f, rear_z = -s.z * 0.3f;
    if (car) {
      front_z = car->tuning.front_z;
      rear_z = car->tuning.rear_z;
    }
    if (rear_r <= 0) rear_r = r;
    if (rear_width <= 0) rear_width = width;
    const float half = s.x * 0.5f;
    wheel("WheelFL", -(half - width * 0.5f + 0.05f), front_z, r, width, true);
    wheel("WheelFR", half - width * 0.5f + 0.05f, front_z, r, width, true);
    wheel("WheelRL", -(half - rear_width * 0.5f + 0.05f), rear_z, rear_r, rear_width, false);
    wheel("WheelRR", half - rear_width * 0.5f + 0.05f, rear_z, rear_r, rear_width, false);
  }

  /// The roof light bar, unlit, where the template put no siren of its own (on the showroom's stage).
  void light_bar() {
    if (m.parent()->find_child("SirenRed")) return;
    part(m, "LightBarRed", Shape::box, {-0.35f, g + s.y + 0.15f, 0}, {0.6f, 0.25f, 0.4f}, parts::taillight());
    part(m, "LightBarBlue", Shape::box, {0.35f, g + s.y + 0.15f, 0}, {0.6f, 0.25f, 0.4f},
         parts::glow("SirenBlueLens", rgb(30, 60, 230), {0.1f, 0.2f, 1.4f, 1}));
  }

  void bumpers(float y0, float y1, float w) {
    const float l = s.z * 0.5f;
    slab("BumperFront", y0, y1, l - 0.12f, l + 0.04f, w, parts::trim());
    slab("BumperRear", y0, y1, -l - 0.04f, -l + 0.12f, w, parts::trim());
  }
};

// ---- the cars -----------------------------------------------------------------------------------

void taxi(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f;
  b.slab("Body", 0.32f, 0.85f, -l + 0.05f, l - 0.05f, s.x - 0.2f, b.body);
  b.cabin(0.85f, 1.42f, -0.3f * s.z, 0.16f * s.z, s.x * 0.86f);
  b.slab("Stripe", 0.62f, 0.72f, -0.3f * s.z, 0.3f * s.z, s.x - 0.18f, b.dark);
  // The roof sign, lit.
  part(b.m, "TaxiSign", Shape::box, {0, b.g + 1.52f, -0.07f * s.z}, {0.8f, 0.2f, 0.35f},
       parts::glow("TaxiSign", rgb(255, 240, 150), {1.2f, 1.0f, 0.4f, 1}));
  b.bumpers(0.3f, 0.5f, s.x - 0.16f);
  b.lights(0.7f, -l + 0.02f, l - 0.02f, s.x * 0.34f);
  b.wheels(0.36f, 0.3f);
}

void sedan(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f;
  b.slab("Body", 0.32f, 0.85f, -l + 0.05f, l - 0.05f, s.x - 0.2f, b.body);
  b.cabin(0.85f, 1.42f, -0.28f * s.z, 0.14f * s.z, s.x * 0.86f);
  b.bumpers(0.3f, 0.5f, s.x - 0.16f);
  b.lights(0.7f, -l + 0.02f, l - 0.02f, s.x * 0.34f);
  b.wheels(0.36f, 0.3f);
}

void helicar(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f;
  b.slab("Body", 0.32f, 0.85f, -l + 0.3f, l - 0.05f, s.x - 0.2f, b.body);
  // A bubble cockpit, all glass but the roof.
  b.cabin(0.85f, 1.5f, -0.22f * s.z, 0.22f * s.z, s.x * 0.8f, 0.06f);
  // The tail boom with its fin and little wings.
  b.slab("TailBoom", 0.7f, 1.0f, -l - 0.2f, -l + 0.6f, 0.4f, b.body);
  b.slab("TailFin", 1.0f, 1.55f, -l - 0.2f, -l + 0.3f, 0.1f, b.body);
  b.slab("TailWing", 0.8f, 0.9f, -l - 0.15f, -l + 0.25f, s.x * 0.9f, b.dark);
  // The mast the rotor turns on.
  part(b.m, "RotorMast", Shape::cylinder, {0, b.g + 1.5f + 0.15f, 0}, {0.18f, 0.35f, 0.18f}, parts::trim());
  if (!b.car) {
    // Parked and on show: the blades at rest (the drivable car's own rotor turns in flight).
    Object& rest = parts::node(b.m, "RotorAtRest", {0, b.g + s.y + 0.3f, 0}, {0, 30, 0});
    dress_rotor(rest, 6, false);
  }
  b.bumpers(0.3f, 0.5f, s.x - 0.16f);
  b.lights(0.7f, -l + 0.32f, l - 0.02f, s.x * 0.34f);
  b.wheels(0.36f, 0.3f);
}

void tractor(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f;
  const float rear_r = std::min(0.85f, s.y * 0.36f), front_r = rear_r * 0.6f;
  b.slab("Chassis", 0.45f, 0.9f, -l + 0.2f, l - 0.1f, s.x * 0.45f, b.dark);
  // The long bonnet in front, the glass cab over the big rear wheels.
  b.slab("Bonnet", 0.8f, 1.55f, -0.02f * s.z, l - 0.05f, s.x * 0.5f, b.body);
  b.slab("Grille", 0.85f, 1.45f, l - 0.07f, l, s.x * 0.44f, parts::trim());
  b.slab("CabFloor", 0.95f, 1.25f, -l + 0.15f, -0.02f * s.z, s.x * 0.8f, b.body);
  b.cabin(1.25f, s.y, -l + 0.25f, -0.05f * s.z, s.x * 0.72f, 0.12f);
  for (float side : {-1.0f, 1.0f})
    b.slab(side < 0 ? "FenderL" : "FenderR", 2 * rear_r - 0.05f, 2 * rear_r + 0.05f, -0.3f * s.z - rear_r - 0.1f,
           -0.3f * s.z + rear_r + 0.1f, 0.55f, b.body, side * (s.x * 0.5f - 0.2f));
  part(b.m, "Exhaust", Shape::cylinder, {s.x * 0.16f, b.g + 1.9f, 0.3f * s.z}, {0.12f, 0.9f, 0.12f}, parts::trim());
  b.lights(1.25f, -l + 0.1f, l + 0.01f, s.x * 0.16f, 0.22f);
  b.wheels(front_r, 0.28f, rear_r, 0.5f);
}

void bus(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f;
  b.slab("Body", 0.35f, 1.45f, -l, l, s.x, b.body);
  // One long band of glass round the inside, split by pillars into windows.
  b.slab("Cabin", 1.45f, s.y - 0.4f, -l + 0.05f, l - 0.05f, s.x - 0.06f, parts::interior());
  b.slab("Glass", 1.45f, s.y - 0.4f, -l - 0.01f, l + 0.01f, s.x + 0.02f, parts::glass());
  b.slab("Roof", s.y - 0.4f, s.y - 0.05f, -l, l, s.x, b.body);
  for (int i = 0; i < 6; ++i) {
    float z = -l + 0.6f + float(i) * (s.z - 2.6f) / 5.0f;
    b.slab("Pillar" + std::to_string(i), 1.45f, s.y - 0.4f, z - 0.09f, z + 0.09f, s.x + 0.05f, b.body);
  }
  // The door on the kerb side, near the front.
  b.slab("Door", 0.4f, s.y - 0.45f, l - 2.0f, l - 1.0f, s.x + 0.03f, parts::trim(), 0);
  part(b.m, "RouteSign", Shape::box, {0, b.g + s.y - 0.25f, l + 0.02f}, {s.x * 0.7f, 0.25f, 0.05f},
       parts::glow("RouteSign", rgb(255, 170, 40), {1.3f, 0.8f, 0.1f, 1}));
  b.slab("Stripe", 1.0f, 1.15f, -l - 0.01f, l + 0.01f, s.x + 0.02f, parts::paint("BusStripe", rgb(250, 250, 250)));
  b.bumpers(0.3f, 0.55f, s.x + 0.04f);
  b.lights(0.75f, -l - 0.01f, l + 0.01f, s.x * 0.38f, 0.35f);
  b.wheels(0.5f, 0.36f);
}

void stunt(Build& b, bool mega) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f;
  if (mega) {
    // Up on big wheels, the light bar on its roof.
    const float r = 0.55f;
    b.slab("Body", 0.6f, 0.95f, -l + 0.1f, l - 0.1f, s.x - 0.2f, b.body);
    b.cabin(0.95f, s.y, -0.28f * s.z, 0.12f * s.z, s.x * 0.8f);
    b.slab("RollBar", 0.95f, s.y - 0.05f, -0.42f * s.z, -0.38f * s.z, s.x * 0.8f, parts::trim());
    b.slab("Stripe", 0.955f, 0.965f, 0.13f * s.z, l - 0.15f, 0.4f, parts::paint("Stripe", rgb(250, 250, 250)));
    b.light_bar();
    b.bumpers(0.55f, 0.75f, s.x - 0.1f);
    b.lights(0.82f, -l + 0.07f, l - 0.07f, s.x * 0.3f, 0.26f);
    b.wheels(r, 0.45f);
  } else {
    // Low and long, with a wing on posts at the back.
    b.slab("Body", 0.25f, 0.68f, -l + 0.05f, l - 0.05f, s.x - 0.2f, b.body);
    part(b.m, "Nose", Shape::box, {0, b.g + 0.6f, 0.36f * s.z}, {s.x - 0.24f, 0.12f, 0.26f * s.z}, b.body, {8, 0, 0});
    b.cabin(0.68f, 1.12f, -0.22f * s.z, 0.1f * s.z, s.x * 0.8f, 0.06f);
    b.slab("Stripe", 0.685f, 0.695f, -l + 0.05f, l - 0.05f, 0.4f, parts::paint("Stripe", rgb(250, 250, 250)));
    for (float side : {-1.0f, 1.0f})
      b.slab(side < 0 ? "WingPostL" : "WingPostR", 0.68f, 1.05f, -l + 0.2f, -l + 0.35f, 0.08f, parts::trim(),
             side * s.x * 0.3f);
    b.slab("RearWing", 1.05f, 1.12f, -l + 0.05f, -l + 0.5f, s.x * 0.95f, parts::trim());
    b.bumpers(0.22f, 0.4f, s.x - 0.18f);
    b.lights(0.55f, -l + 0.02f, l - 0.02f, s.x * 0.34f, 0.3f);
    b.wheels(0.34f, 0.34f);
  }
}

void jeep(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f;
  b.slab("Body", 0.45f, 1.15f, -l + 0.1f, l - 0.05f, s.x - 0.1f, b.body);
  // Upright and square, the light bar on its hard top.
  b.cabin(1.15f, s.y, -0.4f * s.z, 0.1f * s.z, s.x * 0.88f, 0.1f);
  for (float side : {-1.0f, 1.0f})
    for (float z : {0.3f, -0.3f})
      b.slab(std::string(z > 0 ? "FlareF" : "FlareR") + (side < 0 ? "L" : "R"), 0.9f, 1.0f, z * s.z - 0.55f,
             z * s.z + 0.55f, 0.42f, parts::trim(), side * (s.x * 0.5f - 0.15f));
  b.slab("BullBar", 0.5f, 0.8f, l - 0.02f, l + 0.1f, s.x * 0.7f, parts::trim());
  b.light_bar();
  part(b.m, "SpareWheel", Shape::cylinder, {0, b.g + 1.0f, -l - 0.05f}, {0.8f, 0.25f, 0.8f}, parts::tyre(), {90, 0, 0});
  b.lights(0.9f, -l + 0.08f, l - 0.03f, s.x * 0.32f, 0.28f);
  b.wheels(0.45f, 0.36f);
}

// ---- the craft ----------------------------------------------------------------------------------

/// Three small wheels under a craft's belly (fixed: the craft fly without car wheels).
void landing_gear(Build& b, float nose_z, float main_z, float spread, float r) {
  for (auto [name, x, z] : {std::tuple{"WheelNose", 0.0f, nose_z}, std::tuple{"WheelMainL", -spread, main_z},
                            std::tuple{"WheelMainR", spread, main_z}}) {
    part(b.m, std::string(name) + "Leg", Shape::box, {x, b.g + r + 0.3f, z}, {0.1f, 0.7f, 0.1f}, parts::trim());
    b.wheel(name, x, z, r, 0.2f, false);
  }
}

void tail(Build& b, float z, float fin_height, float stab_span, float y) {
  b.slab("TailFin", y, y + fin_height, z - 0.9f, z + 0.4f, 0.14f, b.body);
  b.slab("Stabiliser", y - 0.06f, y + 0.06f, z - 0.7f, z + 0.3f, stab_span, b.body);
}

void cargo_plane(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f, d = std::min(s.y, s.x) * 0.8f;
  const float cy = b.g + s.y * 0.5f;
  part(b.m, "Fuselage", Shape::cylinder, {0, cy, -0.05f * s.z}, {d, s.z * 0.7f, d}, b.body, {90, 0, 0});
  part(b.m, "Nose", Shape::sphere, {0, cy, 0.3f * s.z}, {d, d, 0.4f * s.z}, b.body);
  part(b.m, "TailCone", Shape::sphere, {0, cy + 0.2f * d, -0.38f * s.z}, {d * 0.8f, d * 0.7f, 0.3f * s.z}, b.body);
  part(b.m, "Cabin", Shape::box, {0, cy + 0.3f * d, 0.38f * s.z}, {d * 0.55f, d * 0.28f, 0.1f * s.z}, parts::interior());
  part(b.m, "Glass", Shape::box, {0, cy + 0.3f * d, 0.385f * s.z}, {d * 0.6f, d * 0.3f, 0.1f * s.z}, parts::glass());
  // High wings with two engines under them.
  const float span = std::min(s.x * 3.2f, s.z * 0.95f);
  part(b.m, "Wing", Shape::box, {0, cy + 0.42f * d, 0.02f * s.z}, {span, 0.22f, 0.2f * s.z}, b.body);
  for (float side : {-1.0f, 1.0f}) {
    part(b.m, side < 0 ? "EngineL" : "EngineR", Shape::cylinder, {side * span * 0.27f, cy + 0.2f * d, 0.07f * s.z},
         {0.7f, 0.14f * s.z, 0.7f}, b.dark, {90, 0, 0});
    part(b.m, side < 0 ? "WingLightL" : "WingLightR", Shape::sphere, {side * span * 0.5f, cy + 0.42f * d, 0.02f * s.z},
         {0.25f, 0.25f, 0.25f}, side < 0 ? parts::taillight() : parts::glow("GreenLight", rgb(30, 220, 60), {0.1f, 1.2f, 0.2f, 1}));
  }
  tail(b, -l + 0.9f, s.y * 0.85f, s.x * 1.4f, cy + 0.3f * d);
  landing_gear(b, 0.3f * s.z, -0.05f * s.z, d * 0.45f, 0.3f);
}

void light_craft(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f, d = s.y * 0.7f;
  const float cy = b.g + s.y * 0.5f;
  part(b.m, "Fuselage", Shape::capsule, {0, cy, 0}, {d, s.z * 0.92f, d}, b.body, {90, 0, 0});
  part(b.m, "Cabin", Shape::box, {0, cy + d * 0.3f, 0.12f * s.z}, {d * 0.7f, d * 0.4f, 0.22f * s.z}, parts::interior());
  part(b.m, "Glass", Shape::sphere, {0, cy + d * 0.42f, 0.12f * s.z}, {d * 0.85f, d * 0.75f, 0.3f * s.z}, parts::glass());
  const float span = std::min(s.x * 3, s.z * 1.6f);
  part(b.m, "Wing", Shape::box, {0, cy - d * 0.2f, 0.05f * s.z}, {span, 0.14f, 0.22f * s.z}, b.body);
  part(b.m, "WingStripe", Shape::box, {0, cy - d * 0.2f + 0.075f, 0.05f * s.z}, {span - 0.1f, 0.01f, 0.05f * s.z},
       parts::paint("CraftStripe", rgb(230, 60, 50)));
  tail(b, -l + 0.6f, s.y * 0.8f, s.x * 1.1f, cy);
  // The propeller spins on the nose.
  Object& prop = parts::node(b.m, "Propeller", {0, cy, l + 0.05f});
  part(prop, "Spinner", Shape::sphere, {0, 0, 0}, {0.35f, 0.35f, 0.4f}, parts::trim());
  part(prop, "Blade", Shape::box, {0, 0, 0.05f}, {0.16f, s.y * 1.1f, 0.04f}, parts::trim());
  auto& spin = prop.add_component<FanRotate>();
  spin.RotateAxis = FanRotate::Axis::Z;
  spin.speed = 24;
  landing_gear(b, 0.35f * s.z, -0.02f * s.z, s.x * 0.35f, 0.22f);
}

void jet(Build& b) {
  const glm::vec3 s = b.s;
  const float l = s.z * 0.5f, d = s.y * 0.75f, w = std::min(s.x, s.z * 0.4f);
  const float cy = b.g + s.y * 0.5f;
  part(b.m, "Fuselage", Shape::capsule, {0, cy, -0.03f * s.z}, {d, s.z * 0.9f, d}, b.body, {90, 0, 0});
  part(b.m, "Nose", Shape::capsule, {0, cy, 0.38f * s.z}, {d * 0.55f, 0.25f * s.z, d * 0.55f}, b.dark, {90, 0, 0});
  part(b.m, "Cabin", Shape::box, {0, cy + d * 0.35f, 0.2f * s.z}, {d * 0.45f, d * 0.3f, 0.16f * s.z}, parts::interior());
  part(b.m, "Glass", Shape::sphere, {0, cy + d * 0.45f, 0.2f * s.z}, {d * 0.6f, d * 0.6f, 0.24f * s.z},
       parts::see_through("Canopy", rgb(230, 190, 80), 0.55f));
  // Swept wings: two boxes turned back from the fuselage.
  for (float side : {-1.0f, 1.0f}) {
    part(b.m, side < 0 ? "WingL" : "WingR", Shape::box, {side * w * 0.55f, cy - 0.1f, -0.08f * s.z},
         {w * 1.1f, 0.12f, 0.22f * s.z}, b.body, {0, side * 28, 0});
    part(b.m, side < 0 ? "TailFinL" : "TailFinR", Shape::box, {side * d * 0.35f, cy + s.y * 0.45f, -0.4f * s.z},
         {0.1f, s.y * 0.75f, 0.13f * s.z}, b.body, {0, 0, side * -14});
    part(b.m, side < 0 ? "StabiliserL" : "StabiliserR", Shape::box, {side * w * 0.28f, cy - 0.05f, -0.42f * s.z},
         {w * 0.5f, 0.08f, 0.1f * s.z}, b.body, {0, side * 25, 0});
  }
  part(b.m, "Exhaust", Shape::cylinder, {0, cy, -l + 0.1f}, {d * 0.7f, 0.3f, d * 0.7f},
       parts::glow("Afterburner", rgb(255, 140, 40), {1.5f, 0.6f, 0.1f, 1}), {90, 0, 0});
  landing_gear(b, 0.3f * s.z, -0.1f * s.z, s.x * 0.3f, 0.2f);
}

Build start(Object& root, glm::vec3 size, Color paint, const char* name) {
  // The plain box the template drew for itself gives way to the parts.
  if (auto own = root.get_component<engine::Renderer>(); !own.empty()) own->set_enabled(false);
  if (Object* wings = root.find_child("Wings").try_get())
    if (auto r = wings->get_component<engine::Renderer>(); !r.empty()) r->set_enabled(false);
  Object& m = parts::node(root, "Model");
  engine::CarController* car = root.get_component<engine::CarController>().try_get();
  // A car's wheels hold its box off the road: the ground is where they touch it at rest.
  float ground = -size.y * 0.5f;
  if (car) {
    const engine::CarTuning& t = car->tuning;
    const float sag = t.suspension_stiffness > 0 ? t.mass * 9.81f / 4 / t.suspension_stiffness : 0.0f;
    ground = std::min(ground, t.wheel_y - t.suspension_rest - t.wheel_radius + sag);
  }
  return Build{m, size, ground, parts::paint(std::string(name) + "Paint", paint),
               parts::paint(std::string(name) + "Dark", parts::shade(paint, 0.45f)), car};
}

}  // namespace

void dress_vehicle(Object& root, int n, glm::vec3 size, Color paint) {
  Build b = start(root, size, paint, root.name().c_str());
  switch (n) {
    case 0: taxi(b); break;
    case 1: helicar(b); break;
    case 2: tractor(b); break;
    case 3: bus(b); break;
    case 4: cargo_plane(b); break;
    case 5: stunt(b, true); break;
    case 6: jeep(b); break;
    case 7: stunt(b, false); break;
    case 8: light_craft(b); break;
    case 9: jet(b); break;
    default: sedan(b); break;
  }
}

void dress_traffic_car(Object& root, glm::vec3 size, Color paint) {
  Build b = start(root, size, paint, "Traffic");
  sedan(b);
}

void dress_rotor(Object& rotor, float span, bool tail) {
  part(rotor, "Hub", Shape::cylinder, {0, 0, 0}, tail ? glm::vec3{0.2f, 0.12f, 0.2f} : glm::vec3{0.35f, 0.15f, 0.35f},
       parts::trim(), tail ? glm::vec3{0, 0, 90} : glm::vec3{0, 0, 0});
  // A second blade across the first.
  if (tail) part(rotor, "Blade2", Shape::box, {0, 0, 0}, {0.05f, 0.15f, span}, parts::trim());
  else part(rotor, "Blade2", Shape::box, {0, 0.01f, 0}, {span, 0.05f, 0.25f}, parts::trim());
  if (!rotor.find_child("Blade")) {
    if (tail) part(rotor, "Blade", Shape::box, {0, 0, 0}, {0.05f, span, 0.15f}, parts::trim());
    else part(rotor, "Blade", Shape::box, {0, 0.01f, 0}, {0.25f, 0.05f, span}, parts::trim());
  }
}

void dress_helicopter(Object& heli) {
  // The body box is offset {0, 1.1, 0.5}, 2.4 x 1.8 x 4.0; the origin is at the skids.
  if (auto own = heli.get_component<engine::Renderer>(); !own.empty()) own->set_enabled(false);
  const Color red = rgb(200, 30, 40);
  MaterialRef body = parts::paint("HelicopterPaint", red);
  Object& m = parts::node(heli, "Model");
  part(m, "Body", Shape::sphere, {0, 1.15f, 0.3f}, {2.3f, 1.9f, 4.2f}, body);
  part(m, "Cabin", Shape::box, {0, 1.35f, 1.4f}, {1.6f, 0.9f, 1.2f}, parts::interior());
  part(m, "Glass", Shape::sphere, {0, 1.35f, 1.55f}, {1.9f, 1.3f, 1.8f}, parts::glass());
  part(m, "EngineHousing", Shape::box, {0, 2.05f, 0.1f}, {1.1f, 0.45f, 1.8f}, parts::paint("HelicopterDark", parts::shade(red, 0.5f)));
  part(m, "RotorMast", Shape::cylinder, {0, 2.2f, 0.5f}, {0.2f, 0.3f, 0.2f}, parts::trim());
  part(m, "TailFin", Shape::box, {0, 2.0f, -4.8f}, {0.12f, 1.4f, 0.9f}, body);
  part(m, "TailWing", Shape::box, {0, 1.45f, -4.4f}, {1.6f, 0.08f, 0.5f}, body);
  for (float side : {-1.0f, 1.0f}) {
    part(m, side < 0 ? "StrutFL" : "StrutFR", Shape::box, {side * 0.8f, 0.35f, 1.3f}, {0.08f, 0.6f, 0.08f}, parts::trim());
    part(m, side < 0 ? "StrutRL" : "StrutRR", Shape::box, {side * 0.8f, 0.35f, -0.6f}, {0.08f, 0.6f, 0.08f}, parts::trim());
  }
  part(m, "Beacon", Shape::sphere, {0, 2.35f, -0.7f}, {0.2f, 0.2f, 0.2f}, parts::taillight());
  if (Object* skids = heli.find_child("Skids").try_get())
    if (auto r = skids->get_component<engine::Renderer>(); !r.empty()) {
      // Two runners instead of a plate.
      r->set_enabled(false);
      for (float side : {-1.0f, 1.0f})
        part(m, side < 0 ? "SkidL" : "SkidR", Shape::cylinder, {side * 1.0f, 0.08f, 0.4f}, {0.12f, 3.6f, 0.12f},
             parts::trim(), {90, 0, 0});
    }
}

}  // namespace content
