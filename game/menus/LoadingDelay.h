#pragma once
// A cosmetic loading bar: fills its slider in about 8.3 s, then empties and hides its own object.
// Its button hands out the rewarded-video broker's current reward without an ad.
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

class Ads_Manager;

class LoadingDelay : public engine::Behaviour<LoadingDelay> {
 public:
  static inline engine::Static<engine::Ref<LoadingDelay>> Ins;  // the bar that woke last
  engine::Ref<Ads_Manager> mediation;                           // found on every showing; unused
  bool once = false;
  engine::Ref<engine::Slider> SliderBar;
  engine::Ref<engine::Text> loadingText;
  static inline engine::Static<std::string> rewardType;  // unused
  // Editor flags that nothing reads.
  bool IsMediumRactangle = false, IsMediumOnPanel = false, MediumShowOnDisAble = false, JustMediumHide = false,
       IsInterStitial = false, JustLoadInterstitial = false, IsRewardVideo = false, M2 = false, M3 = false, M4 = false;
  float Loading_Time = 1.2f;

  void awake() override;
  void on_enable() override;
  void late_update() override;
  void on_disable() override;

  void GiveRewar();

  static void register_operations(engine::Operations<LoadingDelay>& ops) {
    ops.add("GiveRewar", &LoadingDelay::GiveRewar);
  }
};
