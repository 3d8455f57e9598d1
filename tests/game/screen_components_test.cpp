// The small screen components (loading displays, the shine) and the first launch's hold on
// full-screen ads.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "game/menus/AdsConsentFirstController.h"
#include "game/menus/LoadingDelay.h"
#include "game/menus/LoadingManager.h"
#include "game/menus/ShiningItem.h"
#include "game/menus/Splash_Script.h"
#include "game/services/RewardedVideoAdz.h"
#include "game/shared/keys.h"
#include "tests/game/services_rig.h"
#include "tests/support/fixtures.h"

namespace {

using engine::Object;
using engine::Ref;

// ---- LoadingManager ------------------------------------------------------------------------------

TEST(LoadingManager, CountsFromOneToAHundredPercentInFiveSecondsAndStays) {
  engine::World world;
  LoadingManager* count = nullptr;
  engine::Text* label = nullptr;
  // The builder runs during load_scene_now, so both pointers stay null until then.
  world.add_scene("S", [&](engine::World& w) {
    Object& o = w.create_object("Loading");
    label = &w.create_object("Percent", &o).add_component<engine::Text>();
    count = &o.add_component<LoadingManager>();
    count->percentageText = Ref<engine::Text>(*label);
  });
  world.load_scene_now(0);
  world.step_frame();
  EXPECT_EQ(label->text(), "1%");
  world.run_seconds(2.5);
  // stoi reads the leading digits and stops at the percent sign. Half of five seconds should give
  // about 50, and the wide band allows for frame steps.
  const int halfway = std::stoi(label->text());
  EXPECT_GT(halfway, 40);
  EXPECT_LT(halfway, 60);
  // Brings the total to about 5.1 seconds, just past the end of the count.
  world.run_seconds(2.6);
  EXPECT_EQ(label->text(), "100%");
  world.run_seconds(3);
  EXPECT_EQ(label->text(), "100%");
}

// ---- LoadingDelay --------------------------------------------------------------------------------

struct Delay : ::testing::Test {
  engine::World world;
  LoadingDelay* bar = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* text = nullptr;
  Object* panel = nullptr;

