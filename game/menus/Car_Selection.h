#pragma once
// The vehicle showroom: pages through the models one at a time with their three bars, buys a
// locked model for coins or unlocks it by a rewarded video, and leaves for the character
// showroom or the main menu. Model k is unlocked while "Car"+(k+1) is not 0 — the same flag the
// city reads to let the player into vehicle k+1 without a video.
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

class Ads_Manager;
class RemoteConfigurationSetting;

class Car_Selection : public engine::Behaviour<Car_Selection> {
 public:
  static inline engine::Static<engine::Ref<Car_Selection>> instance;  // set at the first frame; never cleared

  engine::Ref<engine::Object> CarsBuy;
  engine::Ref<engine::Object> watchVideoToBuy;
  engine::Ref<engine::Object> control_Panel;
  int controll = 0;
  std::vector<engine::Ref<engine::Object>> controllBtn;  // child 0 of each: its highlight
  std::vector<engine::Ref<engine::Object>> Cars_Model;
  std::vector<int> prices;
  engine::Ref<engine::Slider> steeringWheelSlider;
  engine::Ref<engine::Slider> handlingSlider;
  engine::Ref<engine::Slider> brakingSlider;
  engine::Ref<engine::Text> steeringWheelText;
  engine::Ref<engine::Text> handlingText;
  engine::Ref<engine::Text> brakingText;
  std::vector<int> steeringWheelValues;
  std::vector<int> handlingValues;
  std::vector<int> brakingValues;
  int c_no = 0;
  engine::Ref<engine::Object> Selectbtn;
  engine::Ref<engine::Object> LowCashText;
  engine::Ref<engine::Object> LockImage;
  engine::Ref<engine::Text> cash;
  engine::Ref<engine::Text> CashRequired;
  engine::Ref<engine::Object> loading;
  engine::Ref<engine::Object> demandcoins;
  engine::Ref<Ads_Manager> mediation;
  engine::Ref<RemoteConfigurationSetting> remote;

  void on_enable() override;
  void start() override;

  void NextModelBtn();
  void PreviousModelBtn();
  void buy_Cars();
  void UnlockCar();
  void LoadVideoCar();
  void CarUnlockRewardedVideo();
  void LoadVideo();
  void RewardedVideoCycle();
  void UnlockCurrentCarRewarded();
  void RewardedVideoWithTimer();
  void Cars_Selected();
  void selectmode();
  void back();
  void Delayselectmode();
  void Mainmode();
  void SetControlPanel();
  void ActiveControlPanel();
  void GetControll(int c);
  void AdsCalling();
  void StartRewardedVideoCycle();
  void NoThanks();

  void CarCheck();
  void UpdateSpecifications();
  void UpdateCarDisplay();
  void ShowCarUnlockUI();
  void HideCarUnlockUI();

  static void register_operations(engine::Operations<Car_Selection>& ops);

 private:
  void RequestVideo(const char* callback);
  void StoreUnlocked();
  engine::Routine RewardedVideoCycleWait();
};
