#pragma once
// The bus mission (vehicle 3): a boarding stop and two drop stops, each a timed cut-away, then the
// mission is reported complete. The bus meeting a stop's marker ("BusPick", "BusDrop1",
// "BusDrop2") starts its sequence here.
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "game/missions/CarComponents.h"

class BusLevel : public engine::Behaviour<BusLevel>, public LevelMarkers {
 public:
  static inline engine::Static<engine::Ref<BusLevel>> ins;

  engine::Ref<engine::Object> BusPosition;  // start pose of the bus
  engine::Ref<engine::Object> Camera2;      // the boarding cut-away's camera
  bool ChangePosition = false;
  bool pick = false;
  bool drop1 = false;
  bool drop2 = false;
  std::vector<engine::Ref<engine::Animator>> animator;  // the passengers; each also carries a walker
  std::vector<engine::Ref<engine::Object>> Stops;  // 0: the boarding stop; 1 and 2: the drop stops

  void on_enable() override;
  bool MarkerReached(CarComponents& bus, engine::Object& marker) override;

  /// The bus stands on the boarding stop: the boarding sequence.
  void NextProceed();
  engine::Routine BuslevelProcedd();
  /// The drop-off of passenger `num` (0 at the first drop stop, 1 at the second).
  engine::Routine BusDrop1(int num);
  void proceed2(int vle);
  void Proceedthree();

  static void register_operations(engine::Operations<BusLevel>& ops);
};
