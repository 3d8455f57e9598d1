#pragma once
// A camera rig that eases after a target (the craft): its position closes on the target's at the
// move speed, its heading on the target's at the turn speed. Move speed 0 leaves it standing.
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

  void set_move_speed(float s) { move_speed = s; }
  void set_target(Ref<Object> t) { target = t; }

  void late_update() override;
};

}  // namespace engine
