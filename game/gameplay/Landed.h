#pragma once
// The landing spot of the paid flight: the helicopter that enters it stops its autopilot and
// settles down, and the city turns back to day.
#include "engine/engine.h"

class Landed : public engine::Behaviour<Landed> {
 public:
  static inline engine::Static<engine::Ref<Landed>> ins;

  engine::Ref<engine::Object> otherobj;  // the last object that entered

  void start() override;
  void on_trigger_enter(engine::Collider& other) override;
  void ProceedNext();

  static void register_operations(engine::Operations<Landed>& ops);
};
