/*
 * Drives the vehicle showroom by calling its screen's operations by name, then compares stored
 * prefs, labels and visible objects with what a player should see. The main fixture builds a small
 * scene list and reopens the showroom on demand; prefs live in the world, so they carry over from
 * one opening to the next within a test. Separate tests build a one-model screen by hand, turn the
 * orbit camera with simulated pointer input, and send a rewarded video through the advertising
 * services.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <glm/glm.hpp>

#include "content/menu_scenes.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "game/menus/CameraRotation.h"
#include "game/menus/Car_Selection.h"
#include "game/shared/keys.h"
#include "tests/game/services_rig.h"

namespace {

/// The real vehicle showroom at build index 2, with stand-ins for the scenes it leaves for.
struct Showroom : ::testing::Test {
  engine::World world;

  Showroom() {
    // The order of these calls sets the build indices: Launch 0, mainmenu 1, the showroom 2,
    // CharacterShowroom 3. The tests load and compare scenes by these numbers, so a scene inserted
    // here shifts them.
    world.add_scene("Launch", [](engine::World& w) { w.create_object("LaunchScene"); });
    world.add_scene("mainmenu", [](engine::World& w) { w.create_object("MenuScene"); });
    content::add_vehicle_showroom(world);
    world.add_scene("CharacterShowroom", [](engine::World& w) { w.create_object("CharacterScene"); });
  }
  // Stores the prefs before loading, because the screen sets itself up from them, and then runs
  // one frame so that setup is done. Calling it again in one test reloads the scene but keeps the
  // other prefs.
  void open(std::initializer_list<std::pair<std::string, int>> keys = {}) {
    for (auto& [k, v] : keys) world.prefs().set_int(k, v);
    world.load_scene_now(2);
    world.run_frames(1);
  }
  // Asks for the current instance on each call, since a reload puts a new screen in place of the
  // old one. Do not keep the reference across open or a scene change.
  Car_Selection& screen() { return *Car_Selection::instance.get(); }
  // A hidden object is not found by name, so a dead result means hidden. A misspelt name reads the
  // same way, so names must match the scene exactly.
  bool active(const char* name) { return world.find(name).alive(); }
  std::string text(const engine::Ref<engine::Text>& label) { return label->text(); }
  int coins() { return world.prefs().get_int(keys::coinsreward); }
  /// Index of the one model on show, -1 when none or several are.
  int shown() {
    int found = -1;
    for (std::size_t k = 0; k < screen().Cars_Model.size(); ++k)
      if (screen().Cars_Model[k]->active_self()) {
        if (found != -1) return -1;
        found = int(k);
      }
    return found;
  }
  // The buy button, lock picture and video button show together, and the select button shows
  // exactly when they do not, so one flag describes the whole panel.
  void expect_locked(bool locked) {
    EXPECT_EQ(active("CarsBuy"), locked);
    EXPECT_EQ(active("LockImage"), locked);
    EXPECT_EQ(active("watchVideoToBuy"), locked);
    EXPECT_EQ(active("Selectbtn"), !locked);
  }
};

TEST_F(Showroom, FirstVisitFreesModelZeroAndShowsItUnlocked) {
  open({{keys::coinsreward, 120}});
  // Models count from 0 but the stored unlock keys count from 1, so model 0 is kept under Car(1)
  // and model 2 under Car(3).
  EXPECT_EQ(world.prefs().get_int(keys::Car(1)), 1);
  EXPECT_EQ(shown(), 0);
  expect_locked(false);
  EXPECT_EQ(text(screen().CashRequired), "0");
  EXPECT_EQ(text(screen().cash), "$ 120");
  EXPECT_TRUE(active("demandcoins"));
  EXPECT_EQ(engine::time().scale, 1.0f);
}

TEST_F(Showroom, PagingWrapsBothWaysAndTheBarsFollowTheModel) {
  open();
  const int last = int(screen().Cars_Model.size()) - 1;
  // With only two models a step back and a step forward from 0 both land on model 1; at least
  // three are needed to tell the directions apart.
  ASSERT_GE(last, 2);
  screen().call("PreviousModelBtn");
  EXPECT_EQ(screen().c_no, last);
  EXPECT_EQ(shown(), last);
  EXPECT_EQ(screen().handlingSlider->value(), float(screen().handlingValues[last]));
  EXPECT_EQ(text(screen().brakingText), std::to_string(screen().brakingValues[last]) + "%");
  expect_locked(true);
  EXPECT_EQ(text(screen().CashRequired), std::to_string(screen().prices[last]));
  screen().call("NextModelBtn");
  EXPECT_EQ(screen().c_no, 0);
  EXPECT_EQ(shown(), 0);
  EXPECT_EQ(text(screen().steeringWheelText), std::to_string(screen().steeringWheelValues[0]) + "%");
  expect_locked(false);
}

TEST_F(Showroom, PreviousLogsWhereItStepsFrom) {
  open();
  // Capturing starts after the scene has opened, so only messages from the press count. They carry
  // index 0 and HeliCar, the values before the step, although the screen then shows the last
  // model.
  engine::LogCapture log;
  screen().call("PreviousModelBtn");
  EXPECT_TRUE(log.contains("Car no0"));
  EXPECT_TRUE(log.contains("Car model[HeliCar, Tractor,"));
  EXPECT_TRUE(log.contains("Car no or modelHeliCar"));
}

TEST_F(Showroom, BuyingNeedsTheWholePrice) {
  struct Case {
    int balance_over_price;  // balance minus price
    bool buys;
  };
  for (Case c : {Case{0, true}, Case{-1, false}, Case{250, true}}) {
    SCOPED_TRACE(c.balance_over_price);
    // The prefs outlive the reload, and the first case leaves vehicle 3 bought, so the unlock must
    // be cleared each time or the next case would start on an owned model.
    open({{keys::Car(3), 0}});  // each case on a locked model 2 (vehicle 3)
    Car_Selection& s = screen();
    s.call("NextModelBtn");
    s.call("NextModelBtn");
    const int price = s.prices[2];
    // The balance is set only now because the price comes from the loaded scene. It still decides
    // the purchase, so buy_Cars has to read the stored balance when pressed, not the one seen at
    // opening.
    world.prefs().set_int(keys::coinsreward, price + c.balance_over_price);
    s.call("buy_Cars");
    if (c.buys) {
      EXPECT_EQ(world.prefs().get_int(keys::coinsreward), c.balance_over_price);
      EXPECT_EQ(s.cash->text(), "$ " + std::to_string(c.balance_over_price));
      EXPECT_EQ(world.prefs().get_int(keys::Car(3)), 1);
      EXPECT_TRUE(s.Selectbtn->active_self());
      EXPECT_EQ(s.CashRequired->text(), "0");
      EXPECT_FALSE(s.LowCashText->active_self());
    } else {
      // A refused purchase leaves the balance whole: one coin short stays price - 1.
      EXPECT_EQ(world.prefs().get_int(keys::coinsreward), price - 1);
      EXPECT_EQ(world.prefs().get_int(keys::Car(3)), 0);
      EXPECT_TRUE(s.LowCashText->active_self());
      EXPECT_TRUE(s.LockImage->active_self());
    }
  }
}

TEST_F(Showroom, CoinVideoShowsTheBareBalanceUntilTheNextPurchase) {
  open({{keys::coinsreward, 700}});
  screen().call("RewardedVideoWithTimer");
  // The video pays 500, so 700 becomes 1200. The label then lacks the "$ " prefix until a purchase
  // rewrites it.
  EXPECT_EQ(coins(), 1200);
  EXPECT_EQ(text(screen().cash), "1200");
  screen().call("NextModelBtn");  // model 1 costs 500
  screen().call("buy_Cars");
  EXPECT_EQ(coins(), 1200 - screen().prices[1]);
  EXPECT_EQ(text(screen().cash), "$ " + std::to_string(coins()));
}

TEST_F(Showroom, CoinBalanceWrapsInsteadOfOverflowing) {
  open({{keys::coinsreward, INT_MAX}});
  screen().call("RewardedVideoWithTimer");
  // INT_MAX + 500 wraps: the first coin reaches INT_MIN and the other 499 count up from there.
  EXPECT_EQ(coins(), INT_MIN + 499);
}

TEST_F(Showroom, TheSecondUnlockVideoLeavesTheLockShownUntilThePageChanges) {
  open();
  screen().call("NextModelBtn");
  screen().call("NextModelBtn");
  screen().call("NextModelBtn");
  screen().call("NextModelBtn");  // model 4
  screen().call("UnlockCurrentCarRewarded");
  EXPECT_EQ(world.prefs().get_int(keys::Car(5)), 1) << "the city's vehicle 5 needs no video now";
  expect_locked(true);
  // UnlockCurrentCarRewarded stores the unlock without redrawing the panel. Stepping away and back
  // makes the screen read the pref again, and only then does the lock go.
  screen().call("NextModelBtn");
  screen().call("PreviousModelBtn");
  expect_locked(false);
}

TEST_F(Showroom, TheFirstUnlockVideoShowsTheModelUnlockedAtOnce) {
  open();
  screen().call("NextModelBtn");
  // Unlike UnlockCurrentCarRewarded, this operation also refreshes the panel, so no paging is
  // needed before the check.
  screen().call("RewardedVideoCycle");
  EXPECT_EQ(world.prefs().get_int(keys::Car(2)), 1);
  expect_locked(false);
}

TEST_F(Showroom, TheChosenModelIsWhereTheNextVisitOpens) {
  open({{keys::Car(3), 1}});
  screen().call("NextModelBtn");
  screen().call("NextModelBtn");
  screen().call("Cars_Selected");
  // What is stored is the model index 2, not the vehicle number 3 used in the unlock key.
  EXPECT_EQ(world.prefs().get_int(keys::selectcar), 2);
  EXPECT_TRUE(active("loading"));
  world.load_scene_now(2);
  world.run_frames(1);
  EXPECT_EQ(screen().c_no, 2);
  EXPECT_EQ(shown(), 2);
  EXPECT_EQ(screen().brakingSlider->value(), float(screen().brakingValues[2]));
  expect_locked(false);
  EXPECT_FALSE(active("loading"));
}

TEST_F(Showroom, LeavingLoadsItsSceneThreeSecondsAfterThePress) {
  struct Case {
    const char* operation;
    int index;
  };
  for (Case c : {Case{"selectmode", 3}, Case{"back", 1}}) {
    SCOPED_TRACE(c.operation);
    // The previous case ended in another scene, so the showroom has to be opened afresh before the
    // next press.
    open();
    screen().call(c.operation);
    EXPECT_TRUE(active("loading"));
    EXPECT_EQ(shown(), -1) << "the model is hidden at once";
    // The two runs add up to 3.1 seconds and bracket the delay: still in the showroom at 2.9, gone
    // at 3.1.
    world.run_seconds(2.9);
    EXPECT_EQ(world.active_scene().index, 2);
    world.run_seconds(0.2);
    EXPECT_EQ(world.active_scene().index, c.index);
  }
}

TEST_F(Showroom, ControlLayoutOpensAfterTheLoadingPanelAndHighlightsTheChoice) {
  open();
  screen().call("SetControlPanel");
  EXPECT_TRUE(active("loading"));
  world.run_seconds(5.1);
  EXPECT_TRUE(active("control_Panel"));
  EXPECT_FALSE(active("loading"));
  screen().call("GetControll", 1);
  EXPECT_EQ(screen().controll, 1);
  // Child 0 of each layout button is its highlight; choosing one must also switch the other off.
  EXPECT_FALSE(screen().controllBtn[0]->child(0).active_self());
  EXPECT_TRUE(screen().controllBtn[1]->child(0).active_self());
}

TEST_F(Showroom, WithoutAnAdvertisingManagerTheVideoButtonsOnlyShowWhatTheyShow) {
  open();
  screen().call("NextModelBtn");
  for (const char* op : {"LoadVideoCar", "CarUnlockRewardedVideo", "AdsCalling"}) ASSERT_TRUE(screen().call(op));
  // This world has no manager to deliver a reward, so pressing the video buttons must not unlock
  // vehicle 2 or add coins, even though LoadVideo still raises the loading panel.
  EXPECT_EQ(world.prefs().get_int(keys::Car(2)), 0);
  ASSERT_TRUE(screen().call("LoadVideo"));
  EXPECT_TRUE(active("loading"));
  EXPECT_EQ(coins(), 0);
}

TEST(ShowroomSingleModel, NextAndPreviousStayOnTheOnlyModel) {
  engine::World world;
  world.add_scene("One", [](engine::World& w) {
    w.create_object("Click").add_component<engine::AudioSource>();
    auto& s = w.create_object("Screen").add_component<Car_Selection>();
    auto ui = [&](const char* name) { return engine::Ref<engine::Object>(w.create_object(name)); };
    auto text = [&](const char* name) { return engine::Ref<engine::Text>(w.create_object(name).add_component<engine::Text>()); };
    auto bar = [&](const char* name) {
      return engine::Ref<engine::Slider>(w.create_object(name).add_component<engine::Slider>());
    };
    s.CarsBuy = ui("CarsBuy");
    s.watchVideoToBuy = ui("watchVideoToBuy");
    s.Selectbtn = ui("Selectbtn");
    s.LockImage = ui("LockImage");
    s.demandcoins = ui("demandcoins");
    s.Cars_Model = {ui("OnlyModel")};
    s.prices = {0};
    // These lists run parallel to Cars_Model and are read by model index, so each needs one entry
    // per model.
    s.steeringWheelValues = s.handlingValues = s.brakingValues = {50};
    s.steeringWheelSlider = bar("s");
    s.handlingSlider = bar("h");
    s.brakingSlider = bar("b");
    s.steeringWheelText = text("st");
    s.handlingText = text("ht");
    s.brakingText = text("bt");
    s.cash = text("cash");
    s.CashRequired = text("CashRequired");
  });
  world.load_scene_now(0);
  world.run_frames(1);
  Car_Selection& s = *Car_Selection::instance.get();
  // From index 0 a step forward gives 1 and a step back gives -1; with a length of one both must
  // wrap to 0, and the model must not end up hidden by its own replacement.
  for (const char* op : {"NextModelBtn", "PreviousModelBtn", "NextModelBtn"}) {
    ASSERT_TRUE(s.call(op));
    EXPECT_EQ(s.c_no, 0) << op;
    EXPECT_TRUE(s.Cars_Model[0]->active_self());
  }
}

// ---- the orbit camera ----

struct Orbit : ::testing::Test {
  engine::World world;
  CameraRotation* orbit = nullptr;
  engine::Camera* view = nullptr;
  Orbit() {
    world.add_scene("Stage", [this](engine::World& w) {
      engine::Object& root = w.create_object("vehicleRoot");
      root.set_position({1, 0, 2});
      engine::Object& cam = w.create_object("Camera");
      cam.set_tag(std::string(engine::Camera::main_tag));
      cam.set_position({1, 3, -7});
      view = &cam.add_component<engine::Camera>();
      orbit = &cam.add_component<CameraRotation>();
      orbit->vehicleRoot = engine::Ref<engine::Object>(root);
    });
    world.load_scene_now(0);
  }
  // Pointer and axis state belong to the global input, not to this world, so a drag left held
  // would leak into later tests.
  ~Orbit() override {
    engine::input().set_pointer(0, false);
    engine::input().set_axis("Mouse X", 0);
  }
  // Measures from the root's x and z at the camera's own height, which is the radius of the orbit;
  // it starts at 9.
  float distance() { return glm::distance(orbit->object().position(), glm::vec3(1, 3, 2)); }
};

TEST_F(Orbit, IdleDriftTurnsSlowlyAboutTheRootAndZoomsOutTo60) {
  view->set_field_of_view(50);
  const float start = distance();
  world.run_seconds(3);
  EXPECT_NEAR(orbit->x, 0.1f, 1e-4f) << "5 x 0.02 degrees a frame once settled";
  // The zoom acts through the field of view alone, so the orbit radius must stay as it was.
  EXPECT_NEAR(distance(), start, 1e-3f);
  EXPECT_NE(orbit->object().position().x, 1.0f);
  EXPECT_GT(view->field_of_view(), 55.0f);
}

TEST_F(Orbit, DraggingFollowsTheClampedPointerAndZoomsInTo50) {
  engine::input().set_pointer(0, true);
  engine::input().set_axis("Mouse X", 10);  // clamped to 2
  view->set_field_of_view(70);
  world.run_frames(1);
  EXPECT_LE(view->field_of_view(), 60.0f) << "clamped into 50..60 while held";
  world.run_seconds(3);
  // The pointer movement of 10 is clamped to 2 and multiplied by 5, giving 10; without the clamp
  // it would settle at 50.
  EXPECT_NEAR(orbit->x, 10.0f, 0.01f);
  EXPECT_LT(view->field_of_view(), 52.0f);
  EXPECT_GE(view->field_of_view(), 50.0f);
}

// ---- a real rewarded video through the advertising manager ----

TEST(ShowroomVideo, TheUnlockVideoPaysForTheModelShownWhenTheRewardArrives) {
  ads_test::Options o;
  o.remote = ads_test::kNoAppOpen;
  ads_test::AdsRig rig(o);
  content::add_vehicle_showroom(*rig.world);  // index 2
  rig.launch();
  // Waits at most 600 frames for a rewarded video to load, stopping early when one is ready; the
  // assertion after it reports a timeout.
  for (int i = 0; i < 600 && !rig.mediation().is_rewarded_ready(rig.ads().LovinRewarded); ++i) rig.frames(1);
  ASSERT_TRUE(rig.mediation().is_rewarded_ready(rig.ads().LovinRewarded));
  rig.world->load_scene_now("VehicleShowroom");
  rig.frames(1);
  Car_Selection& s = *Car_Selection::instance.get();
  // Both services must have been found by the screen, or LoadVideoCar would have no manager to
  // show a video through.
  ASSERT_TRUE(s.mediation.alive());
  ASSERT_TRUE(s.remote.alive());
  // The video starts on model 1, then the page moves to model 2 while it is showing. The reward
  // therefore unlocks Car(3) and leaves Car(2) locked.
  s.call("NextModelBtn");
  s.call("LoadVideoCar");
  s.call("NextModelBtn");  // the reward acts on the model shown when it arrives
  while (rig.services->presenter().showing()) rig.frames(1);
  rig.frames(2);
  EXPECT_EQ(rig.world->prefs().get_int(keys::Car(2)), 0);
  EXPECT_EQ(rig.world->prefs().get_int(keys::Car(3)), 1);
  EXPECT_FALSE(s.LockImage->active_self());
}

}  // namespace
