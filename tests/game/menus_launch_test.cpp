/*
 * Takes three launch controllers through consent, their waits and the scene change that follows.
 * open() builds the first scene around the requested controller and leaves the other two pointers
 * null, so a test may use just the one it opened. Stored preferences belong to the world, not the
 * scene, so they can be set before open(). Waits are checked from both sides, shortly before and
 * shortly after they should end.
 */
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/engine.h"
#include "engine/tween.h"
#include "game/menus/AdsConsentFirstController.h"
#include "game/menus/Splash_Script.h"
#include "game/menus/StorySplash.h"
#include "game/shared/keys.h"
#include "tests/support/fixtures.h"

namespace {

// A first scene with one of the launch controllers, then two empty scenes so build indexes 1 and
// 2 exist.
struct Launch : ::testing::Test {
  engine::World world;
  Splash_Script* splash = nullptr;
  AdsConsentFirstController* consent = nullptr;
  StorySplash* story = nullptr;
  engine::Object* panel = nullptr;
  engine::Object* screen = nullptr;

  enum class Kind { splash, consent, story };

  void open(Kind kind) {
    // The lambda runs later, inside load_scene_now(0), so kind is captured by value.
    world.add_scene("First", [this, kind](engine::World& w) {
      auto& root = w.create_object("Controller");
      panel = &w.create_object("Consent_Panel");
      screen = &w.create_object("Splash_Screen");
      // Hidden here, so finding it active later means the controller showed it.
      screen->set_active(false);
      if (kind == Kind::splash) {
        splash = &root.add_component<Splash_Script>();
        splash->Consent_Panel = engine::Ref<engine::Object>(*panel);
        splash->Splash_Screen = engine::Ref<engine::Object>(*screen);
        splash->privacylink = "https://example.com/policy";
      } else if (kind == Kind::consent) {
        consent = &root.add_component<AdsConsentFirstController>();
        consent->userSplash = engine::Ref<engine::Object>(*screen);
      } else {
        story = &root.add_component<StorySplash>();
        story->loadingPanel = engine::Ref<engine::Object>(*screen);
      }
    });
    world.add_scene("Menu", [](engine::World&) {});
    world.add_scene("AfterStory", [](engine::World&) {});
    world.load_scene_now(0);
    world.step_frame();
  }
  // Build indexes follow the order of add_scene: 0 First, 1 Menu, 2 AfterStory.
  int scene() const { return world.active_scene().index; }
};

TEST_F(Launch, FirstLaunchWaitsOnTheConsentPanelUntilAccepted) {
  open(Kind::splash);
  EXPECT_TRUE(panel->active_self());
  EXPECT_FALSE(screen->active_self());
  splash->Privacy_Policy();
  EXPECT_EQ(engine::app().opened_urls().back(), "https://example.com/policy");
  // Four times the splash wait, so still being in scene 0 shows that no timer runs before consent.
  world.run_seconds(20);
  EXPECT_EQ(scene(), 0);
  EXPECT_EQ(world.prefs().get_int(keys::Consent_Check), 0);

  splash->Splash();  // the accept button
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(screen->active_self());
  EXPECT_EQ(world.prefs().get_int(keys::Consent_Check), 1);
  world.run_seconds(4.9);
  EXPECT_EQ(scene(), 0);
  world.run_seconds(0.2);
  EXPECT_EQ(scene(), 1);
}

TEST_F(Launch, LaterLaunchShowsTheSplashAtOnceAndGoesOnAfterFiveSeconds) {
  // Stored before open(), because the controller decides between panel and splash as the scene
  // starts.
  world.prefs().set_int(keys::Consent_Check, 1);
  open(Kind::splash);
  EXPECT_FALSE(panel->active_self());
  EXPECT_TRUE(screen->active_self());
  world.run_seconds(4.9);
  EXPECT_EQ(scene(), 0);
  world.run_seconds(0.2);
  EXPECT_EQ(scene(), 1);
}

TEST_F(Launch, ConsentControllerLoadsTheMenuFiveSecondsAfterStartWhateverItsButtonsDo) {
  open(Kind::consent);
  EXPECT_TRUE(screen->active_self());
  world.run_seconds(3);
  consent->Okbutton();  // a second wait beside the first: the first still ends at 5 s
  EXPECT_EQ(world.prefs().get_int(keys::ConsentAd), 1);
  consent->On_withdraw();
  EXPECT_EQ(world.prefs().get_int(keys::ConsentAd), 0);
  // 3 + 1.9 = 4.9 s since the start but 1.9 s since Okbutton(), so the load at 5.1 s must come
  // from the first wait.
  world.run_seconds(1.9);
  EXPECT_EQ(scene(), 0);
  world.run_seconds(0.2);
  EXPECT_EQ(scene(), 1);
  // Okbutton's wait would have ended at 8 s; this runs on to 9.1 s.
  world.run_seconds(4);  // the second wait ended with the scene
  EXPECT_EQ(scene(), 1);
}

TEST_F(Launch, StoryNextLoadsIndexTwoAfterFiveRealSecondsEvenWhilePaused) {
  open(Kind::story);
  // Hidden by hand, so the check after NextScene() shows that this call turns the panel on.
  screen->set_active(false);
  story->AdmobInterstial();  // no advertising manager: both ad buttons do nothing
  story->MaxInterstialAd();
  // A wait on scaled time would never end at scale 0, so reaching index 2 shows the wait uses real
  // time.
  world.time().scale = 0;
  story->NextScene();
  EXPECT_TRUE(screen->active_self());
  world.run_seconds(4.9);
  EXPECT_EQ(scene(), 0);
  world.run_seconds(0.2);
  EXPECT_EQ(scene(), 2);
}

}  // namespace
