#pragma once
// The tractor mission (vehicle 2): spawns the crop field, puts the tractor and the field at their
// start points, and holds what is shown when the field is done.
#include <vector>

#include "engine/engine.h"

class TractorLevel : public engine::Behaviour<TractorLevel> {
 public:
  static inline engine::Static<engine::Ref<TractorLevel>> Ins;  // the copy enabled last

  // 0: the tractor's start point, 1: the field's start point, 2: shown when the field is done.
  std::vector<engine::Ref<engine::Object>> Position;

  void on_enable() override;
};
