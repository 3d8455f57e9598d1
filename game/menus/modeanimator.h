#pragma once
// Animates the chosen mode card: only its animator runs.
#include "engine/engine.h"

class modeanimator : public engine::Behaviour<modeanimator> {
 public:
  engine::Ref<engine::Object> mode1, mode2, mode3, mode4, mode5, mode6, mode7;

  void mode_select(int anim);

  static void register_operations(engine::Operations<modeanimator>& ops) { ops.add("mode_select", &modeanimator::mode_select); }
};
