#pragma once
// On-screen driving controls: pedal buttons (gas, brake, left, right, handbrake) whose pressed flag
// the touch front end sets, and a steering wheel. The vehicle manager reads them for the driven car.
#include <string>

#include "engine/component.h"
#include "engine/ui_pointer.h"

namespace engine {

enum class Pedal { gas, brake, left, right, handbrake };

class PedalButton : public Behaviour<PedalButton>, public PointerTarget {
 public:
  PedalButton() = default;
  explicit PedalButton(Pedal p) : pedal(p) {}
  Pedal pedal = Pedal::gas;
  bool pressed = false;

  void press() { pressed = true; }
  void release() { pressed = false; }

  void awake() override;
  static void register_operations(Operations<PedalButton>& ops);

  // Held down while a pointer is on it; a thumb slides from one pedal to the next.
  bool takes_pointer() const override { return true; }
  void pointer_pressed(glm::vec2) override { press(); }
  void pointer_released() override { release(); }
  bool slides() const override { return true; }
};

/// A touch pad that holds a named input axis at `value` while pressed (the flight's lift, turn and
/// forward pads, the craft's climb and dive). The press and the release write the axis, so the game
/// reads it as it reads a key; while held, the input adds it to the keys and sticks of that axis.
class AxisPad : public Behaviour<AxisPad>, public PointerTarget {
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

  bool takes_pointer() const override { return true; }
  void pointer_pressed(glm::vec2) override { press(); }
  void pointer_released() override { release(); }
  bool slides() const override { return true; }
};

/// -1 (full left) to 1; springs back to the middle when let go.
class SteeringWheel : public Behaviour<SteeringWheel>, public PointerTarget {
 public:
  float value = 0;
  bool held = false;
  float return_speed = 3;  ///< per second

  void hold(float v);
  void let_go() { held = false; }

  void awake() override;
  void update() override;

  /// Held where the pointer is across it: its left edge full left, its right edge full right.
  bool takes_pointer() const override { return true; }
  void pointer_pressed(glm::vec2 p) override { pointer_dragged(p, {0, 0}); }
  void pointer_dragged(glm::vec2 p, glm::vec2 delta) override;
  void pointer_released() override { let_go(); }
};

}  // namespace engine
