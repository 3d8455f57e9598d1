/*
 * Reacts to mission markers by the tag of the trigger the vehicle enters. Each branch first
 * disables the marker or its collider, then plays a sound, freezes the vehicle or hands over to
 * BusLevel or GameControl. For the bus stops it only prepares the scene; the BusLevel routines
 * release the bus again.
 */
#include "game/missions/CarComponents.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/spline_walker.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/gameplay/GameControl.h"
#include "game/missions/BusLevel.h"

void CarComponents::start() { Instance = engine::Ref<CarComponents>(this); }

void CarComponents::on_trigger_enter(engine::Collider& other) {
  engine::Object& marker = other.object();
  const std::string& tag = marker.tag();
  engine::Object& vehicle_root = object().root();
  // The marker vanishes and cannot trigger again, but its object stays active.
  auto switch_off = [&marker] {
    marker.get_component<engine::Renderer>()->set_enabled(false);
    marker.get_component<engine::BoxCollider>()->set_enabled(false);
  };

  if (tag == "PickUp") {
    switch_off();
    pick->play();
  } else if (tag == "Drop") {
    switch_off();
  } else if (tag == "BusPick") {
    marker.get_component<engine::BoxCollider>()->set_enabled(false);
    marker.get_component<engine::Renderer>()->set_enabled(false);
    // Frozen before it is moved, so physics does not push the bus off the marker's pose during the
    // boarding.
    get_component<engine::Rigidbody>()->set_kinematic(true);
    engine::Object& bus = engine::vehicle_manager().active_player_vehicle()->object();
    bus.set_position(marker.position());
    bus.set_rotation(marker.rotation());
    BusLevel::ins->NextProceed();
  } else if (tag == "BusDrop1" || tag == "BusDrop2") {
    // k is both the passenger number and the choice of objects: BusDrop1 gives passenger 0, level
    // child 5 and the path on vehicle child 0; BusDrop2 gives 1, 6 and 2.
    int k = tag == "BusDrop1" ? 0 : 1;
    marker.get_component<engine::BoxCollider>()->set_enabled(false);
    get_component<engine::Rigidbody>()->set_kinematic(true);
    engine::Object& level_root = marker.root();
    engine::SplineWalker& walker = *level_root.child(k == 0 ? 5 : 6).get_component<engine::SplineWalker>();
    walker.set_path(vehicle_root.child(k == 0 ? 0 : 2).get_component<engine::PathContainer>());
    GameControl& gc = *GameControl::manager;
    gc.Motr_camera->set_active(false);
    gc.motr_canvas->set_active(false);
    vehicle_root.child(1).set_active(true);
    BusLevel& level = *BusLevel::ins;
    // Started on the level, so the routine belongs to BusLevel and not to this vehicle component.
    level.start_routine(level.BusDrop1(k));
  } else if (tag == "PlanPark") {
    marker.set_active(false);
    get_component<engine::Rigidbody>()->set_kinematic(true);
    // A craft that parks has no car of the package to stop; the rest of the parking goes on.
    if (engine::CarController* active = engine::vehicle_manager().active_player_vehicle().try_get()) {
      active->stop_engine();
      active->can_control = false;
    }
    Parkobj->set_active(true);
    GameControl::manager->RegisterNewCar(engine::Ref<engine::Object>(marker.child(0)), 8);
  } else if (tag == "JeepPark") {
    marker.set_active(false);
    pick->play();
    ++count;
    // Both conditions must hold: reaching "Final" as the third marker gives count 3 and does not
    // complete the mission, as the fourth it does.
    if (count >= 4 && marker.name() == "Final") GameControl::manager->CompletedMission();
  }
}
