#pragma once
// The tool that works a crop field: every tile its trigger touches is worked.
#include "engine/engine.h"

class Crop_Entity;

class FarmingTrigger : public engine::Behaviour<FarmingTrigger> {
 public:
  engine::Ref<engine::Object> particle;  // shown whenever a tile is worked
  engine::Ref<Crop_Entity> _crop;        // the tile touched last

  void on_trigger_enter(engine::Collider& other) override;
};
