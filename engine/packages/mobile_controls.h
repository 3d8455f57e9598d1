#pragma once
// On-screen driving controls: pedal buttons (gas, brake, left, right, handbrake) whose pressed flag
// the touch front end sets, and a steering wheel. The vehicle manager reads them for the driven car.
#include <string>

#include "engine/component.h"

namespace engine {

enum class Pedal { gas, brake, left, right, handbrake };

class PedalButton : public Behaviour<PedalButton> {
 public:
  PedalButton() = default;
  explicit PedalButton(Pedal p) : pedal(p) {}
  Pedal pedal = Pedal::gas;
  bool pressed = false;

  void press() { pressed = true; }
  void release() { pressed = false; }

  void awake() override;
  static void register_operations(Operations<PedalButton>& ops);
};

/// A touch pad that holds a named input axis at `value` while pressed (the flight's lift, turn and
/// forward pads, the craft's climb and dive). The press and the release write the axis, so the game
/// reads it as it reads a key; a front end that also sums keys into the axis adds `held()`.
class AxisPad : public Behaviour<AxisPad> {
 public:
  AxisPad() = default;
  AxisPad(std::string axis_name, float v) : axis(std::move(axis_name)), value(v) {}
  std::string axis = "Vertical";
  float value = 1;
  bool pressed = false;

  void press();
  void release();
  /// What this pad adds to its axis now.
  float held() const { return pressed && is_active_and_enabled() ? value : 0.0f; }

  void on_disable() override;
  static void register_operations(Operations<AxisPad>& ops);
};

/// -1 (full left) to 1; springs back to the middle when let go.
class SteeringWheel : public Behaviour<SteeringWheel> {
 public:
  float value = 0;
  bool held = false;
  float return_speed = 3;  ///< per second

  void hold(float v);
  void let_go() { held = false; }

  void awake() override;
  void update() override;
};

}  // namespace engine
