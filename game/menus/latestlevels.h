#pragma once
// The level list of mode 0 (levels counted from 20): unlocked cards lose their lock, the card at
// the counter is marked.
#include <vector>

#include "engine/engine.h"

class latestlevels : public engine::Behaviour<latestlevels> {
 public:
  static inline engine::Static<engine::Ref<latestlevels>> instanc;
  engine::Ref<engine::Object> SlidesContent;  // unused
  std::vector<engine::Ref<engine::Object>> Slides;       // child 1 of each card marks the current one
  std::vector<engine::Ref<engine::Object>> Slide_Locks;  // one per card

  void awake() override;
  void CheckUI2();

  static void register_operations(engine::Operations<latestlevels>& ops) { ops.add("CheckUI2", &latestlevels::CheckUI2); }

 private:
  void apply_locks();
};
