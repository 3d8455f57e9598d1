/*
 * Eases a rig's position and heading after its target, then places the rig's first child, if that
 * has a Camera, in clear view of the target. Only the child is pulled in; the rig itself may pass
 * through solids.
 */
#include "engine/packages/follow_camera.h"

#include <algorithm>

#include "engine/object.h"
#include "engine/packages/chase_camera.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "engine/world.h"

namespace engine {

void FollowCamera::late_update() {
  if (!target.alive() && auto_target_player) target = world().find_with_tag("Player");
  const Object* t = target.try_get();
  if (!t) return;
  const float dt = engine::time().delta;
  Object& o = object();
  // Clamped so a long frame lands on the target instead of overshooting: speed 3 over 0.5 s would
  // give 1.5.
  const float k = std::clamp(move_speed * dt, 0.0f, 1.0f);
  o.set_position(o.position() + (t->position() - o.position()) * k);
  const glm::quat want = quat_from_euler({0, t->euler_angles().y, 0});
  o.set_rotation(glm::slerp(o.rotation(), want, std::clamp(turn_speed * dt, 0.0f, 1.0f)));
  if (!keep_view_clear || o.child_count() == 0) return;
  Object& view = o.child(0);
  if (view.get_component<Camera>().empty()) return;
  // Captured once, before the child is first moved, because later its local position may be a
  // pulled-in one.
  if (!has_view_) {
    has_view_ = true;
    view_offset_ = view.local_position();
  }
  const glm::vec3 pivot = t->position() + glm::vec3(0, look_height, 0);
  const Rigidbody* body = t->get_component<Rigidbody>().try_get();
  const glm::vec3 at = clear_of_solids(pivot, o.transform_point(view_offset_), 0.3f, body, blocking_trigger_layers);
  view.set_position(at);
}

}  // namespace engine
