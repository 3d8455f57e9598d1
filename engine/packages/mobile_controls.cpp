/*
 * Turns touches into held state. Pedals and the wheel register with the vehicle manager on waking
 * and keep their own values, while a pad writes its axis straight to the input, keyed by its own
 * address so that release drops its own hold.
 */
#include "engine/packages/mobile_controls.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

void PedalButton::register_operations(Operations<PedalButton>& ops) {
  ops.add("press", &PedalButton::press);
  ops.add("release", &PedalButton::release);
}

void PedalButton::awake() { vehicle_manager().add_pedal_button(*this); }

void AxisPad::register_operations(Operations<AxisPad>& ops) {
  ops.add("press", &AxisPad::press);
  ops.add("release", &AxisPad::release);
}

void AxisPad::press() {
  pressed = true;
  input().hold_axis(this, axis, value);
}

void AxisPad::release() {
  // on_disable also calls this for pads nobody is holding, which must do nothing.
  if (!pressed) return;
  pressed = false;
  input().release_axis(this);
}

// A pad hidden under the thumb (the flight ends, the canvas goes) lets its axis go.
void AxisPad::on_disable() { release(); }

void SteeringWheel::hold(float v) {
  value = std::clamp(v, -1.0f, 1.0f);
  held = true;
}

void SteeringWheel::pointer_dragged(glm::vec2 p, glm::vec2) {
  Rect r = screen_rect(object());
  // For a wheel 200 wide, 50 right of centre gives 0.5; the floor of 1 avoids dividing by a zero
  // width.
  hold((p.x - r.center().x) / std::max(r.width * 0.5f, 1.0f));
}

void SteeringWheel::awake() { vehicle_manager().add_steering_wheel(*this); }

void SteeringWheel::update() {
  if (held) return;
  const float back = return_speed * time().delta;
  // Stopping at 0 from either side keeps the wheel from swinging past the middle.
  value = value > 0 ? std::max(0.0f, value - back) : std::min(0.0f, value + back);
}

}  // namespace engine
