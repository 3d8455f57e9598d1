#include "game/missions/CarStunt.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/missions/MissionControl.h"
#include "game/missions/stunt_course.h"

void CarStunt::register_operations(engine::Operations<CarStunt>& ops) {
  ops.add("ResetDrag", &CarStunt::ResetDrag);
  ops.add("Nextcall", &CarStunt::Nextcall);
}

void CarStunt::on_enable() {
  if (ChangePosition) stunt::place_at_start(Position);
}

void CarStunt::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() != stunt::player_tag) return;
  // The match is exact, "(Clone)" included, so a root under another name does not act as the
  // finish.
  if (object().name() == root_name) {
    get_component<engine::BoxCollider>()->set_enabled(false);  // the finish fires once
    start_routine(Nextcall());
  } else if (object().name() == stunt::fail_zone_name) {
    stunt::touch_fail_zone(*this, Chances, Position);
  }
}

void CarStunt::ResetDrag() { stunt::player_body().set_drag(stunt::free_drag); }

engine::Routine CarStunt::Nextcall() {
  co_await engine::wait_seconds(3);
  engine::vehicle_manager().active_player_vehicle()->set_enabled(false);  // it rolls on without input
  MissionControl& host = MissionControl::get();
  host.CutAway();
  host.SpawnParashot();
  co_await engine::wait_seconds(7);
  host.CompletedMission();
  host.Next2();  // the reload waits for the end of the frame, so the parachute still goes
  host.SpawnParashotDestroy();
}
