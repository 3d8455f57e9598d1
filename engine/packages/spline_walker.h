#pragma once
// Spline movement: a path container holds the path's points (its children, in order), and a walker
// moves its object along a smooth curve through them at a steady speed.
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class PathContainer : public Behaviour<PathContainer> {
 public:
  /// The path's points now, in world space: its children's positions.
  std::vector<glm::vec3> points() const;
};

class SplineWalker : public Behaviour<SplineWalker> {
 public:
  float speed = 1.5f;        ///< metres per second
  /// Start moving by itself whenever it is enabled.
  bool auto_start = true;
  bool face_forward = true;

  Ref<PathContainer> path() const { return path_; }
  /// Follows this path from its start (the walker is not moved until it moves).
  void set_path(Ref<PathContainer> path);
  /// Back to the first point of the path, standing.
  void reset_to_start();
  void start_moving() { moving_ = true; }
  void stop_moving() { moving_ = false; }
  bool moving() const { return moving_; }
  /// Reached the last point.
  bool finished() const { return finished_; }
  float distance() const { return distance_; }

  /// Enabling starts it when it starts by itself; disabling stops it where it is.
  void on_enable() override;
  void on_disable() override { moving_ = false; }
  void update() override;
  static void register_operations(Operations<SplineWalker>& ops);

 private:
  /// Samples the curve into a polyline with running lengths.
  void sample(std::vector<glm::vec3>& at, std::vector<float>& length) const;
  Ref<PathContainer> path_;
  float distance_ = 0;
  bool moving_ = false;
  bool finished_ = false;
};

}  // namespace engine
