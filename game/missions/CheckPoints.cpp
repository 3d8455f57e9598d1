/*
 * Plays a sound and hides the ring whenever a trigger tagged "ring" is entered.
 */
#include "game/missions/CheckPoints.h"

#include "engine/physics.h"
#include "engine/rendering.h"

void CheckPoints::on_trigger_enter(engine::Collider& other) {
  engine::Object& ring = other.object();
  if (ring.tag() != "ring") return;
  get_component<engine::AudioSource>()->play_one_shot(_Audio);  // one-shots may overlap
  // Only the drawing stops; the collider stays on, so another pass sounds again.
  ring.get_component<engine::Renderer>()->set_enabled(false);
}
