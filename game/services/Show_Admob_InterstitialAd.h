#pragma once
// Asks for an interstitial each time its panel opens, alternating between the two networks when
// the remote switch picks the second one.
#include "engine/engine.h"

class Ads_Manager;
class RemoteConfigurationSetting;

class Show_Admob_InterstitialAd : public engine::Behaviour<Show_Admob_InterstitialAd> {
 public:
  engine::Ref<Ads_Manager> mediation;
  engine::Ref<RemoteConfigurationSetting> remote;
  int counter = 0;  // 0: the next call may go to the second network

  void awake() override;
  void on_enable() override;
};
