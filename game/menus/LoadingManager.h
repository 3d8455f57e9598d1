#pragma once
// A timed progress label: counts 1% to 100% in 5 s from its first frame. It loads nothing.
#include "engine/engine.h"
#include "engine/ui.h"

class LoadingManager : public engine::Behaviour<LoadingManager> {
 public:
  engine::Ref<engine::Text> percentageText;

  void start() override;

 private:
  engine::Routine Count();
};
