/*
 * Each fixed step turns the two axes into yaw, height and forward travel, while showing the
 * parking part sets a flag that later steps read as a full dive.
 */
#include "content/craft_flight.h"

#include <algorithm>

#include "engine/input.h"
#include "game/gameplay/GameControl.h"

namespace content {

void CraftFlight::fixed_update() {
  const float dt = engine::time().delta;
  engine::Object& o = object();
  if (speed < 0) speed = cruise_speed;
  float turn = parked ? 0.0f : std::clamp(engine::input().axis("Horizontal"), -1.0f, 1.0f);
  float climb = parked ? -1.0f : std::clamp(engine::input().axis("Vertical"), -1.0f, 1.0f);
  // Only a full dive at the lowest height brakes: at -0.9 the craft skims along at cruise speed.
  // With the defaults, 18 m/s at 6 m/s² stops in 3 s.
  const bool down = o.position().y <= min_height && climb <= -1;
  speed = down ? std::max(0.0f, speed - braking * dt) : cruise_speed;
  if (speed > 0) o.rotate({0, turn * turn_speed * dt, 0});
  glm::vec3 p = o.position() + o.forward() * speed * dt;
  p.y = std::max(min_height, p.y + climb * climb_speed * dt);
  o.set_position(p);
}

void CraftParking::on_enable() {
  if (CraftFlight* flight = object().root().get_component<CraftFlight>().try_get()) flight->parked = true;
  GameControl& gc = *GameControl::manager;
  gc.CraftCamera->set_active(false);
  gc.Motr_camera->set_active(true);
}

}  // namespace content
