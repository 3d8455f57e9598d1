#pragma once
#include "engine/engine.h"

namespace content {

/// A mode card's mark: shown, pulsing, while the card's animator runs.
class ModeCardPulse : public engine::Behaviour<ModeCardPulse> {
 public:
  engine::Ref<engine::Object> mark;
  void update() override;
};

/// Build index 1: the main menu, "mainmenu".
void add_main_menu(engine::World& world);

}  // namespace content
