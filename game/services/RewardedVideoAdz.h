#pragma once
// The rewarded-video broker: callers name a reward in `rewardType` and ask for a video.
#include <string>

#include "engine/engine.h"

class RewardedVideoAdz : public engine::Behaviour<RewardedVideoAdz> {
 public:
  static inline engine::Static<engine::Ref<RewardedVideoAdz>> Ins;

  std::string rewardType;

  void awake() override;
  void ShowRewardVideoOfTruck();

  static void register_operations(engine::Operations<RewardedVideoAdz>& ops);
};
