#pragma once
// A repeating shine across a UI image: its material's "_TimeController" sweeps from Min to Max in
// `shiningTime` seconds with "_Width" set, then rests 0.1 s with "_Width" 0.
#include "engine/engine.h"
#include "engine/ui.h"

class ShiningItem : public engine::Behaviour<ShiningItem> {
 public:
  float shiningTime = 1;
  float width = 0.2f;
  float Max = 1;
  float Min = 0;
  engine::Ref<engine::Image> sr;
  bool isShining = false;  // unused

  void on_enable() override;
  void on_disable() override;

 private:
  engine::Routine Shine();
  engine::RoutineHandle cycle_;
};
