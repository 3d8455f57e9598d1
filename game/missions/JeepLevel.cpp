#include "game/missions/JeepLevel.h"

#include "engine/physics.h"
#include "game/missions/MissionControl.h"
#include "game/missions/stunt_course.h"

void JeepLevel::register_operations(engine::Operations<JeepLevel>& ops) {
  ops.add("ResetDrag", &JeepLevel::ResetDrag);
  ops.add("Nextcall", &JeepLevel::Nextcall);
}

void JeepLevel::on_enable() {
  if (ChangePosition) stunt::place_at_start(Position);
}

void JeepLevel::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() != stunt::player_tag) return;
  if (object().name() == root_name) {
    get_component<engine::BoxCollider>()->set_enabled(false);  // the finish fires once
    MissionControl::get().CompletedMission();
    // Ends with the level: taking the popup's button first destroys it, and nothing reloads.
    invoke("Nextcall", popup_seconds);
  } else if (object().name() == stunt::fail_zone_name) {
    stunt::touch_fail_zone(*this, Chances, Position);
  }
}

bool JeepLevel::MarkerReached(CarComponents& jeep, engine::Object& marker) {
  if (marker.tag() != "JeepPark") return false;
  marker.set_active(false);
  jeep.pick->play();
  // Counted on the jeep itself: a new get-in is a new jeep, counting from zero.
  ++jeep.count;
  if (jeep.count >= 4 && marker.name() == "Final") MissionControl::get().CompletedMission();
  return true;
}

void JeepLevel::ResetDrag() { stunt::player_body().set_drag(stunt::free_drag); }

void JeepLevel::Nextcall() {
  stunt::player_body().set_drag(stunt::free_drag);
  MissionControl::get().Next2();
}
