#pragma once
// The showroom camera: drifts slowly around the shown model and follows the pointer while it is
// dragged, zooming in while held and back out when let go.
#include "engine/engine.h"

class CameraRotation : public engine::Behaviour<CameraRotation> {
 public:
  engine::Ref<engine::Object> vehicleRoot;  // the point the camera orbits
  float cameraRotateSpeed = 5;
  float x = 0;  // degrees turned this frame

  void update() override;
};

/// One frame of the orbit for `camera`: eases `x` toward the drag or the idle drift, eases the main
/// camera's field of view, then turns `camera` by `x` degrees about the world vertical through
/// `center`. The garage runs the same step with its own fields.
void orbit_camera_step(engine::Object& camera, glm::vec3 center, float cameraRotateSpeed, float& x, float dt);
