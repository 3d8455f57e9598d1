/*
 * Fires the door's open trigger from two independent sources, a distance test each frame and the
 * collider's enter event, which both end in OpenDoor.
 */
#include "game/missions/DoorTrigger.h"

#include <glm/glm.hpp>

#include "engine/physics.h"

void DoorTrigger::register_operations(engine::Operations<DoorTrigger>& ops) {
  ops.add("OpenDoor", &DoorTrigger::OpenDoor);
}

void DoorTrigger::update() {
  engine::Object* player = world().find_with_tag("Player").try_get();
  if (!player) return;
  // Set again every frame in range; the animator uses it up.
  if (glm::distance(object().position(), player->position()) <= triggerDistance) OpenDoor();
}

void DoorTrigger::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() == "Player") OpenDoor();
}

void DoorTrigger::OpenDoor() {
  // Without an animator the warning is logged on each call, which means once a frame while the
  // player is in range.
  if (!doorAnimator.alive()) {
    engine::log_warning("Animator is not assigned.");
    return;
  }
  doorAnimator->set_trigger(openTriggerName);
}
