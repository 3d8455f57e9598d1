/*
 * Keeps the camera's object posed relative to a car. wanted works out the ideal pose from the
 * car's position, its heading and the orbit angles; late_update eases towards that pose and snap
 * jumps to it. Without a live target both leave the camera where it stands.
 */
#include "engine/packages/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/world.h"

namespace engine {

void ChaseCamera::register_operations(Operations<ChaseCamera>& ops) {
  ops.add("change_to_top", &ChaseCamera::change_to_top);
  ops.add("change_to_tps", &ChaseCamera::change_to_tps);
}

void ChaseCamera::awake() { vehicle_manager().set_active_player_camera(Ref<ChaseCamera>(this)); }

bool ChaseCamera::wanted(glm::vec3& position, glm::quat& rotation) const {
  CarController* car = target.try_get();
  if (!car) return false;
  const Object& t = car->object();
  const glm::vec3 at = t.position();
  const float heading = t.euler_angles().y;
  if (mode_ == ChaseMode::top) {
    position = at + glm::vec3(0, top_height, 0);
    rotation = quat_from_euler({90, heading, 0});
    return true;
  }
  // The orbit is added to the heading, so the view still swings with the car; the car's own pitch
  // and roll are left out.
  const glm::quat around = quat_from_euler({orbit_pitch_, heading + orbit_yaw_, 0});
  // With the default distances, heading 0 and no orbit, this is 6 behind the car and 2 above it.
  position = at - around * glm::vec3(0, 0, tps_distance) + glm::vec3(0, tps_height, 0);
  const glm::vec3 look = at + glm::vec3(0, tps_height * 0.4f, 0) - position;
  // A camera sitting on its own look point has no direction to normalize.
  if (glm::dot(look, look) < 1e-8f) {
    rotation = around;
    return true;
  }
  rotation = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0));
  return true;
}

void ChaseCamera::snap() {
  glm::vec3 p;
  glm::quat q;
  if (!wanted(p, q)) return;
  object().set_pose({p, q});
}

void ChaseCamera::late_update() {
  const float dt = time().delta;
  if (orbit && mode_ == ChaseMode::tps) {
    orbit_yaw_ += input().axis(orbit_x_axis) * orbit_speed * dt;
    orbit_pitch_ = std::clamp(orbit_pitch_ - input().axis(orbit_y_axis) * orbit_speed * dt, -20.0f, 60.0f);
  } else {
    // Leaving the third-person view or turning orbit off forgets the swing.
    orbit_yaw_ = orbit_pitch_ = 0;
  }
  glm::vec3 p;
  glm::quat q;
  if (!wanted(p, q)) return;
  // The exponential makes the easing independent of frame rate: two half steps leave the same
  // remainder as one whole step. At rate 8 and 1/60 s, k is about 0.125.
  const float k = 1.0f - std::exp(-follow_rate * dt);
  Object& o = object();
  o.set_position(o.position() + (p - o.position()) * k);
  o.set_rotation(glm::slerp(o.rotation(), q, k));
}

}  // namespace engine
