#pragma once
// The story screen: nine story panels (stepped through by the scene), two interstitial buttons and
// a next button that loads build index 2 after 5 s of real time.
#include "engine/engine.h"

class Ads_Manager;
class RemoteConfigurationSetting;

class StorySplash : public engine::Behaviour<StorySplash> {
 public:
  engine::Ref<RemoteConfigurationSetting> remote;
  engine::Ref<Ads_Manager> mediation;
  engine::Ref<engine::Object> storyPanel1, storyPanel2, storyPanel3, storyPanel4, storyPanel5, storyPanel6,
      storyPanel7, storyPanel8, storyPanel9;
  engine::Ref<engine::Object> loadingPanel;

  void start() override;

  void AdmobInterstial();
  void MaxInterstialAd();
  void NextScene();
  void LoadingScreen5();

  static void register_operations(engine::Operations<StorySplash>& ops);
};
