#include "game/services/RewardedVideoAdz.h"

void RewardedVideoAdz::register_operations(engine::Operations<RewardedVideoAdz>& ops) {
  ops.add("ShowRewardVideoOfTruck", &RewardedVideoAdz::ShowRewardVideoOfTruck);
}

void RewardedVideoAdz::awake() { Ins = engine::Ref<RewardedVideoAdz>(this); }

void RewardedVideoAdz::ShowRewardVideoOfTruck() {}
