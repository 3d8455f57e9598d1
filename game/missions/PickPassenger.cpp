/*
 * Plays a passenger stop as one contact followed by one timed routine. The contact freezes the
 * vehicle at Position[0], sends the passenger's walker along a path that belongs to the vehicle,
 * and starts ProceedNext or DropPassenger according to pick. The routine then steps animation and
 * camera by fixed waits and frees the vehicle near its end, so a routine cut short leaves the
 * vehicle held.
 */
#include "game/missions/PickPassenger.h"

#include "engine/audio.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/minimap.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/missions/CarComponents.h"
#include "game/missions/MissionControl.h"

namespace {
// Looked up at each use, because the routines wait for seconds and then act on the vehicle that is
// active at that moment.
engine::CarController& vehicle() { return *engine::vehicle_manager().active_player_vehicle(); }
engine::ChaseCamera& view() { return *engine::vehicle_manager().active_player_camera(); }
engine::ChaseCamera& driving_camera() { return MissionControl::get().DrivingCamera(); }
engine::SplineWalker& walker_of(const engine::Ref<engine::Object>& passenger) {
  return *passenger->get_component<engine::SplineWalker>();
}
}  // namespace

void PickPassenger::register_operations(engine::Operations<PickPassenger>& ops) {
  ops.add("ProceedNext", &PickPassenger::ProceedNext);
  ops.add("DropPassenger", &PickPassenger::DropPassenger);
}

void PickPassenger::on_trigger_enter(engine::Collider& other) {
  engine::Object& entering = other.object();
  obj = engine::Ref<engine::Object>(entering);
  if (entering.tag() != "Player") return;

  if (object().tag() == "Finish") {
    Marker->set_active(false);
    engine::CarController& car = vehicle();
    car.rigidbody()->set_kinematic(true);
    engine::Object& hold = *engine::at(Position, 0);
    car.object().set_position(hold.position());
    car.object().set_rotation(hold.rotation());
    // The way into the vehicle hangs under the vehicle itself.
    engine::SplineWalker& walker = walker_of(Passenger);
    // The path goes in before the walker is enabled; at a drop-off DropPassenger replaces it with
    // getOutPath one second later.
    walker.set_path(entering.root().get_component<CarComponents>()->getInPath);
    walker.set_enabled(true);
    if (pick) {
      start_routine(ProceedNext());
      pick = false;
    } else {
      start_routine(DropPassenger());
    }
    get_component<engine::BoxCollider>()->set_enabled(false);  // each stop serves once
    // A stop that has served is no longer a place to go: it leaves the minimap.
    if (auto item = get_component<engine::MinimapItem>(); !item.empty()) item->set_enabled(false);
  } else if (object().name() == "NextPick") {
    MissionControl::get().Next2();
  }
}

engine::Routine PickPassenger::ProceedNext() {
  DropPoint->set_active(true);
  Anim->set_bool("walk", true);
  // Counted from the start: walking until 2 s, the "open" step under the top view until 5 s, then
  // seated, with the vehicle free at 5.1 s.
  co_await engine::wait_seconds(2);
  Anim->set_bool("open", true);
  get_component<engine::AudioSource>()->play();
  view().change_to_top();
  co_await engine::wait_seconds(3);
  Anim->set_bool("sit", true);
  view().change_to_tps();
  // Orbit stays off for the 0.1 s after the view leaves the top, and comes back once the vehicle
  // is released.
  driving_camera().orbit = false;
  co_await engine::wait_seconds(0.1);
  engine::at(Position, 0)->set_active(false);
  Passenger->set_active(false);
  vehicle().rigidbody()->set_kinematic(false);
  driving_camera().orbit = true;
  if (!PickedObjective.empty()) MissionControl::get().ShowObjective(PickedObjective);
  stop_all_routines();
}

engine::Routine PickPassenger::DropPassenger() {
  view().change_to_top();
  Passenger->set_active(true);
  // Delivered, the passenger is no one to look for on the map any more.
  if (auto item = Passenger->get_component<engine::MinimapItem>(); !item.empty()) item->set_enabled(false);
  Anim->set_bool("getout", true);
  co_await engine::wait_seconds(1);
  Anim->set_bool("walk", true);
  view().change_to_tps();
  engine::SplineWalker& walker = walker_of(Passenger);
  walker.set_path(obj->root().get_component<CarComponents>()->getOutPath);
  // The walker was already enabled on the way in, so it is put back to the start once the new path
  // is set.
  walker.reset_to_start();
  walker.start_moving();
  co_await engine::wait_seconds(4.5);
  Anim->set_bool("walk", false);
  Anim->set_bool("idle", true);
  vehicle().rigidbody()->set_kinematic(false);
  driving_camera().orbit = true;
  // Other stops show Position[1] only after CompletedMission, so a drop-off stop needs two entries
  // in Position either way.
  if (Businesman) engine::at(Position, 1)->set_active(true);
  MissionControl& host = MissionControl::get();
  host.ShowObjective(Objective);
  host.Heli2ndcall();
  engine::at(Position, 0)->set_active(false);
  host.CompletedMission();
  engine::at(Position, 1)->set_active(true);
  stop_all_routines();
}
