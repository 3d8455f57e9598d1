#pragma once
// Stores a choice between two keys. Nothing in the game reads it yet.
#include "engine/engine.h"
#include "engine/ui.h"

class KeySelectionManager : public engine::Behaviour<KeySelectionManager> {
 public:
  engine::Ref<engine::Button> keyAButton;  // unused
  engine::Ref<engine::Button> keyBButton;  // unused

  void SelectKeyA();
  void SelectKeyB();

  static void register_operations(engine::Operations<KeySelectionManager>& ops) {
    ops.add("SelectKeyA", &KeySelectionManager::SelectKeyA);
    ops.add("SelectKeyB", &KeySelectionManager::SelectKeyB);
  }
};
