#pragma once
// Asks for the mediation interstitial each time its panel opens.
#include "engine/engine.h"

class Ads_Manager;

class Show_Max_InterstialAd : public engine::Behaviour<Show_Max_InterstialAd> {
 public:
  engine::Ref<Ads_Manager> mediation;

  void awake() override;
  void on_enable() override;
};
