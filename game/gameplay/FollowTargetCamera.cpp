#include "game/gameplay/FollowTargetCamera.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

void FollowTargetCamera::fixed_update() {
  engine::Object& target = *Target;
  engine::Object& me = object();
  const float dt = engine::time().delta;
  const float k = std::clamp(PositionFolowForce * dt, 0.0f, 1.0f);
  me.set_position(me.position() + (target.position() - me.position()) * k);

  glm::vec3 heading = target.forward();
  heading.y = 0;
  // A heading too short to normalise (the target points straight up or down) counts as none.
  heading = glm::length(heading) > 1e-5f ? glm::normalize(heading) : glm::vec3(0, 0, 1);
  const glm::quat want = glm::quatLookAtLH(heading, glm::vec3(0, 1, 0));
  me.set_rotation(glm::slerp(me.rotation(), want, std::clamp(RotationFolowForce * dt, 0.0f, 1.0f)));
}
