#pragma once
// The heli-car level (vehicle 1): at the level's start, optionally puts the vehicle at the start pose
// and types the objective.
#include <string>
#include <vector>

#include "engine/engine.h"

class HeliCar : public engine::Behaviour<HeliCar> {
 public:
  std::vector<engine::Ref<engine::Object>> Position;  // 0: start pose of the vehicle
  bool ChangePosition = false;
  std::string objective;

  void on_enable() override;
};
