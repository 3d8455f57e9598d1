#pragma once
// The flight camera: eases onto its target point and turns to look along the target's heading.
#include "engine/engine.h"

class FollowTargetCamera : public engine::Behaviour<FollowTargetCamera> {
 public:
  engine::Ref<engine::Object> Target;  // the point the camera should sit at
  float PositionFolowForce = 5;
  float RotationFolowForce = 5;

  void fixed_update() override;
};
