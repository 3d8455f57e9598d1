#pragma once
// The rewarded-video broker: callers name a reward in `rewardType` and ask for a video; when the
// video pays, GiveReward hands the reward to the receiver that registered for that name. Fixed
// requests beside it, each with its own callback and counter key, are for scene buttons.
#include <functional>
#include <map>
#include <string>

#include "engine/engine.h"

class Ads_Manager;

class RewardedVideoAdz : public engine::Behaviour<RewardedVideoAdz> {
 public:
  static inline engine::Static<engine::Ref<RewardedVideoAdz>> Ins;  // the last broker to wake; never cleared

  engine::Ref<Ads_Manager> mediation;
  std::string rewardType;  // "Dollar", "Car", "Car2", "Fly", "Item", "Material"; kept until the next write

  void awake() override;

  /// What grants a typed reward ("Dollar", "Car", "Car2", "Fly", "Item"): the controller or screen
  /// that can registers when it comes up, the latest for a name taking over. GiveReward runs it
  /// while `owner` lives.
  static void SetReceiver(const std::string& reward, engine::Ref<engine::Component> owner, std::function<void()> grant);

  // Requests: each acts only with a live manager and the network reachable.
  void ShowRewardVideoOfTruck();
  void LevelUnlockByReward();
  void Mode2Unlock();
  void Mode3Unlock();
  void Mode4Unlock();
  void SkipLevelReward();
  void CoinsReward();
  void CashReward();
  void VictoryTotal();
  void SpinReward();
  void ThusandCash();

  // Reward callbacks.
  void GiveReward();
  void M2Rewad();
  void M3Rewad();
  void M4Rewad();
  void Coins();
  void Cash();
  void Total();
  void Cashback();
  void SkipLevel();
  void Spin();

  // Setters for scene buttons.
  void LevelUnlocByReward(std::string type);
  void TruckAndTrailerReward(std::string type);

  static void register_operations(engine::Operations<RewardedVideoAdz>& ops);

 private:
  /// Hands the manager a callback bound to `callback`; false when no request could be made.
  bool Request(const char* callback);

  struct Receiver {
    engine::Ref<engine::Component> owner;
    std::function<void()> grant;
  };
  static inline engine::Static<std::map<std::string, Receiver>> receivers;
};
