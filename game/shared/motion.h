#pragma once
// Stepping a position or a rotation towards a target by at most a given amount.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace motion {

/// Moves `from` towards `to` by at most `max_delta` units; lands exactly on `to` when within reach.
glm::vec3 move_towards(glm::vec3 from, glm::vec3 to, float max_delta);

/// The angle between two rotations in degrees; q and -q are the same rotation.
float angle_between(glm::quat a, glm::quat b);

/// Turns `from` towards `to` by at most `max_degrees`; returns `to` itself (sign included) once it
/// is within reach, so an equality test against `to` can succeed.
glm::quat rotate_towards(glm::quat from, glm::quat to, float max_degrees);

/// The engine's notion of two rotations being the same: their dot product above 0.999999.
inline bool same_rotation(glm::quat a, glm::quat b) { return glm::dot(a, b) > 0.999999f; }
/// Two positions being the same: squared distance below 1e-10.
inline bool same_position(glm::vec3 a, glm::vec3 b) {
  glm::vec3 d = a - b;
  return glm::dot(d, d) < 1e-10f;
}

}  // namespace motion
