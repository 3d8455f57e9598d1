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

  /// Where the stick's axes (x right, y forward) walk in the world. Every way of walking goes
  /// through this pair; change the feel of walking here. The axes are read against the camera's
  /// heading as it was when the input began or last changed direction, so the camera easing round
  /// behind the character does not turn the meaning of a key that is still held.
  glm::vec3 walk_direction(glm::vec2 axes) const;
  /// The inverse: the axes that walk along a world direction (its horizontal part) at full speed.
  glm::vec2 axes_towards(glm::vec3 direction) const;

  /// Horizontal speed asked for in the last step (for animation).
  float current_speed() const { return speed_; }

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
