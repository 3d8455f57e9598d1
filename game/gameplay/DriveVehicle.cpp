/*
 * Walks the character into a vehicle and out again with a state machine that is advanced once per
 * frame. The trigger callbacks choose the vehicle, copy its door, handle and seat references and
 * raise gettingOnCar; while that flag holds, update() runs Step. Step uses the animator's
 * normalized time as its clock, so each state ends when its clip has played far enough. The
 * machine rests in Sit while GameControl::driving is true and goes on once driving is false and
 * the flag is raised again. BackOnFoot leaves the sequence from whatever state it is in.
 */
#include "game/gameplay/DriveVehicle.h"

#include "engine/audio.h"
#include "engine/packages/character_controller.h"
#include "game/gameplay/GameControl.h"
#include "game/missions/CarComponents.h"
#include "game/shared/keys.h"
#include "game/shared/motion.h"
#include "game/shared/vehicle_numbers.h"

namespace {
// Door targets, as local Euler angles.
constexpr glm::vec3 door_open{0, 45, 0};
constexpr glm::vec3 door_open_flipped{0, 0, -45};
constexpr glm::vec3 door_shut{0, 0, 0};

const char* status_name(PlayerCarStatus s) {
  switch (s) {
    case PlayerCarStatus::Idle: return "Idle";
    case PlayerCarStatus::OpenDoor: return "OpenDoor";
    case PlayerCarStatus::inCar: return "inCar";
    case PlayerCarStatus::RollDoor: return "RollDoor";
    case PlayerCarStatus::Sit: return "Sit";
    case PlayerCarStatus::OutCar: return "OutCar";
    case PlayerCarStatus::CloseDoor: return "CloseDoor";
  }
  return "?";
}
}  // namespace

void DriveVehicle::register_operations(engine::Operations<DriveVehicle>& ops) {
  ops.add("ComponentsStatus", &DriveVehicle::ComponentsStatus);
  ops.add("GetOut", &DriveVehicle::GetOut);
  ops.add("BackOnFoot", &DriveVehicle::BackOnFoot);
}

void DriveVehicle::start() {
  m_Animator = get_component<engine::Animator>();
  ins = engine::Ref<DriveVehicle>(this);
}

void DriveVehicle::update() {
  // Clearing the flag pauses the machine without losing playerCarStatus, so raising it again goes
  // on from the same state.
  if (gettingOnCar) Step();
}

void DriveVehicle::on_trigger_exit(engine::Collider&) {
  GameControl::manager->getInVehicle->set_active(false);
  GameControl::manager->getInVehicleAd->set_active(false);
}

// Called on trigger enter and on every stay. The first calls offer a button; once
// GameControl::GetInVehicle has set driving, a later stay call for the same handle starts the walk
// to the door.
void DriveVehicle::HandleCheck(engine::Collider& other) {
  engine::Object& handle = other.object();
  if (handle.tag() == "HandleTraffic") {
    engine::Object* parent = handle.parent();
    if (!parent) throw engine::MissingReference("the traffic handle \"" + handle.name() + "\" has no parent");
    container = parent->get_component<CarComponents>()->index;
    GameControl::manager->getInVehicle->set_active(true);
  }
  if (handle.tag() == "HandleTrigger") {
    engine::Ref<CarComponents> vehicle = handle.root().get_component<CarComponents>();
    int number = vehicle->index;
    // GameControl::GetInVehicle reads this number to know which vehicle was meant, so it is
    // written for locked vehicles too.
    container = number;
    if (vehicles::is_unlocked(number, engine::prefs().get_int(keys::Car(number))))
      GameControl::manager->getInVehicle->set_active(true);
    else
      GameControl::manager->getInVehicleAd->set_active(true);
    if (GameControl::driving.get() && vehicle.alive()) {
      carComponents = vehicle;
      engine::log_info("name of obj_" + vehicle->object().name());
      door = vehicle->door;
      handleTrigger = vehicle->handleTrigger;
      handleTrigger->set_active(false);  // no further checks fire for it
      sitPoint = vehicle->sitPoint;
      gettingOnCar = true;
      GameControl::manager->getInVehicle->set_active(false);
    }
  }
}

