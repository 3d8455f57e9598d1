/*
 * Swings a camera around a centre by x degrees per frame, where x carries over between frames and
 * so gives the motion its inertia.
 */
#include "game/menus/CameraRotation.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/input.h"
#include "engine/rendering.h"

namespace {
float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

void orbit_camera_step(engine::Object& camera, glm::vec3 center, float cameraRotateSpeed, float& x, float dt) {
  engine::Camera* view = engine::Camera::main().try_get();
  float target_fov;
  if (engine::input().pointer(0)) {
    const float target = cameraRotateSpeed * std::clamp(engine::input().axis("Mouse X"), -2.0f, 2.0f);
    // At 60 frames per second the factor is 5/60, so x closes about 8% of the gap each frame; the
    // clamp stops a long frame from overshooting.
    x = lerp(x, target, std::clamp(5 * dt, 0.0f, 1.0f));
    if (view) view->set_field_of_view(std::clamp(view->field_of_view(), 50.0f, 60.0f));
    target_fov = 50;
  } else {
    // Per frame, so the drift follows the frame rate.
    x = lerp(x, cameraRotateSpeed * 0.02f, std::clamp(10 * dt, 0.0f, 1.0f));
    target_fov = 60;
  }
  if (view) view->set_field_of_view(lerp(view->field_of_view(), target_fov, std::clamp(dt, 0.0f, 1.0f)));

  const glm::quat turn = glm::angleAxis(glm::radians(x), glm::vec3(0, 1, 0));
  // Position and rotation take the same turn, which keeps the distance, the height and the framing
  // of the centre.
  camera.set_position(center + turn * (camera.position() - center));
  camera.set_rotation(turn * camera.rotation());
}

void CameraRotation::update() {
  orbit_camera_step(object(), vehicleRoot->position(), cameraRotateSpeed, x, engine::time().delta);
}
