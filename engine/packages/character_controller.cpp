/*
 * Turns two input axes into walking once per fixed step. follow_input runs first because it
 * settles the heading that walk_direction then reads through input_heading; the resulting
 * direction drives either the body's velocity or the object's position, and last the facing.
 */
#include "engine/packages/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/ui_pointer.h"
#include "engine/world.h"

namespace engine {

void ThirdPersonController::awake() {
  vehicle_manager().add_character(*this);
  pointers().add_joystick_user(*this);  // the on-screen stick shows while someone walks
}

// Dropping the latch makes the first input after re-enabling read the camera's heading afresh.
void ThirdPersonController::on_disable() {
  speed_ = 0;
  latched_ = false;
  // Handing the character to something else: it stops walking rather than sliding on.
  if (Rigidbody* rb = get_component<Rigidbody>().try_get(); rb && !rb->is_kinematic()) {
    glm::vec3 v = rb->velocity();
    rb->set_velocity({0, v.y, 0});
  }
}

float ThirdPersonController::camera_heading() const {
  if (const Object* cam = camera.try_get()) return cam->euler_angles().y;
  return 0;
}

float ThirdPersonController::input_heading() const { return latched_ ? heading_ : camera_heading(); }

void ThirdPersonController::follow_input(glm::vec2 axes) {
  if (glm::length(axes) < 0.1f) {
    latched_ = false;  // let go: the next press reads the camera as it is then
    return;
  }
  const glm::vec2 d = glm::normalize(axes);
  // Compared with the direction at the last latch, not the last step, so slow drift adds up: at 30
  // degrees the limit is a dot of 0.866, which a turn from (0, 1) to (0.71, 0.71) falls below.
  const bool turned = latched_ && glm::dot(d, latched_axes_) < std::cos(glm::radians(relatch_degrees));
  if (!latched_ || turned) {
    heading_ = camera_heading();
    latched_ = true;
    latched_axes_ = d;
  }
}

glm::vec3 ThirdPersonController::walk_direction(glm::vec2 axes) const {
  // Both axes at full would have length 1.41 and walk 41% too fast; shorter input is kept, so a
  // half-pushed stick walks at half speed.
  if (glm::length(axes) > 1) axes = glm::normalize(axes);
  return quat_from_euler({0, input_heading(), 0}) * glm::vec3(axes.x, 0, axes.y);
}

glm::vec2 ThirdPersonController::axes_towards(glm::vec3 direction) const {
  direction.y = 0;
  // A zero or purely vertical direction has no heading to normalize, so it yields no input.
  if (glm::length(direction) < 1e-6f) return glm::vec2(0);
  const glm::vec3 local = glm::inverse(quat_from_euler({0, input_heading(), 0})) * glm::normalize(direction);
  return glm::vec2(local.x, local.z);
}

void ThirdPersonController::fixed_update() {
  const float dt = engine::time().delta;
  const glm::vec2 axes(input().axis(horizontal_axis), input().axis(vertical_axis));
  follow_input(axes);
  const glm::vec3 dir = walk_direction(axes);
  speed_ = glm::length(dir) * walk_speed;
  Object& o = object();
  Rigidbody* rb = get_component<Rigidbody>().try_get();
  if (rb && !rb->is_kinematic()) {
    const glm::vec3 v = rb->velocity();
    // The vertical velocity passes through, so falling goes on while walking.
    rb->set_velocity({dir.x * walk_speed, v.y, dir.z * walk_speed});
  } else {
    o.set_position(o.position() + dir * walk_speed * dt);
  }
  // Without input there is no direction to normalize, and the object keeps its last facing.
  if (glm::length(dir) > 1e-3f) {
    const glm::quat want = glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0));
    const glm::quat have = o.rotation();
    // q and -q are the same rotation, so abs picks the shorter turn; min keeps rounding above 1
    // from making acos return NaN.
    const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(have, want)))));
    const float step = turn_speed * dt;
    // The first branch also takes a zero angle, so the division never sees one. At 720 degrees per
    // second and a 0.02 s step, a 90 degree turn advances 14.4 degrees, a slerp share of 0.16.
    o.set_rotation(angle <= step ? want : glm::slerp(have, want, step / angle));
  }
}

}  // namespace engine
