#pragma once
// A door that the seating step swings open and shut in one timed cycle.
#include "engine/animator.h"
#include "engine/engine.h"

class OpenDoor : public engine::Behaviour<OpenDoor> {
 public:
  /// The scene's door; the last one to start wins.
  static inline engine::Static<engine::Ref<OpenDoor>> ins;

  engine::Ref<engine::Animator> DorrAnima;  // bools "open" and "close"

  void start() override;

  /// The cycle, 3.7 s of game time; it ends with both bools clear. Two started together interleave.
  engine::Routine OpenDorr();
  /// Starts the cycle on this door (for buttons and animation events).
  void DorrAnimation();

  static void register_operations(engine::Operations<OpenDoor>& ops);
};
