/*
 * Leads the player from panel to panel by switching objects on and off, and ends by loading scene
 * 2. A timed step between panels shows a loading screen, hides the current panel and schedules the
 * next method by name; that method removes the loading screen and opens its own panel. Level
 * choice, cash and the sound setting are kept in engine::prefs, while a control choice stays in a
 * member until SetControll applies it. The ad methods rely on the manager that awake looked up and
 * return early when there is none.
 */
#include "game/menus/MainMenu.h"

#include <algorithm>
#include <string>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/packages/vehicle_manager.h"
#include "game/menus/SliderMenu.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "game/shared/keys.h"
#include "game/shared/numbers.h"

// The strings given to invoke and to the reward delegate in this class match names registered
// here, so a renamed method needs both places changed.
void MainMenu::register_operations(engine::Operations<MainMenu>& ops) {
  ops.add("EnableMenu", &MainMenu::EnableMenu);
  ops.add("GameStart", &MainMenu::GameStart);
  ops.add("ActiveKeySelection", &MainMenu::ActiveKeySelection);
  ops.add("BackKeytoMain", &MainMenu::BackKeytoMain);
  ops.add("SelectKeyFunction", &MainMenu::SelectKeyFunction);
  ops.add("ActiveDayNightSelection", &MainMenu::ActiveDayNightSelection);
  ops.add("BackdaytoKey", &MainMenu::BackdaytoKey);
  ops.add("CitySelection", &MainMenu::CitySelection);
  ops.add("ActiveCitySelection", &MainMenu::ActiveCitySelection);
  ops.add("BackCitytoDay", &MainMenu::BackCitytoDay);
  ops.add("ModeSelection", &MainMenu::ModeSelection);
  ops.add("ActiveModeSelection", &MainMenu::ActiveModeSelection);
  ops.add("BackModetocity", &MainMenu::BackModetocity);
  ops.add("SelectLevel", &MainMenu::SelectLevel);
  ops.add("UnlockLevel", &MainMenu::UnlockLevel);
  ops.add("NextSceneCall", &MainMenu::NextSceneCall);
  ops.add("delay", &MainMenu::delay);
  ops.add("mainmenu", &MainMenu::mainmenu);
  ops.add("QuitPannel", &MainMenu::QuitPannel);
  ops.add("QuitGame", &MainMenu::QuitGame);
  ops.add("PrivacyOpen", &MainMenu::PrivacyOpen);
  ops.add("buttonaudio", &MainMenu::buttonaudio);
  ops.add("buttonaudio2", &MainMenu::buttonaudio2);
  ops.add("musicon", &MainMenu::musicon);
  ops.add("musicof", &MainMenu::musicof);
  ops.add("arrowbutton", &MainMenu::arrowbutton);
  ops.add("arrowbutn", &MainMenu::arrowbutn);
  ops.add("GetControll", &MainMenu::GetControll);
  ops.add("SetControll", &MainMenu::SetControll);
  ops.add("ShowVideo", &MainMenu::ShowVideo);
  ops.add("RewardedVideoWithTime", &MainMenu::RewardedVideoWithTime);
  ops.add("ShowAd", &MainMenu::ShowAd);
  ops.add("ShowAdmobAd", &MainMenu::ShowAdmobAd);
  ops.add("ShowMaxAd", &MainMenu::ShowMaxAd);
}

void MainMenu::awake() {
  mediation = engine::world().find_object_of_type<Ads_Manager>();
  remote = engine::world().find_object_of_type<RemoteConfigurationSetting>();
  show_cash();
  // These belong to the engine and hold for the rest of the run, the city included.
  engine::app().set_sleep_timeout(engine::sleep_timeout::never_sleep);
  // Time scale and listener pause are global to the engine, so values left by a scene that paused
  // the game are reset before the menu runs.
  engine::time().scale = 1;
  engine::audio().set_listener_paused(false);
  engine::app().set_target_frame_rate(60);
  // A one-shot request to open panel 3 straight away. The flag is cleared first, so the next
  // ordinary visit to the menu starts without it.
  if (engine::prefs().get_int(keys::CalledByNext) == 1) {
    engine::prefs().set_int(keys::CalledByNext, 0);
    EnableMenu(engine::at(Menus, 3));
  }
  // A stored 1 means muted and any other value means sound on. Volume and icon are set together so
  // that they agree when the menu opens.
  if (engine::prefs().get_int(keys::Music) == 1) {
    musicoffimg->set_active(true);
    engine::audio().set_listener_volume(0);
  } else {
    musiconimg->set_active(true);
    engine::audio().set_listener_volume(1);
  }
}

