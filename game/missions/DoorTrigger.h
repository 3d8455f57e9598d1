#pragma once
// A door that opens by an animator trigger whenever the player is near it or drives into its
// trigger; the animator closes it again by itself.
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"

class DoorTrigger : public engine::Behaviour<DoorTrigger> {
 public:
  engine::Ref<engine::Animator> doorAnimator;
  std::string openTriggerName = "Open";
  float triggerDistance = 2;  // world units; at this distance or nearer the door opens

  void update() override;
  void on_trigger_enter(engine::Collider& other) override;

  void OpenDoor();

  static void register_operations(engine::Operations<DoorTrigger>& ops);
};
