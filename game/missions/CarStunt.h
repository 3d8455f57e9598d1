#pragma once
// The stunt course of vehicle 7. The object a copy sits on gives its role: on the level root it is
// the finish, on an object named "Fail" a fail zone; any copy may place the car when enabled.
#include <string_view>
#include <vector>

#include "engine/engine.h"

class CarStunt : public engine::Behaviour<CarStunt> {
 public:
  /// The level root's name: the template's name as an instance.
  static constexpr std::string_view root_name = "CarStuntlevel1(Clone)";

  std::vector<engine::Ref<engine::Object>> Position;  // 0: the start point
  bool ChangePosition = false;
  int Chances = 2;  // retries left in this fail zone

  void on_enable() override;
  void on_trigger_enter(engine::Collider& other) override;

  void ResetDrag();
  /// The finish: 3 s on, the car rolls out without controls under a parachute; 7 s later the
  /// mission is stored and the city reloads with the level counter raised.
  engine::Routine Nextcall();

  static void register_operations(engine::Operations<CarStunt>& ops);
};
