#pragma once
// Shows the first mediation banner (not the medium rectangle) with its panel and hides it with it.
#include "engine/engine.h"

class Ads_Manager;

class ShowMediuam : public engine::Behaviour<ShowMediuam> {
 public:
  engine::Ref<Ads_Manager> mediation;

  void awake() override;
  void on_enable() override;
  void on_disable() override;
};
