#pragma once
// Shows both mediation banners while its panel opens; closing the panel leaves them up.
#include "engine/engine.h"

class Ads_Manager;

class ShowBannerAd : public engine::Behaviour<ShowBannerAd> {
 public:
  engine::Ref<Ads_Manager> mediation;

  void awake() override;
  void on_enable() override;
};