void DriveVehicle::ComponentsStatus(bool on) {
  characterComponents.MyPlayer->get_component<engine::ThirdPersonController>()->set_enabled(on);
  // Kinematic is the inverse of on: with the controller off, Step sets the pose itself and physics
  // must not pull the body away.
  characterComponents.myRigidbody->set_kinematic(!on);
  characterComponents.myCollider->set_enabled(on);
  characterComponents.foot1->set_enabled(on);
  characterComponents.foot2->set_enabled(on);
}

// Leaves playerCarStatus alone, so a character resting in Sit continues from there towards OutCar.
void DriveVehicle::GetOut() { gettingOnCar = true; }

void DriveVehicle::BackOnFoot() {
  gettingOnCar = false;
  playerCarStatus = PlayerCarStatus::Idle;
  engine::Object& me = object();
  // The seated object lies two levels below the seat, so both levels are checked before it is
  // reached. A character that is not parented to the seat has nothing to show again.
  if (engine::Object* seat = sitPoint.try_get(); seat && me.parent() == seat && seat->child_count() > 0 &&
                                                 seat->child(0).child_count() > 0)
    seat->child(0).child(0).set_active(true);  // what the seated state hid
  // HandleCheck hid the handle when the entry began; without this the vehicle could not be entered
  // again.
  if (engine::Object* handle = handleTrigger.try_get()) handle->set_active(true);
  // Detached before it is activated, because a child of a hidden vehicle would stay hidden with
  // it.
  me.set_parent(nullptr);
  me.set_active(true);
  // Keeps the heading and drops the tilt taken over from the vehicle, so that the character stands
  // upright.
  me.set_euler_angles({0, me.euler_angles().y, 0});
  ComponentsStatus(true);
  engine::Animator& anim = *m_Animator;
  anim.set_float("CarStatus", 0);
  anim.set_bool("DriveCar", false);
  if (anim.controller() && anim.controller()->find_state("Idle")) anim.play("Idle", 0, 0);
}

float DriveVehicle::nt() const { return m_Animator->normalized_time(0); }

// Moves to the next enumerator, so k has to be the current state's number plus one: from OpenDoor
// (1) the call is AdvanceTo(2), which gives inCar (2). The clock goes back to 0, since otherwise
// nt() >= 1 would still hold and the next state would end at once.
void DriveVehicle::AdvanceTo(int k) {
  m_Animator->set_float("CarStatus", float(k));
  m_Animator->set_normalized_time(0, 0);
  playerCarStatus = PlayerCarStatus(int(playerCarStatus) + 1);
}

// speed is in degrees per second: at 300 and a frame of 0.02 s the door turns by at most 6
// degrees.
void DriveVehicle::TurnDoor(engine::Object& d, glm::vec3 euler, float speed) {
  float dt = engine::time().delta;
  d.set_local_rotation(motion::rotate_towards(d.local_rotation(), engine::quat_from_euler(euler), speed * dt));
}

