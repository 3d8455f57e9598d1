#pragma once
// The in-game ad break: counts down the remote interval in a label and, when it runs out, opens
// the ad-break panel whose buttons ask for an interstitial.
#include "engine/engine.h"
#include "engine/ui.h"

class Ads_Manager;
class RemoteConfigurationSetting;

/// One step of the interstitial alternation: with the second network's interstitial switched on,
/// a `counter` of 0 asks that network and the next call the mediation one; switched off, every
/// call goes to the mediation interstitial.
void AlternateInterstitial(Ads_Manager& manager, const RemoteConfigurationSetting& remote, int& counter);

class AdTimer : public engine::Behaviour<AdTimer> {
 public:
  engine::Ref<engine::Text> timerText;  // may be empty: no count shown
  engine::Ref<engine::Object> panelads;
  engine::Ref<Ads_Manager> mediation;
  engine::Ref<RemoteConfigurationSetting> remote;
  float timer = 0;   // game seconds since the last break
  float adTime = 0;  // read once at the first frame
  int counter = 0;

  static constexpr float kShortestInterval = 10.0f;  // seconds

  void start() override;
  void update() override;

  void ShowPanels();
  void ShowAd();
  void CloseInapp();
  void ResetTimer();

  static void register_operations(engine::Operations<AdTimer>& ops);

 private:
  void hide_countdown();
  // Without the switches there is no interval to count: the break stays off rather than opening
  // the panel every frame.
  bool counting_ = false;
};
