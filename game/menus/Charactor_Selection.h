#pragma once
// The character showroom: pages through the characters with their three bars, buys a locked one
// for coins or unlocks it by a rewarded video after a waiting panel, and leaves for the city's
// loader (an interstitial on the way) or the main menu. Character 0 and every index from 6 on are
// free; 1..5 are unlocked while "Charactor"+index is not 0.
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

class Ads_Manager;
class RemoteConfigurationSetting;

class Charactor_Selection : public engine::Behaviour<Charactor_Selection> {
 public:
  static inline engine::Static<engine::Ref<Charactor_Selection>> instancee;  // set at the first frame; never cleared

  engine::Ref<engine::Object> CharactorBuy;
  engine::Ref<engine::Object> watchVideoToBuy;
  engine::Ref<engine::Object> unifoam_Panel;
  std::vector<engine::Ref<engine::Object>> Charactor_Model;
  std::vector<int> prices;
  engine::Ref<engine::Slider> damageSlider;
  engine::Ref<engine::Slider> powerSlider;
  engine::Ref<engine::Slider> StrengthSlider;
  engine::Ref<engine::Text> damageText;
  engine::Ref<engine::Text> powerText;
  engine::Ref<engine::Text> StrengthText;
  std::vector<int> damageValues;
  std::vector<int> powerValues;
  std::vector<int> StrengthValues;
  int c_no = 0;
  engine::Ref<engine::Object> Selectbtn;
  engine::Ref<engine::Object> LowCashText;
  engine::Ref<engine::Object> LockImage;
  engine::Ref<engine::Text> cash;
  engine::Ref<engine::Text> CashRequired;
  engine::Ref<engine::Object> loading;
  engine::Ref<engine::Object> loading2;
  engine::Ref<engine::Object> demandcon;
  engine::Ref<Ads_Manager> mediation;
  engine::Ref<RemoteConfigurationSetting> remote;

  void on_enable() override;
  void start() override;

  void NextModleBtn();
  void PreviousModleBtn();
  void buy_Charactor();
  void textoff();
  void LoadVideoCharactor();
  void ShowVideoCharactor();
  void RewardedVideoCharactor();
  void LoadVideo();
  void ShowVideo();
  void RewardedVideoWithTime();
  void Charactor_Selected();
  void selectmode();
  void AdsCalling();
  void Delayselectmode();
  void back();
  void Mainmode();
  void unifoam_PanelSelect();
  void ActivePanel();
  void NoThanks();

  void CharactorCheck();
  void UpdateSpecifications();

  static void register_operations(engine::Operations<Charactor_Selection>& ops);

 private:
  bool VideoAllowed() const;
};