void MainMenu::show_cash() { cash->set_text(std::to_string(engine::prefs().get_int(keys::coinsreward))); }

void MainMenu::EnableMenu(engine::Ref<engine::Object> panel) {
  // Works as a toggle: asking for a panel that is already open just closes it and leaves the other
  // panels alone.
  if (panel->active_self()) {
    panel->set_active(false);
    return;
  }
  // Hiding comes before showing because the requested panel may itself be in Menus; in the other
  // order it would be switched off again.
  for (auto& m : Menus) m->set_active(false);
  loadingScreen->set_active(false);
  panel->set_active(true);
}

// The panel opens 5 s after the click, whether or not anything was loading; the loading screen
// only covers the wait.
void MainMenu::GameStart() {
  loadingScreen->set_active(true);
  mainmenu_panel->set_active(false);
  invoke("ActiveKeySelection", 5);
}

void MainMenu::ActiveKeySelection() {
  loadingScreen->set_active(false);
  engine::at(Menus, 5)->set_active(true);  // past the key panel, straight to day and night
}

void MainMenu::BackKeytoMain() {
  mainmenu_panel->set_active(true);
  engine::at(Menus, 4)->set_active(false);
}

// The positions in Menus follow the flow: 4 key, 5 day and night, 6 city, 7 mode. Reordering the
// list in the scene would break these steps.
void MainMenu::SelectKeyFunction() {
  loadingScreenAdd->set_active(true);
  engine::at(Menus, 4)->set_active(false);
  invoke("ActiveDayNightSelection", 5);
}

void MainMenu::ActiveDayNightSelection() {
  loadingScreenAdd->set_active(false);
  engine::at(Menus, 5)->set_active(true);
}

void MainMenu::BackdaytoKey() {
  engine::at(Menus, 0)->set_active(true);
  engine::at(Menus, 5)->set_active(false);
}

// Uses loadingScreen, as GameStart does, while the key and mode steps use loadingScreenAdd. Each
// follow-up method must hide the same screen that its step showed.
void MainMenu::CitySelection() {
  loadingScreen->set_active(true);
  engine::at(Menus, 5)->set_active(false);
  invoke("ActiveCitySelection", 5);
}

void MainMenu::ActiveCitySelection() {
  loadingScreen->set_active(false);
  engine::at(Menus, 6)->set_active(true);
}

void MainMenu::BackCitytoDay() {
  engine::at(Menus, 5)->set_active(true);
  engine::at(Menus, 6)->set_active(false);
}

void MainMenu::ModeSelection() {
  loadingScreenAdd->set_active(true);
  engine::at(Menus, 6)->set_active(false);
  invoke("ActiveModeSelection", 5);
}

void MainMenu::ActiveModeSelection() {
  loadingScreenAdd->set_active(false);
  engine::at(Menus, 7)->set_active(true);
}

void MainMenu::BackModetocity() {
  engine::at(Menus, 6)->set_active(true);
  engine::at(Menus, 7)->set_active(false);
}

void MainMenu::SelectLevel(int LevelIndex) {
  auto& prefs = engine::prefs();
  prefs.set_int(keys::SelectedLevelIndex, LevelIndex);
  const bool mode0 = prefs.get_int(keys::Mode_Select) == 0;
  const char* counter_key = mode0 ? keys::UnlockedLevels1 : keys::UnlockedLevels;
  // Mode 0 has its own counter, which starts at 20 when nothing is stored; the other modes start
  // at 0.
  const int current = prefs.get_int(counter_key, mode0 ? 20 : 0);
  // Selecting a level can raise the counter but never lower it: in mode 0 with a stored 20, level
  // 5 leaves 20 and level 23 stores 23.
  prefs.set_int(counter_key, std::max(current, LevelIndex));
  prefs.save();
  invoke("delay", 10);
}

// Raises the UnlockedLevels counter by one and selects the level it now points to: a stored 20
// becomes 21 in both keys.
void MainMenu::UnlockLevel() {
  auto& prefs = engine::prefs();
  const int n = prefs.get_int(keys::UnlockedLevels, 20);
  const int next = numbers::wrap_add(n, 1);
  prefs.set_int(keys::UnlockedLevels, next);
  prefs.set_int(keys::SelectedLevelIndex, next);
  prefs.save();
  // CheckUI reads the counter back from the prefs, so it has to come after the write. The instance
  // is set when the SliderMenu wakes.
  SliderMenu::instance->CheckUI();
}

