/*
 * Carries the flight levels from placing the craft to the reload after landing. A contact is
 * sorted by this object's name: the water leads to Fail, any other name completes the stage. The
 * gate and landing sequences start through NextProceed and NextProceed2; next() switches the
 * driving camera off, and Next2() switches it on again before the city reloads.
 */
#include "game/missions/PlanLevel.h"

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/follow_camera.h"
#include "engine/packages/vehicle_manager.h"
#include "game/missions/MissionControl.h"
#include "game/shared/keys.h"

namespace {
engine::FollowCamera& craft_follow() { return MissionControl::get().CraftFollowCamera(); }
}  // namespace

void PlanLevel::register_operations(engine::Operations<PlanLevel>& ops) {
  ops.add("NextProceed", &PlanLevel::NextProceed);
  ops.add("NextProceed2", &PlanLevel::NextProceed2);
  ops.add("next", &PlanLevel::next);
  ops.add("Next2", &PlanLevel::Next2);
  ops.add("Fail", &PlanLevel::Fail);
}

void PlanLevel::on_enable() {
  ins = engine::Ref<PlanLevel>(this);
  MissionControl& host = MissionControl::get();
  if (ChangePosition) {
    engine::Object& craft = host.FlownCraft();
    engine::Object& start = *engine::at(Position, 0);
    craft.set_position(start.position());
    // The quaternion's own x, y, z are read as angles: the start point's heading does not carry over.
    const glm::quat q = start.local_rotation();
    // A start point turned 90 degrees about y has a q.y of about 0.707, so with AddFectore 180 the
    // craft gets a yaw of 180.7, not 270.
    craft.set_euler_angles({q.x, q.y + AddFectore, q.z});
  }
  if (ShowMsg) host.ShowObjective(objective);
}

void PlanLevel::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() != "Player") return;
  MissionControl& host = MissionControl::get();
  if (object().name() != "WaterPlane") {
    TriggerObject->set_active(false);
    get_component<engine::BoxCollider>()->set_enabled(false);  // the stage fires once
    engine::input().set_axis("Vertical", -1);
    craft_follow().set_move_speed(1);
    host.CompletedMission();
    return;
  }
  // The water stays armed: every splash fails again.
  engine::VehicleManager& vm = engine::vehicle_manager();
  // A missing camera does not stop the failure, and one without a live target is left as it is.
  if (engine::ChaseCamera* cam = vm.active_player_camera().try_get(); cam && cam->target.alive()) cam->set_enabled(false);
  get_component<engine::AudioSource>()->play_one_shot(SoundClicp);
  engine::input().set_axis("Vertical", -1);
  craft_follow().set_move_speed(0);  // the camera stays where the craft went down
  host.HideCraftControls();
  // Each splash starts a wait of its own: two splashes one second apart call Failed at 2 s and 3
  // s.
  start_routine(Fail());
}

bool PlanLevel::MarkerReached(CarComponents& plane, engine::Object& marker) {
  // Other markers are left untouched and answered with false.
  if (marker.tag() != "PlanPark") return false;
  marker.set_active(false);
  plane.get_component<engine::Rigidbody>()->set_kinematic(true);
  // A craft that parks has no car of the package to stop; the rest of the parking goes on.
  if (engine::CarController* active = engine::vehicle_manager().active_player_vehicle().try_get()) {
    active->stop_engine();
    active->can_control = false;
  }
  plane.Parkobj->set_active(true);
  // Comes last, because the player is handed another vehicle here and the stop above is for the
  // one active at parking.
  MissionControl::get().RegisterNewCar(CarSpot, 8);
  return true;
}

void PlanLevel::NextProceed() { start_routine(next()); }

void PlanLevel::NextProceed2() { start_routine(Next2()); }

engine::Routine PlanLevel::next() {
  Anima->set_bool("gateopen", true);
  MissionControl::get().ShowDrivingControls(false);
  co_await engine::wait_seconds(2);
  // Fetched again after the wait, so no reference to the controller is held across it.
  MissionControl& host = MissionControl::get();
  host.ShowDrivingControls(true);
  engine::vehicle_manager().active_player_vehicle()->rigidbody()->set_kinematic(false);
  host.DrivingCamera().set_enabled(false);
  stop_all_routines();  // a landing started meanwhile on this copy ends here too
}

engine::Routine PlanLevel::Next2() {
  Anima->set_bool("Back", true);
  co_await engine::wait_seconds(2);
  engine::CarController& car = *engine::vehicle_manager().active_player_vehicle();
  car.stop_engine();
  car.can_control = false;
  MissionControl::get().PutAwayMissionCar();
  Anima->set_bool("fly", true);
  co_await engine::wait_seconds(2);
  MissionControl& again = MissionControl::get();
  again.DrivingCamera().set_enabled(true);
  // Saved before the reload is asked for; the Next2 called below is the controller's, not this
  // routine again.
  engine::prefs().set_int(keys::Car(4), 1);
  again.Next2();
}

engine::Routine PlanLevel::Fail() {
  co_await engine::wait_seconds(2);
  MissionControl::get().Failed();
}
