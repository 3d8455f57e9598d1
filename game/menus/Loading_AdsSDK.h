#pragma once
// The loader of the city: loads it in the background and lets the engine switch to it the moment it
// is ready, while a fill bar follows the progress.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

class Loading_AdsSDK : public engine::Behaviour<Loading_AdsSDK> {
 public:
  std::string sceneToLoad = "OpenWorldGamePlay";
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Text> percentage;
  bool ShowAds = false;  // unused
  std::shared_ptr<engine::AsyncSceneLoad> async;

  void start() override;
  void Load();

  static void register_operations(engine::Operations<Loading_AdsSDK>& ops) { ops.add("Load", &Loading_AdsSDK::Load); }
};
