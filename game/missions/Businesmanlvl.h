#pragma once
// The businessman level (vehicle 0): at the level's start, optionally puts the taxi at the start pose
// and types the objective. The stops themselves are PickPassenger components in the level.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/packages/minimap.h"

class Businesmanlvl : public engine::Behaviour<Businesmanlvl> {
 public:
  std::vector<engine::Ref<engine::Object>> Position;  // 0: start pose of the vehicle
  bool ChangePosition = false;
  engine::Ref<engine::MinimapItem> location1;
  engine::Ref<engine::MinimapItem> location2;
  engine::Ref<engine::MinimapItem> location3;
  std::string objective;

  void on_enable() override;
};
