#pragma once
// The store buttons: the maker's developer page and the game's store page, online only.
#include "engine/engine.h"

class shopbuy : public engine::Behaviour<shopbuy> {
 public:
  void moregames();
  void rateus();

  static void register_operations(engine::Operations<shopbuy>& ops);
};
