/*
 * Loads the real main-menu scene and checks its state on waking, the panel chain, level selection,
 * the control scheme, the ad buttons and the skybox choice. Preferences carry choices from one
 * scene load to the next, while audio, application, vehicle and render settings are reached
 * through engine-wide functions, so tests set these up before open(). open() loads build index 1,
 * steps a frame and then looks up MainMenu. Loading the scene again makes new objects, so
 * components must be looked up again afterwards.
 */
#include <gtest/gtest.h>

#include <optional>

#include "content/menu_main.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/packages/vehicle_manager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SkyboxManager.h"
#include "game/menus/SliderMenu.h"
#include "game/menus/modeselect.h"
#include "game/shared/keys.h"
#include "tests/support/fixtures.h"

namespace {

// The real main-menu scene at build index 1, between two empty scenes.
struct Menu : ::testing::Test {
  engine::World world;
  MainMenu* menu = nullptr;

  void open() {
    world.add_scene("First", [](engine::World&) {});
    content::add_main_menu(world);
    // Gives build index 2 a scene, which SelectLevel() loads.
    world.add_scene("Two", [](engine::World&) {});
    world.load_scene_now(1);
    world.step_frame();
    menu = world.find_object_of_type<MainMenu>().try_get();
    // A fatal assertion needs a function returning void, so open() hands the menu over through the
    // member.
    ASSERT_NE(menu, nullptr);
  }
  // The number is a position in Menus; at() throws if it is out of range.
  bool panel(int i) { return menu->Menus.at(std::size_t(i))->active_self(); }
};

TEST_F(Menu, FreshWakeShowsNoCoinsMusicOnAndSetsTheScreenForTheRun) {
  // Pause, silence and a stopped clock are set first, so the checks below show that waking the
  // menu undoes all three.
  engine::audio().set_listener_paused(true);
  engine::audio().set_listener_volume(0);
  world.time().scale = 0;
  open();
  EXPECT_EQ(menu->cash->text(), "0");
  EXPECT_TRUE(menu->musiconimg->active_self());
  EXPECT_FALSE(menu->musicoffimg->active_self());
  EXPECT_EQ(engine::audio().listener_volume(), 1);
  EXPECT_FALSE(engine::audio().listener_paused());
  EXPECT_EQ(world.time().scale, 1);
  EXPECT_EQ(engine::app().target_frame_rate(), 60);
  EXPECT_EQ(engine::app().sleep_timeout(), engine::sleep_timeout::never_sleep);
}

TEST_F(Menu, MutedAtWakeAndTheMusicButtonsLeaveTheImagesAlone) {
  // The Music preference is inverted: 1 means muted, 0 means sound on.
  world.prefs().set_int(keys::Music, 1);
  world.prefs().set_int(keys::coinsreward, 1500);
  open();
  EXPECT_EQ(menu->cash->text(), "1500");
  EXPECT_EQ(engine::audio().listener_volume(), 0);
  EXPECT_TRUE(menu->musicoffimg->active_self());
  EXPECT_FALSE(menu->musiconimg->active_self());
  // Changes volume and preference at once but not the two images, which keep what waking gave
  // them, as the checks at the end show.
  menu->musicon();
  EXPECT_EQ(engine::audio().listener_volume(), 1);
  EXPECT_EQ(world.prefs().get_int(keys::Music), 0);
  menu->musicof();
  EXPECT_EQ(engine::audio().listener_volume(), 0);
  EXPECT_EQ(world.prefs().get_int(keys::Music), 1);
  EXPECT_TRUE(menu->musicoffimg->active_self());
  EXPECT_FALSE(menu->musiconimg->active_self());
}

TEST_F(Menu, CalledByNextOpensPanelThreeOnceAndIsCleared) {
  // The flag works for one load: it opens panel 3 in place of panel 0 and is written back to 0.
  world.prefs().set_int(keys::CalledByNext, 1);
  open();
  EXPECT_TRUE(panel(3));
  EXPECT_FALSE(panel(0));
  EXPECT_EQ(world.prefs().get_int(keys::CalledByNext), 0);
}

TEST_F(Menu, PanelChainWaitsFiveSecondsBehindEachOverlayAndBackStepsAreImmediate) {
  open();
  // Going forward leads from the main panel to panels 5, 6 and 7. GameStart() uses loadingScreen,
  // while ModeSelection() has its own overlay, loadingScreenAdd.
  menu->GameStart();
  EXPECT_FALSE(menu->mainmenu_panel->active_self());
  EXPECT_TRUE(menu->loadingScreen->active_self());
  world.run_seconds(4.9);
  EXPECT_FALSE(panel(5));
  world.run_seconds(0.2);
  EXPECT_FALSE(menu->loadingScreen->active_self());
  EXPECT_TRUE(panel(5));
  EXPECT_FALSE(panel(4));  // past the key panel

  menu->CitySelection();
  world.run_seconds(5.1);
  EXPECT_TRUE(panel(6));
  menu->ModeSelection();
  EXPECT_TRUE(menu->loadingScreenAdd->active_self());
  world.run_seconds(5.1);
  EXPECT_FALSE(menu->loadingScreenAdd->active_self());
  EXPECT_TRUE(panel(7));

  // No time passes between these calls and their checks, so a back step has to switch panels
  // within the call.
  menu->BackModetocity();
  EXPECT_TRUE(panel(6));
  EXPECT_FALSE(panel(7));
  menu->BackCitytoDay();
  EXPECT_TRUE(panel(5));
  menu->BackdaytoKey();  // back to panel 0, not the key panel
  EXPECT_TRUE(panel(0));
  EXPECT_FALSE(panel(4));
  EXPECT_FALSE(panel(5));
}

TEST_F(Menu, EnableMenuTogglesOnePanel) {
  open();
  // Panel 2 is hidden at this point, so the call shows it and closes panel 0.
  menu->EnableMenu(menu->Menus[2]);
  EXPECT_TRUE(panel(2));
  EXPECT_FALSE(panel(0));
  // Opened by hand to tell the two branches apart: hiding panel 2 must leave panel 6 open, which
  // closing every panel would not.
  menu->Menus[6]->set_active(true);
  menu->EnableMenu(menu->Menus[2]);  // shown: hidden, nothing else touched
  EXPECT_FALSE(panel(2));
  EXPECT_TRUE(panel(6));
}

TEST_F(Menu, SelectLevelKeepsTheLargerCounterOfTheModeAndLoadsIndexTwoAfterTenSeconds) {
  // The larger of counter and level is stored: in mode 0 an unset counter acts as 20, so level 25
  // gives 25 and level 3 gives 20; in mode 1 a counter of 5 beats level 2.
  struct Case {
    int mode;
    std::optional<int> counter;
    int level;
    int expected;
  };
  const Case cases[] = {
      {0, std::nullopt, 25, 25},  // mode 0 counts from 20
      {0, std::nullopt, 3, 20},   // the default wins
      {1, 5, 2, 5},
      {1, std::nullopt, 7, 7},
  };
  open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " level " << c.level);
    world.prefs().delete_all();
    world.prefs().set_int(keys::Mode_Select, c.mode);
    // The two modes keep their progress under separate keys.
    const char* key = c.mode == 0 ? keys::UnlockedLevels1 : keys::UnlockedLevels;
    if (c.counter) world.prefs().set_int(key, *c.counter);
    // The previous case ended in scene 2, so the menu is loaded afresh and looked up again; the
    // pointer from open() belongs to an earlier load.
    world.load_scene_now(1);
    world.step_frame();
    world.find_object_of_type<MainMenu>()->SelectLevel(c.level);
    EXPECT_EQ(world.prefs().get_int(keys::SelectedLevelIndex), c.level);
    // The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(world.prefs().get_int(key, -1), c.expected);
    world.run_seconds(9.9);
    EXPECT_EQ(world.active_scene().index, 1);
    world.run_seconds(0.2);
    EXPECT_EQ(world.active_scene().index, 2);
  }
}

