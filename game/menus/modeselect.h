#pragma once
// The mode buttons: store the mode and open its level list.
#include "engine/engine.h"

class modeselect : public engine::Behaviour<modeselect> {
 public:
  engine::Ref<engine::Object> levelselection_mode1;  // level list of mode 0
  engine::Ref<engine::Object> levelselection_mode2;  // level list of mode 1

  void mode_select(int mode);

  static void register_operations(engine::Operations<modeselect>& ops) { ops.add("mode_select", &modeselect::mode_select); }
};
