/*
 * Switches one vehicle between driving and flying by trading which controller is enabled and what
 * the shared rigidbody weighs. start() caches the vehicle's parts that the later steps use. A
 * take-off pad starts its routine at the contact; a landing pad only cuts the flight's push and
 * arms the helicopter controller, whose touchdown call, Heli2ndfunc, starts the landing routine.
 * The flag pick carries that choice from the contact to the routine.
 */
#include "game/missions/Fly.h"

#include "engine/audio.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/mobile_controls.h"
#include "engine/packages/vehicle_manager.h"
#include "game/gameplay/FanRotate.h"
#include "game/missions/MissionControl.h"
#include "game/gameplay/HeliRotorController.h"
#include "game/gameplay/HelicopterController.h"

namespace {
FanRotate& idle_spin(NewHelicopter::HelicopterController& heli) {
  return *heli.MainRotorController->object().get_component<FanRotate>();
}
}  // namespace

void Fly::register_operations(engine::Operations<Fly>& ops) {
  ops.add("Helifunction", &Fly::Helifunction);
  ops.add("Heli2ndfunc", &Fly::Heli2ndfunc);
  ops.add("Helicalled", &Fly::Helicalled);
}

void Fly::start() {
  ins = engine::Ref<Fly>(this);
  obj = engine::vehicle_manager().active_player_vehicle();
  regidbody = obj->object().get_component<engine::Rigidbody>();
  Heliobj = obj->object().get_component<NewHelicopter::HelicopterController>();
}

void Fly::on_trigger_enter(engine::Collider& other) {
  if (other.object().tag() != "Player") return;
  get_component<engine::BoxCollider>()->set_enabled(false);  // each pad acts once
  Otherobj = engine::Ref<engine::Object>(other.object());
  MissionControl& host = MissionControl::get();
  engine::CarController& car = *obj;
  engine::Rigidbody& body = *regidbody;
  if (pick) {
    engine::vehicle_manager().last_pedal_button()->release();
    car.engine_running = false;
    body.set_velocity(glm::vec3(0));
    body.set_kinematic(true);
    car.can_control = false;
    host.ShowDrivingControls(false);
    host.ShowHeliControls(true);
    pick = false;
    start_routine(Helifunction());  // pick is clear now: the take-off steps
    return;
  }
  NewHelicopter::HelicopterController& heli = *Heliobj;
  car.engine_running = false;
  engine::Rigidbody& car_body = *car.rigidbody();
  car_body.set_angular_velocity(glm::vec3(0));
  car_body.set_velocity(glm::vec3(0));
  heli.ForwardForce = 0;
  car.speed = 0;
  heli.TurnForce = 0;
  heli.Forward = false;
  NewHelicopter::HelicopterController::Once = true;  // arms the touchdown call
  // These replace the 10, 1 and 4 that TakeOff sets for flight: 140 times the mass and a hundredth
  // of the drag.
  body.set_mass(1400);
  body.set_drag(0.01f);
  body.set_angular_drag(0.5f);
  heli.SubRotorController->set_enabled(false);
  host.ShowHeliControls(false);
  // This pad's box is off by now, so the flag serves the next Helifunction call, which must choose
  // Landing.
  pick = true;
}

engine::Routine Fly::Helifunction() {
  // Not a coroutine itself: pick is read during the call, so it must hold its final value before
  // Helifunction() is handed to start_routine.
  if (pick) return Landing();
  return TakeOff();
}

engine::Routine Fly::Landing() {
  engine::CarController& car = *obj;
  engine::Rigidbody& body = *regidbody;
  car.engine_running = false;
  body.set_velocity(glm::vec3(0));
  body.set_kinematic(true);
  // Counted from the start: at 1 s the flight script stops and the idle spin takes over, at 3 s
  // the body is free and the car has engine and control, at 4 s its script and its buttons return.
  co_await engine::wait_seconds(1);
  NewHelicopter::HelicopterController& heli = *Heliobj;
  heli.set_enabled(false);
  idle_spin(heli).set_enabled(true);
  heli.MainRotorController->set_enabled(false);
  co_await engine::wait_seconds(2);
  regidbody->set_kinematic(false);
  obj->engine_running = true;
  obj->can_control = true;
  co_await engine::wait_seconds(1);
  obj->set_enabled(true);
  MissionControl::get().ShowDrivingControls(true);
  set_enabled(false);
  stop_all_routines();
}

engine::Routine Fly::TakeOff() {
  regidbody->set_kinematic(true);
  co_await engine::wait_seconds(1);
  engine::Object& root = Otherobj->root();
  // Two units up in the root's local space, from y 0.5 to 2.5 for example, while the body is still
  // kinematic.
  root.set_local_position(root.local_position() + glm::vec3(0, 2, 0));
  regidbody->set_kinematic(false);
  obj->set_enabled(false);
  co_await engine::wait_seconds(0.1);
  engine::Rigidbody& body = *regidbody;
  body.set_kinematic(false);
  Otherobj->root().get_component<engine::AudioSource>()->set_enabled(true);
  NewHelicopter::HelicopterController& heli = *Heliobj;
  heli.set_enabled(true);
  heli.Forward = true;
  heli.TurnForce = 5;
  heli.ForwardForce = 10;
  heli.MainRotorController->set_enabled(true);
  heli.SubRotorController->set_enabled(true);
  idle_spin(heli).set_enabled(false);
  heli.IsOnGround = false;
  engine::Object* parent = Otherobj->parent();
  // The entering collider must sit below another object, because the capsule enabled for flight is
  // on its parent.
  if (!parent) throw engine::MissingReference("the vehicle's \"Player\" collider has no parent");
  parent->get_component<engine::CapsuleCollider>()->set_enabled(true);
  body.set_mass(10);
  body.set_drag(1);
  body.set_angular_drag(4);
}

void Fly::Heli2ndfunc() {
  NewHelicopter::HelicopterController::Once = false;  // no second call
  start_routine(Helifunction());
  engine::log_info("is working here??");
}

void Fly::Helicalled() {
  NewHelicopter::HelicopterController& heli = *Heliobj;
  regidbody->set_kinematic(false);
  idle_spin(heli).set_enabled(true);
  heli.MainRotorController->set_enabled(false);
  regidbody->set_drag(0.01f);
  heli.set_enabled(false);
  // A later Helifunction call now takes the landing steps; the mass and the car controller stay as
  // they were.
  pick = true;
}
