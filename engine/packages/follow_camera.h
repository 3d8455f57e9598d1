#pragma once
// A camera rig that eases after a target (the craft): its position closes on the target's at the
// move speed, its heading on the target's at the turn speed. Move speed 0 leaves it standing.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class Object;

class FollowCamera : public Behaviour<FollowCamera> {
 public:
  Ref<Object> target;
  float move_speed = 3;
  float turn_speed = 1;
  /// With no live target, follow the object tagged "Player".
  bool auto_target_player = true;
  /// The rig's camera (a child, set back from the rig) comes in in front of whatever solid stands
  /// between it and the target, looking at this point above the target.
  bool keep_view_clear = true;
  float look_height = 1.2f;
  std::uint32_t blocking_trigger_layers = 0;  ///< triggers on these layers block the view too

  void set_move_speed(float s) { move_speed = s; }
  void set_target(Ref<Object> t) { target = t; }

  void late_update() override;

 private:
  bool has_view_ = false;
  glm::vec3 view_offset_{0};  ///< the camera child's own place in the rig
};

}  // namespace engine
