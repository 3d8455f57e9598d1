/*
 * Eases an object's position and yaw towards a target's, looking for the player's tag when the
 * target is no longer alive.
 */
#include "engine/packages/follow_camera.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

void FollowCamera::late_update() {
  if (!target.alive() && auto_target_player) target = world().find_with_tag("Player");
  const Object* t = target.try_get();
  if (!t) return;
  const float dt = engine::time().delta;
  Object& o = object();
  // The clamp stops a long frame overshooting: speed 3 over half a second gives 1.5, cut to 1.
  const float k = std::clamp(move_speed * dt, 0.0f, 1.0f);
  o.set_position(o.position() + (t->position() - o.position()) * k);
  const glm::quat want = quat_from_euler({0, t->euler_angles().y, 0});
  o.set_rotation(glm::slerp(o.rotation(), want, std::clamp(turn_speed * dt, 0.0f, 1.0f)));
}

}  // namespace engine