TEST_F(Menu, UnlockLevelCountsModeOneFromTwentyAndRefreshesItsList) {
  open();
  menu->EnableMenu(menu->Menus[7]);
  // Must come before the next line: selecting mode 1 opens the list that SliderMenu::instance then
  // refers to.
  world.find_object_of_type<modeselect>()->mode_select(1);
  auto& list = *SliderMenu::instance.get();
  EXPECT_TRUE(list.Slide_Locks[1]->active_self());
  // The counter is unset, so 20 + 1 = 21 is stored as both counter and selected level. That is
  // beyond the last slot, so the list opens every lock and marks its last card.
  menu->UnlockLevel();
  EXPECT_EQ(world.prefs().get_int(keys::UnlockedLevels), 21);
  EXPECT_EQ(world.prefs().get_int(keys::SelectedLevelIndex), 21);
  for (auto& lock : list.Slide_Locks) EXPECT_FALSE(lock->active_self());
  EXPECT_TRUE(list.Slides.back()->child(1).active_self());
}

TEST_F(Menu, ControlSchemeIsChosenThenApplied) {
  open();
  // Moves the highlight, child 0 of a button, while the vehicle manager stays on touch_buttons
  // until SetControll() applies the pick.
  menu->GetControll(1);
  EXPECT_FALSE(menu->controllBtn[0]->child(0).active_self());
  EXPECT_TRUE(menu->controllBtn[1]->child(0).active_self());
  EXPECT_EQ(engine::vehicle_manager().control_type(), engine::MobileControlType::touch_buttons);
  menu->SetControll();
  EXPECT_EQ(engine::vehicle_manager().control_type(), engine::MobileControlType::steering_wheel);
}

TEST_F(Menu, WithoutAdvertisingTheAdButtonsDoNothing) {
  open();
  menu->ShowVideo();
  menu->ShowAd();
  menu->ShowAdmobAd();
  menu->ShowMaxAd();
  // Leaves time for a delayed reward to show up before the balance is checked.
  world.run_seconds(1);
  EXPECT_EQ(world.prefs().get_int(keys::coinsreward), 0);
  EXPECT_EQ(menu->cash->text(), "0");
}

TEST_F(Menu, NightChoiceHoldsIntoTheNextSceneWithASkyboxManager) {
  open();
  auto sky = world.find_object_of_type<SkyboxManager>();
  EXPECT_EQ(engine::render_settings().skybox, sky->daySkybox);
  EXPECT_EQ(sky->directionalLight->color(), engine::Color::white());
  sky->SetNightSkybox();
  sky->SetDaySkybox();
  EXPECT_EQ(world.prefs().get_int(keys::SkyboxSelection), 0);
  EXPECT_EQ(engine::render_settings().skybox, sky->daySkybox);
  // The stored choice, not the old manager, carries night over: the reload creates a new
  // SkyboxManager, which has to be looked up again before its fields are compared.
  sky->SetNightSkybox();
  world.load_scene_now(1);
  world.step_frame();
  sky = world.find_object_of_type<SkyboxManager>();
  EXPECT_EQ(engine::render_settings().skybox, sky->nightSkybox);
  EXPECT_EQ(sky->directionalLight->color(), engine::Color::black());
}

}  // namespace
