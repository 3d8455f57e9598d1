#pragma once
// A mover of the flight levels: reaching a "Drop" zone opens the gate, reaching a "Land" zone runs
// the landing, both on the flight level's `PlanLevel::ins`.
#include "engine/engine.h"
#include "engine/physics.h"

class jetpark : public engine::Behaviour<jetpark> {
 public:
  void on_trigger_enter(engine::Collider& other) override;
};
