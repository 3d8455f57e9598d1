#pragma once
// Shows the first mediation banner with its panel and hides it with it; reaches the manager that
// lives at the moment of each call.
#include "engine/engine.h"

class Show_Max_Banner : public engine::Behaviour<Show_Max_Banner> {
 public:
  void on_enable() override;
  void on_disable() override;
};
