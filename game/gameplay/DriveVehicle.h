#pragma once
// The walking character's way into a vehicle and out again: near a handle it offers the right
// get-in button; after get-in it walks to the door, opens it, sits, closes it; after get-out it
// climbs out again. The animator's "CarStatus" mirrors the state.
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/physics.h"

class CarComponents;

enum class PlayerCarStatus { Idle = 0, OpenDoor = 1, inCar = 2, RollDoor = 3, Sit = 4, OutCar = 5, CloseDoor = 6 };

class DriveVehicle : public engine::Behaviour<DriveVehicle> {
 public:
  struct CharacterComponents {
    engine::Ref<engine::Rigidbody> myRigidbody;
    engine::Ref<engine::Collider> myCollider;
    engine::Ref<engine::Collider> foot1;
    engine::Ref<engine::Collider> foot2;
    engine::Ref<engine::Object> MyPlayer;  // carries the third-person controller
  };

  static inline engine::Static<engine::Ref<DriveVehicle>> ins;
  static inline engine::Static<int> container{0};  // the vehicle number of the handle we are at

  CharacterComponents characterComponents;
  PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
  bool gettingOnCar = false;
  engine::Ref<engine::Animator> m_Animator;
  engine::Ref<CarComponents> carComponents;
  engine::Ref<engine::Object> handleTrigger;
  engine::Ref<engine::Object> door;
  engine::Ref<engine::Object> sitPoint;

  void start() override;
  void update() override;
  void on_trigger_enter(engine::Collider& other) override { HandleCheck(other); }
  void on_trigger_stay(engine::Collider& other) override { HandleCheck(other); }
  void on_trigger_exit(engine::Collider& other) override;

  /// Hands the character to its controller (on) or takes it away (off).
  void ComponentsStatus(bool on);
  void GetOut();
  /// Ends any entry or exit at once: the character stands on its own feet again, visible and
  /// handed back to its controller. The next-mission button needs it when the character still
  /// sits in a parked copy that is hidden.
  void BackOnFoot();

  static void register_operations(engine::Operations<DriveVehicle>& ops);

 private:
  void HandleCheck(engine::Collider& other);
  void Step();
  void AdvanceTo(int k);
  float nt() const;
  void TurnDoor(engine::Object& d, glm::vec3 euler, float speed);
};
