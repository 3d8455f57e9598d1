/*
 * Moves an object at a steady speed along a smooth curve through a path's points. Each update
 * samples the curve again into short straight pieces with running lengths, advances the distance
 * travelled and finds the piece that holds it. Because the points are read afresh, a path whose
 * children move is followed as it now lies.
 */
#include "engine/packages/spline_walker.h"

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

std::vector<glm::vec3> PathContainer::points() const {
  std::vector<glm::vec3> out;
  for (const Object* c : object().children()) out.push_back(c->position());
  return out;
}

void SplineWalker::register_operations(Operations<SplineWalker>& ops) {
  ops.add("reset_to_start", &SplineWalker::reset_to_start);
  ops.add("start_moving", &SplineWalker::start_moving);
  ops.add("stop_moving", &SplineWalker::stop_moving);
}

void SplineWalker::set_path(Ref<PathContainer> path) {
  path_ = path;
  // moving_ is left alone, so a walker already under way carries on along the new path from its
  // start.
  distance_ = 0;
  finished_ = false;
}

void SplineWalker::reset_to_start() {
  distance_ = 0;
  finished_ = false;
  moving_ = false;
  const std::vector<glm::vec3> pts = path_->points();
  if (!pts.empty()) object().set_position(pts.front());
}

void SplineWalker::on_enable() {
  if (auto_start) start_moving();
}

void SplineWalker::sample(std::vector<glm::vec3>& at, std::vector<float>& length) const {
  const std::vector<glm::vec3> p = path_->points();
  at.clear();
  length.clear();
  if (p.empty()) return;
  at.push_back(p[0]);
  length.push_back(0);
  constexpr int steps = 8;
  // A single point skips this loop and leaves one sample of length 0. Three points give 1 + 2 * 8
  // = 17 samples.
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    // Catmull-Rom through the points, the ends repeated.
    const glm::vec3 p0 = p[i == 0 ? 0 : i - 1], p1 = p[i], p2 = p[i + 1], p3 = p[std::min(i + 2, p.size() - 1)];
    // Starts at 1 because t = 0 is the point the previous piece ended on.
    for (int s = 1; s <= steps; ++s) {
      const float t = float(s) / steps, t2 = t * t, t3 = t2 * t;
      const glm::vec3 q = 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                                  (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
      length.push_back(length.back() + glm::distance(at.back(), q));
      at.push_back(q);
    }
  }
}

void SplineWalker::update() {
  if (!moving_ || finished_) return;
  std::vector<glm::vec3> at;
  std::vector<float> len;
  sample(at, len);  // a missing path ends the step here
  if (at.empty()) return;
  distance_ += speed * engine::time().delta;
  // Clamping lands the walker exactly on the last point. finished_ then holds update back until
  // set_path or reset_to_start clears it; start_moving alone does not.
  if (distance_ >= len.back()) {
    distance_ = len.back();
    finished_ = true;
    moving_ = false;
  }
  std::size_t i = 1;
  while (i < len.size() && len[i] < distance_) ++i;
  glm::vec3 pos = at.back();
  glm::vec3 dir(0);
  // False for a one-point path, where the walker is just put on that point.
  if (i < len.size()) {
    const float span = len[i] - len[i - 1];
    // Repeated points make a piece of length 0, which must not be divided by.
    const float k = span > 0 ? (distance_ - len[i - 1]) / span : 0;
    pos = at[i - 1] + (at[i] - at[i - 1]) * k;
    dir = at[i] - at[i - 1];
  }
  Object& o = object();
  o.set_position(pos);
  // Facing uses the level direction only, so a climbing path does not tip the object.
  dir.y = 0;
  if (face_forward && glm::dot(dir, dir) > 1e-8f) o.set_rotation(glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0)));
}

}  // namespace engine
