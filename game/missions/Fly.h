#pragma once
// The flying car's pads (vehicle 1): a take-off pad freezes the car, lifts it and hands it to the
// helicopter controller; a landing pad stops the flight's push and turning and gives the body the
// car's mass, and the touchdown that follows hands the vehicle back to the car controller.
#include "engine/engine.h"
#include "engine/physics.h"

namespace engine {
class CarController;
}
namespace NewHelicopter {
class HelicopterController;
}

class Fly : public engine::Behaviour<Fly> {
 public:
  static inline engine::Static<engine::Ref<Fly>> ins;  // the copy whose first frame ran last

  engine::Ref<engine::Rigidbody> regidbody;
  engine::Ref<engine::CarController> obj;
  engine::Ref<engine::Object> Otherobj;
  engine::Ref<NewHelicopter::HelicopterController> Heliobj;
  bool pick = false;  // at a contact: set = take-off pad; when the routine starts: set = landing steps

  void start() override;
  void on_trigger_enter(engine::Collider& other) override;

  /// Both transitions, chosen by `pick` when it starts.
  engine::Routine Helifunction();
  /// The helicopter controller's touchdown call.
  void Heli2ndfunc();
  /// Straight back to car mode, without the timed steps.
  void Helicalled();

  static void register_operations(engine::Operations<Fly>& ops);

 private:
  engine::Routine Landing();
  engine::Routine TakeOff();
};
