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

  /// Where the stick's axes (x right, y forward) walk in the world, at the camera's heading now.
  /// Every way of walking goes through this pair; change the feel of walking here.
  glm::vec3 walk_direction(glm::vec2 axes) const;
  /// The inverse: the axes that walk along a world direction (its horizontal part) at full speed.
  glm::vec2 axes_towards(glm::vec3 direction) const;

  /// Horizontal speed asked for in the last step (for animation).
  float current_speed() const { return speed_; }

  void awake() override;
  void fixed_update() override;
  void on_disable() override;

 private:
  float heading() const;
  float speed_ = 0;
};

}  // namespace engine
