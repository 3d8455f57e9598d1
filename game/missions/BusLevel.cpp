/*
 * Plays the bus stops as timed routines that CarComponents triggers through ins when the bus
 * touches a marker. NextProceed hides the driving camera and controls and starts the boarding;
 * BusDrop1 plays one drop-off. Both rely on the caller having made the bus kinematic, and both
 * release it and bring the camera and controls back at the end. Children 0, 1 and 2 of the level
 * object are switched on and off in turn as the stops are worked through.
 */
#include "game/missions/BusLevel.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/spline_walker.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/gameplay/GameControl.h"

namespace {
engine::SplineWalker& walker_of(const engine::Ref<engine::Animator>& passenger) {
  return *passenger->object().get_component<engine::SplineWalker>();
}
engine::Object& bus() { return engine::vehicle_manager().active_player_vehicle()->object(); }
}  // namespace

void BusLevel::register_operations(engine::Operations<BusLevel>& ops) {
  ops.add("NextProceed", &BusLevel::NextProceed);
  ops.add("BuslevelProcedd", &BusLevel::BuslevelProcedd);
  ops.add("BusDrop1", &BusLevel::BusDrop1);
  ops.add("proceed2", &BusLevel::proceed2);
  ops.add("Proceedthree", &BusLevel::Proceedthree);
}

void BusLevel::on_enable() {
  ins = engine::Ref<BusLevel>(this);
  if (ChangePosition) {
    engine::Object& start = *BusPosition;
    bus().set_position(start.position());
    bus().set_rotation(start.rotation());
  }
}

void BusLevel::NextProceed() {
  GameControl& gc = *GameControl::manager;
  gc.Motr_camera->set_active(false);
  gc.motr_canvas->set_active(false);
  Camera2->set_active(true);
  start_routine(BuslevelProcedd());
  pick = false;
  drop1 = true;
}

engine::Routine BusLevel::BuslevelProcedd() {
  object().child(0).set_active(false);
  // All three passengers follow their paths, but only the first two are switched between walking
  // and idling. With the waits added up, the boarding lasts about 14.4 s.
  for (int i = 0; i < 3; ++i) walker_of(engine::at(animator, std::size_t(i))).set_enabled(true);
  co_await engine::wait_seconds(0.1);
  for (int i = 0; i < 2; ++i) engine::at(animator, std::size_t(i))->set_bool("walk", true);
  co_await engine::wait_seconds(14);
  for (int i = 0; i < 2; ++i) engine::at(animator, std::size_t(i))->set_bool("walk", false);
  for (int i = 0; i < 2; ++i) engine::at(animator, std::size_t(i))->set_bool("idle", true);
  co_await engine::wait_seconds(0.2);
  for (int i = 0; i < 3; ++i) engine::at(animator, std::size_t(i))->object().set_active(false);
  for (int i = 0; i < 3; ++i) walker_of(engine::at(animator, std::size_t(i))).set_enabled(false);
  co_await engine::wait_seconds(0.1);
  GameControl& gc = *GameControl::manager;
  Camera2->set_active(false);
  gc.Motr_camera->set_active(true);
  gc.motr_canvas->set_active(true);
  // Undoes the freeze CarComponents applied at the stop; without it the bus could not drive on.
  engine::vehicle_manager().active_player_vehicle()->rigidbody()->set_kinematic(false);
  object().child(1).set_active(true);
  // Ends every routine of this component, so it has to stay the last step.
  stop_all_routines();
}

engine::Routine BusLevel::BusDrop1(int num) {
  object().child(1).set_active(false);
  engine::log_info("Is this working??");
  // A negative number becomes the largest size_t, far past the end of the list, rather than a
  // small wrong index.
  std::size_t n = num < 0 ? std::size_t(-1) : std::size_t(num);
  engine::Object& passenger = engine::at(animator, n)->object();
  // Boarding left the passengers inactive, so this one is shown again before its walker goes back
  // to the start of its path.
  passenger.set_active(true);
  engine::SplineWalker& walker = walker_of(engine::at(animator, n));
  walker.reset_to_start();
  walker.start_moving();
  co_await engine::wait_seconds(0.1);
  engine::at(animator, n)->object().set_active(true);
  co_await engine::wait_seconds(0.1);
  engine::at(animator, n)->set_bool("walk", true);
  co_await engine::wait_seconds(4);
  object().child(2).set_active(true);
  engine::vehicle_manager().active_player_vehicle()->rigidbody()->set_kinematic(false);
  // The counterpart of CarComponents switching on child 1 of the vehicle root at the drop stop.
  bus().child(1).set_active(false);
  GameControl& gc = *GameControl::manager;
  gc.motr_canvas->set_active(true);
  gc.Motr_camera->set_active(true);
  engine::at(animator, n)->object().set_active(false);
  // Passenger 1 is the last drop: child 2, switched on just above, goes off again and the mission
  // ends. After passenger 0 it stays on.
  if (num == 1) {
    object().child(2).set_active(false);
    gc.CompletedMission();
  }
}

void BusLevel::proceed2(int vle) { start_routine(BusDrop1(vle)); }

void BusLevel::Proceedthree() {}
