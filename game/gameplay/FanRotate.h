#pragma once
// Spins its object about one of its own axes: roof fans, and the idle spin of a rotor.
#include "engine/engine.h"

class FanRotate : public engine::Behaviour<FanRotate> {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  float speed = 0;  // degrees per physics step, not per second
  Axis RotateAxis = Axis::X;

  void fixed_update() override;
};
