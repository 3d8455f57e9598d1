/*
 * Each late update derives a wanted pose from the car's position and heading, eases the camera
 * towards it and limits how far it trails. In the third-person view the eased position is then
 * pulled in along the line from the car by clear_of_solids, which keeps no state and also serves
 * other cameras. The orbit angles are updated before wanted() because it reads them.
 */
#include "engine/packages/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace engine {

glm::vec3 clear_of_solids(glm::vec3 pivot, glm::vec3 wanted, float radius, const Rigidbody* ignore,
                          std::uint32_t trigger_layers) {
  const glm::vec3 to = wanted - pivot;
  const float len = glm::length(to);
  if (len < 1e-4f) return wanted;
  const glm::vec3 dir = to / len;
  // The line of sight and four lines beside it, a radius off: a thin pole between two of them
  // still meets one, and the camera then stops short of its near side too.
  glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), dir);
  // A vertical line of sight is parallel to the up axis and gives a zero cross product; the x axis
  // is perpendicular to it and stands in.
  if (glm::dot(side, side) < 1e-6f) side = glm::vec3(1, 0, 0);
  side = glm::normalize(side);
  const glm::vec3 up = glm::cross(dir, side);
  const glm::vec3 offsets[] = {glm::vec3(0), side * radius, -side * radius, up * radius, -up * radius};
  float reach = len;
  for (const glm::vec3& o : offsets) {
    // The ray runs a radius past the wanted point, so a surface just behind the camera counts too.
    // With len 6 and radius 0.35, a hit at 6.2 brings reach down to 5.85.
    if (auto hit = physics().raycast(pivot + o, dir, len + radius, all_layers, false, ignore))
      reach = std::min(reach, hit->distance - radius);
    if (trigger_layers == 0) continue;
    if (auto hit = physics().raycast(pivot + o, dir, len + radius, trigger_layers, true, ignore))
      reach = std::min(reach, hit->distance - radius);
  }
  // A hit nearer than the radius makes reach negative; the clamp then leaves the camera at the
  // pivot instead of behind it.
  return pivot + dir * std::max(0.0f, reach);
}

void ChaseCamera::register_operations(Operations<ChaseCamera>& ops) {
  ops.add("change_to_top", &ChaseCamera::change_to_top);
  ops.add("change_to_tps", &ChaseCamera::change_to_tps);
}

void ChaseCamera::awake() { vehicle_manager().set_active_player_camera(Ref<ChaseCamera>(this)); }

// Returns false and leaves both outputs unset when there is no live target, so callers must check
// before using them.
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
  const glm::quat around = quat_from_euler({orbit_pitch_, heading + orbit_yaw_, 0});
  // With the defaults, heading 0 and no orbit, this is 2 m above and 6 m behind the car, looking
  // at a point 0.8 m above its origin.
  position = at - around * glm::vec3(0, 0, tps_distance) + glm::vec3(0, tps_height, 0);
  const glm::vec3 look = at + glm::vec3(0, tps_height * 0.4f, 0) - position;
  // Position and look point can coincide, for instance with distance and height both 0, and a zero
  // vector cannot be normalized.
  if (glm::dot(look, look) < 1e-8f) {
    rotation = around;
    return true;
  }
  rotation = glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0));
  return true;
}

// Takes the wanted pose as it is, without the check for solids that late_update makes.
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
    // Clearing the angles means the third-person view starts straight behind the car when it comes
    // back.
    orbit_yaw_ = orbit_pitch_ = 0;
  }
  glm::vec3 p;
  glm::quat q;
  if (!wanted(p, q)) return;
  // The exponential makes easing independent of frame rate: two half steps leave the same
  // remainder as one whole step. At rate 8 and 1/60 s, k is about 0.125.
  const float k = 1.0f - std::exp(-follow_rate * dt);
  Object& o = object();
  glm::vec3 at = o.position() + (p - o.position()) * k;
  const glm::vec3 lag = at - p;
  // Easing alone trails by roughly speed over follow_rate, about 5 m at 40 m/s, hence the cap.
  if (glm::length(lag) > max_lag) at = p + glm::normalize(lag) * max_lag;
  // In the third-person view the camera keeps a clear line to the car: it comes in in front of
  // whatever is in the way rather than sitting inside it or behind it.
  if (CarController* car = target.try_get(); car && mode_ == ChaseMode::tps) {
    const glm::vec3 pivot = car->object().position() + glm::vec3(0, tps_height * 0.4f, 0);
    // Runs after easing and the lag cap, since either could put the camera behind a wall that the
    // wanted position is clear of. The car's own body is ignored because the pivot lies at the
    // car.
    at = clear_of_solids(pivot, at, clear_radius, car->rigidbody().try_get(), blocking_trigger_layers);
    // Pulling in changes the angle to the car, so the rotation is worked out again; closer than
    // 0.1 m the direction means little and the wanted rotation stays.
    if (glm::length(pivot - at) > 0.1f) q = glm::quatLookAtLH(glm::normalize(pivot - at), glm::vec3(0, 1, 0));
  }
  o.set_position(at);
  o.set_rotation(glm::slerp(o.rotation(), q, k));
}

}  // namespace engine
