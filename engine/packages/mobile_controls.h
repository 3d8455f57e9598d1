#pragma once
// On-screen driving controls: pedal buttons (gas, brake, left, right, handbrake) whose pressed flag
// the touch front end sets, and a steering wheel. The vehicle manager reads them for the driven car.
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
