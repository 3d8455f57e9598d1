#pragma once
// Asks for the mediation interstitial each time its panel opens, from the manager that lives then.
#include "engine/engine.h"

class Show_Max_Interstitial : public engine::Behaviour<Show_Max_Interstitial> {
 public:
  void on_enable() override;
};
