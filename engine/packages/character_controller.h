#pragma once
// The third-person character controller: walks its object from the input axes (fed by the on-screen
// joystick), relative to a camera's heading when it has one, and turns it to face where it walks.
// With a non-kinematic rigid body it sets the body's velocity; without one it moves the object.
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class Object;

class ThirdPersonController : public Behaviour<ThirdPersonController> {
 public:
  float walk_speed = 4;
  float turn_speed = 720;  ///< degrees per second
  /// Walk relative to this object's heading (the on-foot camera); none walks in world axes.
  Ref<Object> camera;
  std::string horizontal_axis = "Horizontal";
  std::string vertical_axis = "Vertical";

  /// Horizontal speed asked for in the last step (for animation).
  float current_speed() const { return speed_; }

  /// The one mapping from the input axes to a walk: the world direction (length up to 1) that
  /// `axes` ask for now. They are read against the camera's heading as it was when the input began
  /// or last changed direction, so the camera easing round behind the character does not turn the
  /// meaning of a key that is still held.
  glm::vec3 walk_direction(glm::vec2 axes) const;
  /// The inverse: the axes (length up to 1) that walk along the horizontal part of `dir` now.
  glm::vec2 axes_for(glm::vec3 dir) const;
  /// The heading, in degrees about the vertical, the axes are read against now.
  float input_heading() const;
  /// A change of input direction wider than this reads the camera's heading afresh.
  static constexpr float relatch_degrees = 30;

  void awake() override;
  void fixed_update() override;
  void on_disable() override;

 private:
  float camera_heading() const;
  void follow_input(glm::vec2 axes);

  float speed_ = 0;
  bool latched_ = false;
  float heading_ = 0;
  glm::vec2 latched_axes_{0, 0};
};

}  // namespace engine