void MainMenu::NextSceneCall() {
  loadingScreen->set_active(true);
  invoke("delay", 4);
}

// The shared exit to the game scene, reached after 10 s from SelectLevel and after 4 s from
// NextSceneCall.
void MainMenu::delay() { engine::world().load_scene(2); }

void MainMenu::mainmenu() { mainmenu_panel->set_active(true); }

void MainMenu::QuitPannel() { exitpanel->set_active(true); }

void MainMenu::QuitGame() { engine::app().quit(); }

void MainMenu::buttonaudio() { buttonsound->get_component<engine::AudioSource>()->play(); }

void MainMenu::buttonaudio2() { buttonsound1->get_component<engine::AudioSource>()->play(); }

// Stores 0 for sound on, the value awake checks on the next visit, and applies the volume at once.
// The icons are not changed here.
void MainMenu::musicon() {
  engine::prefs().set_int(keys::Music, 0);
  engine::audio().set_listener_volume(1);
}

void MainMenu::musicof() {
  engine::prefs().set_int(keys::Music, 1);
  engine::audio().set_listener_volume(0);
}

void MainMenu::arrowbutton() {
  bar->set_active(true);
  bar->get_component<engine::Animator>()->play("Button Fun");
  set1->set_active(true);
  set->set_active(false);
}

// The bar stays active here, unlike the sets, so that its closing animation can be seen.
void MainMenu::arrowbutn() {
  set1->set_active(false);
  set->set_active(true);
  bar->get_component<engine::Animator>()->play("Button Reverce");
}

void MainMenu::GetControll(int c) {
  engine::world().find("buttonsound")->get_component<engine::AudioSource>()->play();
  // Child 0 of a button is its selection mark. All marks are cleared first so that one remains; c
  // must be a valid index into controllBtn.
  for (auto& b : controllBtn) b->child(0).set_active(false);
  controll = c;
  engine::at(controllBtn, std::size_t(c))->child(0).set_active(true);
}

// Applies the choice GetControll remembered. A value other than 0 or 1 plays the click and leaves
// the control type as it was.
void MainMenu::SetControll() {
  engine::world().find("buttonsound")->get_component<engine::AudioSource>()->play();
  if (controll == 0)
    engine::vehicle_manager().set_control_type(engine::MobileControlType::touch_buttons);
  else if (controll == 1)
    engine::vehicle_manager().set_control_type(engine::MobileControlType::steering_wheel);
}

void MainMenu::ShowVideo() {
  Ads_Manager* m = mediation.try_get();
  if (!m || !engine::app().online()) return;
  // The reward is passed as a method name on this menu, so the cash is added in
  // RewardedVideoWithTime and not here.
  m->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, "RewardedVideoWithTime"));
}

void MainMenu::RewardedVideoWithTime() {
  // Adds 500 to the stored cash, for example 1200 becomes 1700. The write comes before show_cash
  // because the label is filled from the prefs.
  engine::prefs().set_int(keys::coinsreward, numbers::wrap_add(engine::prefs().get_int(keys::coinsreward), 500));
  show_cash();
}

void MainMenu::ShowAd() {
  Ads_Manager* m = mediation.try_get();
  if (!m) return;
  // Alternates between calls: the first goes to AdMob if the remote flag allows it, the second
  // always takes ShowInterstitial. The counter belongs to this menu object, so a new one starts at
  // 0.
  if (counter == 0) {
    counter = 1;
    if (remote->admobinterstitial)
      m->ShowAdmobInterstitial();
    else
      m->ShowInterstitial();
  } else {
    counter = 0;
    m->ShowInterstitial();
  }
}

void MainMenu::ShowAdmobAd() {
  Ads_Manager* m = mediation.try_get();
  if (!m || !engine::app().online()) return;
  if (remote->admobinterstitial)
    m->ShowAdmobInterstitial();
  else
    m->ShowInterstitial();
}

void MainMenu::ShowMaxAd() {
  Ads_Manager* m = mediation.try_get();
  if (!m || !engine::app().online()) return;
  m->ShowInterstitial();
}