  void open(float factor, float range_max = 1) {
    // factor and range_max are captured by value because the world keeps the builder after this
    // call has returned.
    world.add_scene("S", [&, factor, range_max](engine::World& w) {
      panel = &w.create_object("Panel");
      slider = &w.create_object("SliderBar", panel).add_component<engine::Slider>();
      slider->set_range(0, range_max);
      text = &w.create_object("loadingText", panel).add_component<engine::Text>();
      bar = &panel->add_component<LoadingDelay>();
      bar->SliderBar = Ref<engine::Slider>(*slider);
      bar->loadingText = Ref<engine::Text>(*text);
      bar->Loading_Time = factor;
      // Hidden last, so that the fill waits until a test shows the panel.
      panel->set_active(false);
    });
    world.load_scene_now(0);
  }
  /// Seconds from showing the panel until it hides itself (or `limit`).
  double fill_time(double limit = 20) {
    panel->set_active(true);
    double t = 0;
    // The limit ends the loop for a bar that never completes; the result is then at least the
    // limit.
    while (panel->active_self() && t < limit) {
      world.step_frame();
      // Unscaled time is added up, so the measure doesn't depend on the world's time scale.
      t += world.time().unscaled_delta;
    }
    return t;
  }
};

// The expected times follow 10 divided by the factor: 10 / 1.2 is 8.33 seconds. After 4.2 of them
// the bar stands at 50.4 percent, shown as 50, and the second showing needs only the remaining
// 4.13.
TEST_F(Delay, FillsInAboutEightSecondsThenEmptiesAndHidesItself) {
  open(1.2f);
  panel->set_active(true);
  world.run_seconds(4.2);
  EXPECT_EQ(text->text(), "<size=25>50%</size>");
  panel->set_active(false);
  EXPECT_NEAR(fill_time(), 8.33 - 4.2, 0.1);  // a showing ended early goes on from where it was
  EXPECT_FALSE(panel->active_self());
  EXPECT_EQ(slider->value(), 0);
  EXPECT_EQ(text->text(), "0");
}

// The first fill takes 10 / 2.4, or 4.17 seconds. The second takes 8.33, which is the time for a
// factor of 1.2, so the scene's value is replaced once a fill completes.
TEST_F(Delay, ASceneFactorHoldsForTheFirstFillOnly) {
  open(2.4f);
  EXPECT_NEAR(fill_time(), 4.17, 0.1);
  EXPECT_NEAR(fill_time(), 8.33, 0.1);
}

// The slider can't go past the end of its range, so with a maximum of 0.8 its value never reaches
// the 1 at which the bar completes.
TEST_F(Delay, ARangeEndingBelowOneNeverCompletes) {
  open(1.2f, 0.8f);
  EXPECT_GE(fill_time(20), 20);
  EXPECT_TRUE(panel->active_self());
}

TEST_F(Delay, TheButtonGrantsTheBrokersRewardOnlyWhileTheBrokerLives) {
  engine::LogCapture& log = test_support::test_log();
  open(1.2f);
  bar->GiveRewar();  // no broker in this scene
  EXPECT_EQ(log.count("Idr Aya?"), 0);
  Object& b = world.create_object("Broker");
  b.add_component<RewardedVideoAdz>().rewardType = "Material";
  bar->GiveRewar();
  EXPECT_EQ(log.count("Idr Aya?"), 1);
  // The logged text is the word Rewardtype followed directly by the broker's rewardType.
  EXPECT_EQ(log.count("RewardtypeMaterial"), 1);
  world.destroy(&b);
  // Lets the destruction take effect; the press after it must add nothing, so the count stays at
  // 1.
  world.step_frame();
  bar->GiveRewar();
  EXPECT_EQ(log.count("Idr Aya?"), 1);
}

// ---- ShiningItem ---------------------------------------------------------------------------------

TEST(ShiningItem, SweepsOncePerSecondWithItsWidthAndRestsAtTheEnd) {
  engine::World world;
  engine::Image* image = nullptr;
  ShiningItem* shine = nullptr;
  world.add_scene("S", [&](engine::World& w) {
    Object& o = w.create_object("Shiny");
    image = &o.add_component<engine::Image>();
    shine = &o.add_component<ShiningItem>();
  });
  world.load_scene_now(0);
  // The checks go through this one reference for the whole test, so the component has to keep
  // writing to the same material. The width is already set by the load, before any frame has run.
  engine::MaterialRef m = image->material();
  EXPECT_FLOAT_EQ(m->get_float("_Width"), 0.2f);
  // The running total explains the checks: 0.5 is the middle of the one-second sweep, 1.05 and 1.1
  // fall in the rest, and 1.2 is about 0.1 into the second sweep, hence a value below 0.2.
  world.run_seconds(0.5);
  EXPECT_NEAR(m->get_float("_TimeController"), 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(m->get_float("_Width"), 0.2f);
  world.run_seconds(0.55);  // past the sweep, inside the 0.1 s rest
  EXPECT_FLOAT_EQ(m->get_float("_TimeController"), 1.0f);
  world.run_seconds(0.05);
  EXPECT_FLOAT_EQ(m->get_float("_TimeController"), 1.0f);
  world.run_seconds(0.1);  // the next sweep has begun
  EXPECT_FLOAT_EQ(m->get_float("_Width"), 0.2f);
  EXPECT_LT(m->get_float("_TimeController"), 0.2f);

  shine->set_enabled(false);  // the cycle ends with the component
  const float stopped = m->get_float("_TimeController");
  world.run_seconds(0.5);
  EXPECT_FLOAT_EQ(m->get_float("_TimeController"), stopped);
}

// ---- the consent answer and full-screen ads ------------------------------------------------------

// The launch scene's consent panel and splash beside the advertising object.
void launch_screen(engine::World& w, Ads_Manager&) {
  // The unnamed manager parameter is there so that the function fits Options::scene.
  auto& splash = w.create_object("Launch").add_component<Splash_Script>();
  splash.Consent_Panel = Ref<Object>(w.create_object("Consent_Panel"));
  Object& screen = w.create_object("Splash_Screen");
  // Only the splash starts hidden; the consent panel stays up, as on a launch that still waits for
  // its answer.
  screen.set_active(false);
  splash.Splash_Screen = Ref<Object>(screen);
}

TEST(ConsentHold, NoFullScreenAdCoversTheFirstLaunchPanelAndTheAnswerReachesTheNetworkAtOnce) {
  engine::LogCapture& log = test_support::test_log();
  ads_test::Options o;
  o.remote = R"({"admobappopenadd": false})";
  o.scene = launch_screen;
  ads_test::AdsRig rig(o);
  rig.launch().run(10);  // every format has loaded by now
  // These two log lines show that an ad was tried and held. Without them, zero calls could just
  // mean that nothing had asked for one.
  EXPECT_GT(log.count("FirstOpen AppOpen Ad"), 0);
  EXPECT_GT(log.count("Full-screen ad held until the consent answer"), 0);
  EXPECT_EQ(rig.mediation().calls().count("show_app_open"), 0);
  rig.ads().ShowInterstitial();
  EXPECT_EQ(rig.mediation().calls().count("show_interstitial"), 0);
  // Compared with a filled optional: the network has been told false, which differs from having
  // been told nothing.
  EXPECT_EQ(rig.mediation().has_user_consent(), std::optional<bool>(false));

  // This is the player's answer. Consent turns true with no frame in between, and the same
  // interstitial request that was held above now goes through.
  rig.world->find_object_of_type<Splash_Script>()->Splash();
  EXPECT_EQ(rig.mediation().has_user_consent(), std::optional<bool>(true));
  rig.ads().ShowInterstitial();
  EXPECT_EQ(rig.mediation().calls().count("show_interstitial"), 1);
}

TEST(ConsentHold, ALaterLaunchHoldsNothing) {
  ads_test::Options o;
  o.remote = R"({"admobappopenadd": false})";
  o.scene = [](engine::World& w, Ads_Manager& m) {
    // Stored before the launch objects are built. It is the one difference from the setup of the
    // test above, and with it the app-open ad shows without any answer.
    w.prefs().set_int(keys::Consent_Check, 1);
    launch_screen(w, m);
  };
  ads_test::AdsRig rig(o);
  rig.launch().run(10);
  EXPECT_EQ(rig.mediation().calls().count("show_app_open"), 1);
}

TEST(ConsentHold, TheConsentControllersAnswersReachTheNetworkAtOnce) {
  struct Case {
    void (AdsConsentFirstController::*press)();
    bool consent;
  };
  // Pointers to member functions let one loop press three different buttons. Each case gets a rig
  // of its own, so an earlier answer can't carry over.
  const Case cases[] = {{&AdsConsentFirstController::On_withdraw, false},
                        {&AdsConsentFirstController::On_consentokMainbutton, true},
                        {&AdsConsentFirstController::Okbutton, true}};
  for (const Case& c : cases) {
    ads_test::Options o;
    o.scene = [](engine::World& w, Ads_Manager&) {
      w.prefs().set_int(keys::Consent_Check, 1);
      auto& choice = w.create_object("Choice").add_component<AdsConsentFirstController>();
      choice.userSplash = Ref<Object>(w.create_object("userSplash"));
    };
    ads_test::AdsRig rig(o);
    rig.launch().frames(2);
    (rig.world->find_object_of_type<AdsConsentFirstController>().try_get()->*c.press)();
    EXPECT_EQ(rig.mediation().has_user_consent(), std::optional<bool>(c.consent));
  }
}

}  // namespace
