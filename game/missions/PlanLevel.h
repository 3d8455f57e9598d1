#pragma once
// The flight levels (craft 4, 8 and 9): copies of this script start the level (place the craft,
// type the objective), complete it at a stage trigger, fail it at the water, and run the gate and
// landing sequences that a `jetpark` mover starts. The root's copy parks the cargo plane at its
// "PlanPark" marker.
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "game/missions/CarComponents.h"

class PlanLevel : public engine::Behaviour<PlanLevel>, public LevelMarkers {
 public:
  static inline engine::Static<engine::Ref<PlanLevel>> ins;  // the copy enabled last

  std::vector<engine::Ref<engine::Object>> Position;  // 0: the craft's start point
  std::string objective;
  bool ChangePosition = false;
  bool ShowMsg = false;
  float AddFectore = 0;  // yaw added when the craft is placed, degrees
  engine::Ref<engine::Animator> Anima;  // gate and landing: "gateopen", "Back", "fly"
  engine::Ref<engine::Object> TriggerObject;  // hidden when this stage is done
  engine::AudioClipRef SoundClicp;  // the splash
  engine::Ref<engine::Object> CarSpot;  // where the parked plane's car is handed over

  void on_enable() override;
  void on_trigger_enter(engine::Collider& other) override;
  bool MarkerReached(CarComponents& plane, engine::Object& marker) override;

  void NextProceed();
  void NextProceed2();
  /// The gate opening.
  engine::Routine next();
  /// The landing: the mission car goes away, vehicle 4 is done and the city reloads.
  engine::Routine Next2();
  engine::Routine Fail();

  static void register_operations(engine::Operations<PlanLevel>& ops);
};
