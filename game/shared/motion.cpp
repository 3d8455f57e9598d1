/*
 * Steps positions along a straight line and rotations along the arc, returning the target itself
 * once it is in reach.
 */
#include "game/shared/motion.h"

#include <algorithm>
#include <cmath>

namespace motion {

glm::vec3 move_towards(glm::vec3 from, glm::vec3 to, float max_delta) {
  glm::vec3 d = to - from;
  float sq = glm::dot(d, d);
  // Equal points leave here, before the division by a zero distance.
  if (sq == 0 || (max_delta >= 0 && sq <= max_delta * max_delta)) return to;
  float dist = std::sqrt(sq);
  return from + d / dist * max_delta;
}

float angle_between(glm::quat a, glm::quat b) {
  // Rounding can push the dot product just above 1, where acos gives NaN.
  float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  return d > 0.999999f ? 0.0f : glm::degrees(std::acos(d) * 2.0f);
}

glm::quat rotate_towards(glm::quat from, glm::quat to, float max_degrees) {
  float angle = angle_between(from, to);
  if (angle == 0) return to;
  float t = std::min(1.0f, max_degrees / angle);
  if (t >= 1) return to;
  return glm::normalize(glm::slerp(from, to, t));
}

}  // namespace motion
