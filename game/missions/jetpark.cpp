/*
 * Turns the mover's touches of tagged zones into level sequences: the zone is hidden, the body
 * frozen or slowed, then the flight level told.
 */
#include "game/missions/jetpark.h"

#include "game/missions/PlanLevel.h"

void jetpark::on_trigger_enter(engine::Collider& other) {
  engine::Object& zone = other.object();
  if (zone.tag() == "Drop") {
    zone.set_active(false);  // each zone acts once
    get_component<engine::Rigidbody>()->set_kinematic(true);
    PlanLevel::ins->NextProceed();
  } else if (zone.tag() == "Land") {
    zone.set_active(false);
    get_component<engine::Rigidbody>()->set_drag(100);
    PlanLevel::ins->NextProceed2();
  }
}
