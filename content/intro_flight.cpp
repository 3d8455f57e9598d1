#include "content/intro_flight.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace content {
namespace {

glm::vec3 catmull_rom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace

engine::Pose IntroFlight::pose_at(float t) const {
  if (keys.empty()) return object().pose();
  if (keys.size() == 1 || seconds <= 0) {
    const Key& k = keys.back();
    return {k.at, glm::quatLookAtLH(glm::normalize(k.look_at - k.at), glm::vec3(0, 1, 0))};
  }
  // Eased at both ends: the shot sets off and settles gently.
  float s = std::clamp(t / seconds, 0.0f, 1.0f);
  s = s * s * (3 - 2 * s);
  const float span = s * float(keys.size() - 1);
  const int i = std::min(int(span), int(keys.size()) - 2);
  const float u = span - float(i);
  auto key = [&](int j) { return keys[std::size_t(std::clamp(j, 0, int(keys.size()) - 1))]; };
  const glm::vec3 at = catmull_rom(key(i - 1).at, key(i).at, key(i + 1).at, key(i + 2).at, u);
  const glm::vec3 look = catmull_rom(key(i - 1).look_at, key(i).look_at, key(i + 1).look_at, key(i + 2).look_at, u);
  glm::vec3 dir = look - at;
  if (glm::length(dir) < 1e-4f) dir = glm::vec3(0, 0, 1);
  return {at, glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0))};
}

void IntroFlight::on_enable() {
  t_ = 0;
  object().set_pose(pose_at(0));
}

void IntroFlight::late_update() {
  t_ += engine::time().delta;
  object().set_pose(pose_at(t_));
}

void add_intro_flight(engine::Object& camera, glm::vec3 character, glm::vec3 view_offset) {
  auto& flight = camera.add_component<IntroFlight>();
  const glm::vec3 head = character + glm::vec3(0, 1.2f, 0);
  // In from the south-west high over the fields, across the blocks and the main street to the
  // north, round over the east side and down the main street to the character's back.
  flight.keys = {
      {{-230, 90, -300}, {0, 0, 0}},
      {{-150, 70, -60}, {0, 0, 60}},
      {{-40, 60, 130}, {40, 0, 40}},
      {{110, 55, 120}, {0, 0, -20}},
      {{120, 40, -60}, {0, 0, -80}},
      {{40, 18, -130}, head},
      {character + view_offset, head},
  };
}

}  // namespace content
