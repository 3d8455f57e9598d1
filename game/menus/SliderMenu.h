#pragma once
// The level list of mode 1 (levels counted from 0): unlocked cards lose their lock, the card at the
// counter is marked. The main menu refreshes it after raising the counter.
#include <vector>

#include "engine/engine.h"

class SliderMenu : public engine::Behaviour<SliderMenu> {
 public:
  static inline engine::Static<engine::Ref<SliderMenu>> instance;
  engine::Ref<engine::Object> SlidesContent;  // unused
  std::vector<engine::Ref<engine::Object>> Slides;       // child 1 of each card marks the current one
  std::vector<engine::Ref<engine::Object>> Slide_Locks;  // one per card

  void awake() override;
  void CheckUI();

  static void register_operations(engine::Operations<SliderMenu>& ops) { ops.add("CheckUI", &SliderMenu::CheckUI); }

 private:
  void apply_locks();
};
