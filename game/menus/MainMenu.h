#pragma once
// The main menu (build index 1): applies the game's screen and audio settings when it wakes, and
// leads through day-and-night, city and mode panels to a level card.
#include <memory>
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"

class Ads_Manager;
class RemoteConfigurationSetting;

class MainMenu : public engine::Behaviour<MainMenu> {
 public:
  engine::Ref<Ads_Manager> mediation;
  engine::Ref<RemoteConfigurationSetting> remote;
  std::vector<engine::Ref<engine::Object>> Menus;  // panels by index; at least 8
  static inline engine::Static<engine::Ref<MainMenu>> instan;  // never set or read
  std::shared_ptr<engine::AsyncSceneLoad> async;                // unused
  engine::Ref<engine::Object> loadingScreen;
  engine::Ref<engine::Object> loadingScreenAdd;
  std::vector<engine::Ref<engine::Object>> currentCarControllers;  // unused
  engine::Ref<engine::Object> exitpanel;
  engine::Ref<engine::Object> mainmenu_panel;
  engine::Ref<engine::Object> buttonsound, buttonsound1;
  engine::Ref<engine::Object> music;                    // unused
  engine::Ref<engine::AudioSource> mainMenuSoundtrack;  // unused
  engine::Ref<engine::Text> cash;
  engine::Ref<engine::Object> bar;
  engine::Ref<engine::Object> set, set1;
  int controll = 0;  // 0 touch-screen buttons, 1 steering wheel
  std::vector<engine::Ref<engine::Object>> controllBtn;
  engine::Ref<engine::Object> musiconimg, musicoffimg;
  int counter = 0;

  void awake() override;

  void EnableMenu(engine::Ref<engine::Object> panel);
  void GameStart();
  void ActiveKeySelection();
  void BackKeytoMain();
  void SelectKeyFunction();
  void ActiveDayNightSelection();
  void BackdaytoKey();
  void CitySelection();
  void ActiveCitySelection();
  void BackCitytoDay();
  void ModeSelection();
  void ActiveModeSelection();
  void BackModetocity();
  void SelectLevel(int LevelIndex);
  void UnlockLevel();
  void NextSceneCall();
  void delay();
  void mainmenu();
  void QuitPannel();
  void QuitGame();
  void PrivacyOpen() {}
  void buttonaudio();
  void buttonaudio2();
  void musicon();
  void musicof();
  void arrowbutton();
  void arrowbutn();
  void GetControll(int c);
  void SetControll();
  void ShowVideo();
  void RewardedVideoWithTime();
  void ShowAd();
  void ShowAdmobAd();
  void ShowMaxAd();

  static void register_operations(engine::Operations<MainMenu>& ops);

 private:
  void show_cash();
};