void DriveVehicle::Step() {
  engine::Object& me = object();
  const float dt = engine::time().delta;
  auto move_to = [&](engine::Object& target, float speed) {
    me.set_position(motion::move_towards(me.position(), target.position(), speed * dt));
  };
  auto turn_to = [&](engine::Object& target, float degrees) {
    me.set_rotation(motion::rotate_towards(me.rotation(), target.rotation(), degrees * dt));
  };

  switch (playerCarStatus) {
    case PlayerCarStatus::Idle: {
      engine::Object& seat = *sitPoint;
      // The seat becomes the parent before the walk, so the character follows the vehicle, and the
      // local rotation used in inCar is relative to the seat.
      me.set_parent(&seat);
      ComponentsStatus(false);
      engine::Object& handle = *handleTrigger;
      move_to(handle, 6);
      turn_to(handle, 500);
      // Both position and rotation have to match the handle before the clip starts; until then
      // this case repeats each frame.
      if (motion::same_position(me.position(), handle.position()) &&
          motion::same_rotation(me.rotation(), handle.rotation())) {
        m_Animator->set_normalized_time(0, 0);
        m_Animator->set_float("CarStatus", 1);
        m_Animator->set_bool("DriveCar", true);
        m_Animator->play("Drive Car", 0);
        carComponents->openDoor->play();
        playerCarStatus = PlayerCarStatus::OpenDoor;
      }
      break;
    }
    case PlayerCarStatus::OpenDoor:
      if (nt() >= 1) {
        AdvanceTo(2);
      } else if (nt() > 0.6f && door.alive()) {
        TurnDoor(*door, carComponents->flipdoor ? door_open_flipped : door_open, 300);
      }
      break;
    case PlayerCarStatus::inCar:
      if (nt() >= 1) {
        AdvanceTo(3);
      } else {
        // The first 30% of the clip turns the character to the seat's own orientation, the
        // identity in local terms; the rest slides it onto the seat.
        if (nt() <= 0.3f)
          me.set_local_rotation(motion::rotate_towards(me.local_rotation(), glm::quat(1, 0, 0, 0), 500 * dt));
        if (nt() > 0.3f && nt() < 1) {
          engine::Object& seat = *sitPoint;
          move_to(seat, 5);
          turn_to(seat, 250);
        }
      }
      break;
    case PlayerCarStatus::RollDoor:
      if (nt() >= 1) {
        AdvanceTo(4);
        carComponents->closeDoor->play();
      } else if (nt() > 0.5f && door.alive()) {
        TurnDoor(*door, door_shut, 250);
      }
      break;
    case PlayerCarStatus::Sit: {
      // Getting out starts here: the clip has to be over and driving false, which
      // GameControl::GetOutVehicle sees to. The state then goes from Sit (4) to OutCar (5).
      if (nt() >= 1 && GameControl::manager->controlMode == ControlMode::touch && !GameControl::driving.get()) {
        engine::log_info("Nomal driving off?");
        AdvanceTo(5);
        carComponents->openDoor->play();
        engine::log_info(std::string("PLAYERSTSTUS") + status_name(playerCarStatus));
      }
      engine::Object& seated = sitPoint->child(0).child(0);
      if (GameControl::driving.get()) {
        gettingOnCar = false;  // rests until get-out
        seated.set_active(false);
        engine::log_info("Is thisworking?");
      } else {
        seated.set_active(true);
      }
      break;
    }
    case PlayerCarStatus::OutCar:
      if (nt() >= 1) {
        AdvanceTo(6);
      } else {
        if (nt() > 0.3f) {
          engine::Object& handle = *handleTrigger;
          move_to(handle, 1);
          turn_to(handle, 250);
        }
        // The door swings open between 10% and 30% of the clip, before the character starts moving
        // towards the handle above 30%.
        if (nt() > 0.1f && nt() <= 0.3f && door.alive()) {
          bool flip = carComponents->flipdoor;
          TurnDoor(*door, flip ? door_open_flipped : door_open, flip ? 300.0f : 250.0f);
        }
      }
      break;
    case PlayerCarStatus::CloseDoor:
      // Shown again after HandleCheck hid it. As driving is false by now, touching it brings up a
      // button and does not start a new entry.
      handleTrigger->set_active(true);
      // Tested before the 0.2 branch, so the door turns shut between 20% and 50% of the clip, and
      // past 50% the character gets its controller back.
      if (nt() > 0.5f) {
        gettingOnCar = false;
        me.set_parent(nullptr);
        ComponentsStatus(true);
        carComponents->closeDoor->play();
        me.set_euler_angles({0, me.euler_angles().y, 0});
        playerCarStatus = PlayerCarStatus::Idle;
      } else if (nt() > 0.2f) {
        engine::Ref<engine::Object> vehicle_door = handleTrigger->root().get_component<CarComponents>()->door;
        if (vehicle_door.alive()) TurnDoor(*vehicle_door, door_shut, 250);
        m_Animator->set_bool("DriveCar", false);
      }
      break;
  }
}
