#include "game/missions/BusLevel.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/spline_walker.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/missions/MissionControl.h"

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

bool BusLevel::MarkerReached(CarComponents& vehicle, engine::Object& marker) {
  const std::string& tag = marker.tag();
  if (tag == "BusPick") {
    marker.get_component<engine::BoxCollider>()->set_enabled(false);
    marker.get_component<engine::Renderer>()->set_enabled(false);
    vehicle.get_component<engine::Rigidbody>()->set_kinematic(true);
    // Placed on the stop exactly, whatever its speed; frozen until the boarding lets it go.
    bus().set_position(marker.position());
    bus().set_rotation(marker.rotation());
    NextProceed();
    return true;
  }
  if (tag == "BusDrop1" || tag == "BusDrop2") {
    const std::size_t k = tag == "BusDrop1" ? 0 : 1;
    marker.get_component<engine::BoxCollider>()->set_enabled(false);  // its renderer stays on
    vehicle.get_component<engine::Rigidbody>()->set_kinematic(true);
    walker_of(engine::at(animator, k)).set_path(engine::at(vehicle.dropPaths, k));
    MissionControl::get().CutAway();
    vehicle.dropView->set_active(true);  // the drop-off hides it again at its end
    start_routine(BusDrop1(int(k)));
    return true;
  }
  return false;
}

void BusLevel::NextProceed() {
  MissionControl::get().CutAway();
  Camera2->set_active(true);
  start_routine(BuslevelProcedd());
  pick = false;
  drop1 = true;
}

engine::Routine BusLevel::BuslevelProcedd() {
  engine::at(Stops, 0)->set_active(false);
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
  MissionControl& host = MissionControl::get();
  Camera2->set_active(false);
  host.CutBack();
  engine::vehicle_manager().active_player_vehicle()->rigidbody()->set_kinematic(false);
  engine::at(Stops, 1)->set_active(true);
  stop_all_routines();
}

engine::Routine BusLevel::BusDrop1(int num) {
  engine::at(Stops, 1)->set_active(false);
  engine::log_info("Is this working??");
  std::size_t n = num < 0 ? std::size_t(-1) : std::size_t(num);
  engine::Object& passenger = engine::at(animator, n)->object();
  passenger.set_active(true);
  engine::SplineWalker& walker = walker_of(engine::at(animator, n));
  walker.reset_to_start();
  walker.start_moving();
  co_await engine::wait_seconds(0.1);
  engine::at(animator, n)->object().set_active(true);
  co_await engine::wait_seconds(0.1);
  engine::at(animator, n)->set_bool("walk", true);
  co_await engine::wait_seconds(4);
  engine::at(Stops, 2)->set_active(true);
  engine::vehicle_manager().active_player_vehicle()->rigidbody()->set_kinematic(false);
  bus().get_component<CarComponents>()->dropView->set_active(false);
  MissionControl& host = MissionControl::get();
  host.CutBack();
  engine::at(animator, n)->object().set_active(false);
  if (num == 1) {
    engine::at(Stops, 2)->set_active(false);
    host.CompletedMission();
  }
}

void BusLevel::proceed2(int vle) { start_routine(BusDrop1(vle)); }

void BusLevel::Proceedthree() {}
