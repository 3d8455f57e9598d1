#pragma once
// A rotor spinner: turns its object about one local axis at a speed the flight controller sets
// from the engine force.
#include <glm/glm.hpp>

#include "engine/engine.h"

class HeliRotorController : public engine::Behaviour<HeliRotorController> {
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };

  bool InverceRotate = false;  // spin the other way
  Axis RotateAxis = Axis::X;
  float rotateDegree = 0;      // current angle, degrees
  glm::vec3 OriginalRotate{0};  // local Euler angles at the first frame

  /// Degrees per second, kept within 0 to 3000.
  float RotarSpeed() const { return _rotarSpeed; }
  void RotarSpeed(float value);

  void start() override;
  void update() override;

 private:
  float _rotarSpeed = 0;
};
