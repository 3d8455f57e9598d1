/*
 * Advances its own angle each frame and writes it over one component of the Euler angles saved at
 * start; the other two keep their starting values.
 */
#include "game/gameplay/HeliRotorController.h"

#include <algorithm>
#include <cmath>

// HelicopterController passes 80 times the engine force for the main rotor, which therefore tops
// out at force 37.5.
void HeliRotorController::RotarSpeed(float value) { _rotarSpeed = std::clamp(value, 0.0f, 3000.0f); }

void HeliRotorController::start() { OriginalRotate = object().local_euler_angles(); }

void HeliRotorController::update() {
  const float sign = InverceRotate ? -1.0f : 1.0f;
  // fmod keeps the sign, so a reversed rotor runs through -360..0.
  rotateDegree = std::fmod(rotateDegree + sign * _rotarSpeed * engine::time().delta, 360.0f);
  glm::vec3 euler = OriginalRotate;
  euler[int(RotateAxis)] = rotateDegree;
  object().set_local_euler_angles(euler);
}
