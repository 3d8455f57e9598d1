#pragma once
// Binds a day and a night button to the scene's SkyboxManager.
#include "engine/engine.h"
#include "engine/ui.h"

class SkyboxManager;

class SkyboxSelection : public engine::Behaviour<SkyboxSelection> {
 public:
  engine::Ref<engine::Button> dayButton;
  engine::Ref<engine::Button> nightButton;
  engine::Ref<SkyboxManager> skyboxManager;

  void start() override;
};
