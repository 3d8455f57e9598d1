/*
 * Follows a rewarded video from the request to the payment, first through Ads_Manager and then
 * through the RewardedVideoAdz broker. A broker request asks the manager for a video together with
 * a callback; when the reward event arrives, that callback changes counters in the prefs or grants
 * what rewardType names. The kept callback, rewardType, the prefs and the registered receivers are
 * the state these steps share. Tests that play a video must launch the rig and wait for a ready
 * video before asking, then wait for it to close before reading the result. Other tests skip the
 * video and run the broker's methods by name.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "engine/audio.h"
#include "game/services/RewardedVideoAdz.h"
#include "game/shared/keys.h"
#include "tests/game/city_fixture.h"
#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::kNoAppOpen;
using ads_test::Options;
using ads_test::Payee;

/// A run whose first scene also holds a broker and a screen that asks for videos.
Options with_broker(std::string settings = "{}", std::string remote = kNoAppOpen) {
  Options o;
  o.settings = std::move(settings);
  o.remote = std::move(remote);
  // Both objects belong to the first scene, so loading another scene takes them away; one test
  // relies on that to lose the receiver during a video.
  o.scene = [](engine::World& w, Ads_Manager&) {
    w.create_object("Broker").add_component<RewardedVideoAdz>();
    w.create_object("Screen").add_component<Payee>();
  };
  return o;
}

// This helper and the next dereference without a check, so call them only while a scene that holds
// these objects is loaded.
RewardedVideoAdz& broker() { return *RewardedVideoAdz::Ins.get(); }
Payee& screen() { return *engine::world().find("Screen")->get_component<Payee>(); }

/// Until the first rewarded video of the run is ready (asked for at the SDK's report).
void until_video_ready(AdsRig& rig) {
  // The limit of 600 frames turns a video that never loads into a failure instead of an endless
  // loop. The assertion after it leaves only this helper, not the test that called it.
  for (int i = 0; i < 600 && !rig.mediation().is_rewarded_ready(rig.ads().LovinRewarded); ++i) rig.frames(1);
  ASSERT_TRUE(rig.mediation().is_rewarded_ready(rig.ads().LovinRewarded));
}

/// Until the video on screen has closed and its events have arrived.
void until_video_closed(AdsRig& rig) {
  while (rig.services->presenter().showing()) rig.frames(1);
  rig.frames(2);
}

// The target method is bound by its name; the tests then read the payee's paid counter to see how
// often it ran.
Ads_Manager::RewardUserDelegate pay(Payee& p) { return Ads_Manager::RewardUserDelegate(p, "Pay"); }

// ---- the manager's side ----

TEST(RewardedVideo, ASecondRequestReplacesTheFirstCallback) {
  AdsRig rig(with_broker());
  rig.launch();
  until_video_ready(rig);
  Payee& other = rig.world->create_object("OtherScreen").add_component<Payee>();
  rig.ads().ShowRewardedVideo(pay(screen()));  // plays
  // The next video has to load while the first still plays. Without it the second request would
  // take the not-ready path, which drops its callback, and nothing would be replaced.
  rig.ads().LoadRewardedVideo();
  rig.run(2.5);
  ASSERT_TRUE(rig.mediation().is_rewarded_ready(rig.ads().LovinRewarded));
  rig.ads().ShowRewardedVideo(pay(other));  // ready, so it takes the callback over; its own show fails
  until_video_closed(rig);
  EXPECT_EQ(screen().paid, 0);
  EXPECT_EQ(other.paid, 1);
}

TEST(RewardedVideo, ADuplicateRewardRunsTheKeptCallbackAgain) {
  // This setting makes the fake report the reward twice for a single showing, so one request pays
  // two times.
  AdsRig rig(with_broker(R"({"mediation": {"formats": {"rewarded": {"duplicate_reward": true}}}})"));
  rig.launch();
  until_video_ready(rig);
  rig.ads().ShowRewardedVideo(pay(screen()));
  until_video_closed(rig);
  EXPECT_EQ(screen().paid, 2) << "the callback is never cleared";
}

TEST(RewardedVideo, NeedsNoRemoteSwitchAndRestoresTheGameAroundTheReward) {
  AdsRig rig(with_broker("{}", R"({"adInitialization": false, "appopenad": false})"));
  engine::LogCapture log;
  rig.launch();
  until_video_ready(rig);
  ASSERT_FALSE(rig.remote().adInitialization);
  rig.ads().ShowRewardedVideo(pay(screen()));
  EXPECT_TRUE(log.contains("Reward AppLovin Will Display"));
  // Time and sound are stopped after the video has opened, so the running state found at the end
  // must have been restored on the way out; if nobody touched them they would still read 0 and
  // paused.
  engine::time().scale = 0;
  engine::audio().set_listener_paused(true);
  until_video_closed(rig);
  EXPECT_EQ(screen().paid, 1);
  EXPECT_EQ(engine::time().scale, 1.0f);
  EXPECT_FALSE(engine::audio().listener_paused());
  EXPECT_TRUE(log.contains("Rewarded ad received reward"));
}

TEST(RewardedVideo, WithNoVideoReadyTheCallbackIsDroppedAndALoadAsked) {
  AdsRig rig(with_broker(R"({"mediation": {"formats": {"rewarded": {"fill": false}}}})"));
  engine::LogCapture log;
  rig.launch().run(3);
  // Loads were already asked for since launch, so the request is measured against this count
  // rather than against a fixed number.
  const int loads = rig.mediation().calls().count("load_rewarded");
  rig.ads().ShowRewardedVideo(pay(screen()));
  EXPECT_TRUE(log.contains("Reward AppLovin Not Loaded"));
  EXPECT_EQ(rig.mediation().calls().count("load_rewarded"), loads + 1);
  // With fill back, 20 seconds give a queued request ample time to play and pay, so a counter
  // still at 0 shows that it was dropped.
  rig.services->set_fill("rewarded", true);
  rig.run(20);
  EXPECT_EQ(screen().paid, 0) << "not queued";
  // The callback is held in a static member; finding it empty shows that the refused request never
  // stored its own.
  EXPECT_FALSE(static_cast<bool>(Ads_Manager::NotifyReward.get()));
}

TEST(RewardedVideo, OfflineNothingAtAll) {
  AdsRig rig(with_broker());
  rig.launch();
  until_video_ready(rig);
  rig.set_online(false);
  // Opened after the launch and the switch to offline, so the empty log covers just the three
  // requests. CoinsReward logs its name when online, which means that line too sits behind the
  // connection check.
  engine::LogCapture log;
  rig.ads().ShowRewardedVideo(pay(screen()));
  broker().CoinsReward();
  broker().LevelUnlockByReward();
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(rig.mediation().calls().count("show_rewarded"), 0);
  EXPECT_EQ(broker().rewardType, "Watch_Level_Video") << "set before the request's guard";
}

TEST(RewardedVideo, ACallbackWhoseScreenIsGoneIsSkipped) {
  AdsRig rig(with_broker());
  rig.launch();
  until_video_ready(rig);
  broker().rewardType = "Car2";
  broker().Mode2Unlock();
  // The kept callback points at the broker of the first scene, which this load removes. The reward
  // must then be skipped with a log line, and M2 must not be written.
  rig.world->load_scene(1);  // the scene changes while the video plays
  rig.frames(2);
  engine::LogCapture log;
  until_video_closed(rig);
  EXPECT_TRUE(log.contains("Reward skipped: RewardedVideoAdz.M2Rewad is gone"));
  EXPECT_FALSE(engine::prefs().has_key("M2"));
}

// ---- the broker's requests, each paid by a video ----

struct RequestCase {
  // The request is a method name run through call(). The map lists only the counters that should
  // differ from the values the test stores first.
  const char* request;
  const char* line;  // logged after the request; empty for none
  std::map<std::string, int> after;
};

class BrokerRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(BrokerRequest, PaysItsOwnCallback) {
  const RequestCase c = GetParam();
  AdsRig rig(with_broker());
  rig.launch();
  until_video_ready(rig);
  // Nonzero starting values make both an addition and a wrong overwrite visible: CoinAmount goes
  // from 1 to 101, while an untouched counter has to stay at 1.
  for (const char* key : {"M2", "M3", "M4", "CoinAmount", "TotalEarnig"}) engine::prefs().set_int(key, 1);
  engine::prefs().set_int("VitoryCash", 30);
  engine::prefs().set_int("VitoryCoins", 5);
  engine::prefs().set_int("VitoryTotal", 7);
  ASSERT_EQ(broker().mediation, rig.manager) << "found by type at wake";
  broker().rewardType = "Material";
  engine::LogCapture log;
  ASSERT_TRUE(broker().call(c.request));
  if (*c.line) {
    EXPECT_EQ(log.count(c.line), 1);
  }
  until_video_closed(rig);
  // Starts from the stored values and lays the case's changes over them, so a request that pays
  // another's callback fails. Mode3Unlock, for example, needs M3 at 2 and M2 still at 1.
  std::map<std::string, int> expected = {{"M2", 1},          {"M3", 1},          {"M4", 1},         {"CoinAmount", 1},
                                         {"TotalEarnig", 1}, {"VitoryCash", 30}, {"VitoryCoins", 5}, {"VitoryTotal", 7}};
  for (auto& [k, v] : c.after) expected[k] = v;
  for (auto& [k, v] : expected) EXPECT_EQ(engine::prefs().get_int(k), v) << k;
}

// CashReward doubles the cash, 30 to 60, and adds the 5 coins to get 65, which replaces both
// totals instead of adding to them. VictoryTotal doubles 7 to 14 and also overwrites TotalEarnig,
// whereas ThusandCash adds 1000 to it.
INSTANTIATE_TEST_SUITE_P(
    Requests, BrokerRequest,
    testing::Values(RequestCase{"ShowRewardVideoOfTruck", "", {}}, RequestCase{"LevelUnlockByReward", "", {{"M2", 2}}},
                    RequestCase{"Mode2Unlock", "", {{"M2", 2}}}, RequestCase{"Mode3Unlock", "", {{"M3", 2}}},
                    RequestCase{"Mode4Unlock", "", {{"M4", 2}}}, RequestCase{"SkipLevelReward", "0000000000", {}},
                    RequestCase{"CoinsReward", "CoinsReward", {{"CoinAmount", 101}}},
                    RequestCase{"CashReward", "CashReward", {{"VitoryCash", 60}, {"VitoryTotal", 65}, {"TotalEarnig", 65}}},
                    RequestCase{"VictoryTotal", "VitoryTotal", {{"VitoryTotal", 14}, {"TotalEarnig", 14}}},
                    RequestCase{"SpinReward", "SpinReward", {}},
                    RequestCase{"ThusandCash", "Cashback", {{"TotalEarnig", 1001}}}),
    [](const auto& info) { return std::string(info.param.request); });

// ---- the counters: 32-bit wrap ----

struct CounterCase {
  // An empty before map leaves the keys unset. The after map must hold at least one entry, because
  // the test reads its first key.
  const char* callback;
  std::map<std::string, int> before, after;
  const char* line;
};

TEST(Broker, CountersWrapLikeThirtyTwoBitIntegers) {
  // Sums wrap modulo 2^32. Coins adds 100, so INT_MAX - 50 ends 50 past the maximum, at INT_MIN +
  // 49. Cash doubles 2^30 to INT_MIN, and adding -1 coin wraps that back to INT_MAX. Doubling
  // INT_MAX gives -2, and doubling INT_MIN gives 0.
  const CounterCase cases[] = {
      {"M2Rewad", {}, {{"M2", 1}}, "m2 ki vlaue?1"},
      {"M2Rewad", {{"M2", INT_MAX}}, {{"M2", INT_MIN}}, "m2 ki vlaue?-2147483648"},
      {"M3Rewad", {{"M3", INT_MAX}}, {{"M3", INT_MIN}}, ""},
      {"M4Rewad", {{"M4", 41}}, {{"M4", 42}}, "m4 ki vlaue?42"},
      {"Coins", {{"CoinAmount", INT_MAX - 50}}, {{"CoinAmount", INT_MIN + 49}}, ""},
      {"Cash", {{"VitoryCash", 30}, {"VitoryCoins", 5}}, {{"VitoryCash", 60}, {"VitoryTotal", 65}, {"TotalEarnig", 65}}, ""},
      {"Cash", {{"VitoryCash", 1 << 30}, {"VitoryCoins", -1}},
       {{"VitoryCash", INT_MIN}, {"VitoryTotal", INT_MAX}, {"TotalEarnig", INT_MAX}}, ""},
      {"Cash", {{"VitoryCash", INT_MAX}, {"VitoryCoins", 1}}, {{"VitoryCash", -2}, {"VitoryTotal", -1}, {"TotalEarnig", -1}}, ""},
      {"Total", {}, {{"VitoryTotal", 0}, {"TotalEarnig", 0}}, ""},
      {"Total", {{"VitoryTotal", 1 << 30}}, {{"VitoryTotal", INT_MIN}, {"TotalEarnig", INT_MIN}}, ""},
      {"Total", {{"VitoryTotal", INT_MIN}}, {{"VitoryTotal", 0}, {"TotalEarnig", 0}}, ""},
      {"Cashback", {{"TotalEarnig", INT_MAX}}, {{"TotalEarnig", INT_MIN + 999}}, ""},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(c.callback);
    // A new world per case keeps counters from leaking: the Total case with no stored values
    // expects 0, not the double of the -1 left by the Cash case before it.
    engine::World world;
    world.add_scene("Menu", [](engine::World& w) { w.create_object("Broker").add_component<RewardedVideoAdz>(); });
    world.load_scene_now(0);
    for (auto& [k, v] : c.before) world.prefs().set_int(k, v);
    engine::LogCapture log;
    ASSERT_TRUE(broker().call(c.callback));
    for (auto& [k, v] : c.after) EXPECT_EQ(world.prefs().get_int(k), v) << k;
    if (*c.line) {
      EXPECT_TRUE(log.contains(c.line)) << c.line;
    }
    // Reading 0 may not tell a stored zero from a missing key, so the key itself is checked. The
    // map is sorted, so for Total this is TotalEarnig.
    EXPECT_TRUE(world.prefs().has_key(c.after.begin()->first)) << "stored even when unchanged";
  }
}

// Both methods take the reward's name as an argument and change rewardType alone; the prefs stay
// untouched until GiveReward runs.
TEST(Broker, SettersOnlyNameTheReward) {
  engine::World world;
  world.add_scene("Menu", [](engine::World& w) { w.create_object("Broker").add_component<RewardedVideoAdz>(); });
  world.load_scene_now(0);
  ASSERT_TRUE(broker().call("LevelUnlocByReward", std::string("Car")));
  EXPECT_EQ(broker().rewardType, "Car");
  ASSERT_TRUE(broker().call("TruckAndTrailerReward", std::string("Fly")));
  EXPECT_EQ(broker().rewardType, "Fly");
  EXPECT_FALSE(world.prefs().has_key(keys::Fly));
}

// ---- what GiveReward grants, with the receiver alive and gone ----

struct GrantCase {
  const char* reward;
  const char* key;  // the key the reward writes
};

class BrokerGrant : public test_support::City, public testing::WithParamInterface<GrantCase> {
 protected:
  // Called from the test body, not from a set-up step, because the broker must live in the scene
  // loaded at that moment: the city in one test, the menu in the other.
  RewardedVideoAdz& add_broker() {
    return world.create_object("Broker").add_component<RewardedVideoAdz>();
  }
};

TEST_P(BrokerGrant, ReachesALiveController) {
  const GrantCase c = GetParam();
  open();
  // The two numbers differ so that the written key tells which one was used: Car takes ConstantNum
  // and writes Car4, Car2 takes index and writes Car3. Fly uses neither.
  gc().index = 3;        // the vehicle at whose door the player stands
  gc().ConstantNum = 4;  // the vehicle called on the phone
  RewardedVideoAdz& b = add_broker();
  b.rewardType = c.reward;
  engine::LogCapture log;
  ASSERT_TRUE(b.call("GiveReward"));
  EXPECT_TRUE(log.contains("Idr Aya?"));
  EXPECT_TRUE(log.contains(std::string("Rewardtype") + c.reward));
  EXPECT_EQ(world.prefs().get_int(c.key), 1);
  // Car2 unlocks the vehicle at the door, so the plain entry button takes the place of the one
  // that asks for an ad.
  if (c.reward == std::string("Car2")) {
    EXPECT_TRUE(active("getInVehicle"));
    EXPECT_FALSE(active("getInVehicleAd"));
  }
  if (c.reward == std::string("Car")) {
    EXPECT_EQ(gc().index, 4) << "the unlocked vehicle is called to the player";
  }
}

TEST_P(BrokerGrant, GrantsNothingOnceTheControllerIsGone) {
  const GrantCase c = GetParam();
  open();
  // Shows that the controller was there first, so the refusal below comes from unloading the city
  // and not from a scene that never had one.
  ASSERT_TRUE(GameControl::manager.get().alive());
  world.load_scene_now("mainmenu");  // the video ended after the city unloaded
  RewardedVideoAdz& b = add_broker();
  b.rewardType = c.reward;
  engine::LogCapture log;
  ASSERT_TRUE(b.call("GiveReward"));
  EXPECT_FALSE(world.prefs().has_key(c.key));
  EXPECT_TRUE(log.contains(std::string("Reward ") + c.reward + " not granted: no GameControl"));
}

INSTANTIATE_TEST_SUITE_P(Rewards, BrokerGrant,
                         testing::Values(GrantCase{"Car", "Car4"}, GrantCase{"Car2", "Car3"}, GrantCase{"Fly", "Fly"}),
                         [](const auto& info) { return std::string(info.param.reward); });

TEST(Broker, TheOutfitRewardsFindNoScreenYetAndOtherNamesGrantNothing) {
  engine::World world;
  world.add_scene("Menu", [](engine::World& w) { w.create_object("Broker").add_component<RewardedVideoAdz>(); });
  world.load_scene_now(0);
  // A stored amount lets the check after the loop show that a refused Dollar reward neither adds
  // to it nor clears it.
  world.prefs().set_int(keys::Dollar, 150);
  // Dollar and Item are the names that look for the outfit screen and log that it is missing. The
  // lower-case car shows that names must match exactly, as it is not treated as Car.
  for (const char* name : {"Dollar", "Item", "Material", "Watch_Level_Video", "car", ""}) {
    SCOPED_TRACE(name);
    broker().rewardType = name;
    engine::LogCapture log;
    ASSERT_TRUE(broker().call("GiveReward"));
    EXPECT_EQ(log.count("Idr Aya?"), 1);
    EXPECT_EQ(log.count(std::string("Rewardtype") + name), 1);
    const bool outfit = name == std::string("Dollar") || name == std::string("Item");
    EXPECT_EQ(log.count("not granted: no ManiMenuHandler"), outfit ? 1 : 0);
  }
  EXPECT_EQ(world.prefs().get_int(keys::Dollar), 150);
  EXPECT_FALSE(world.prefs().has_key(keys::Fly));
}

}  // namespace

// The broker knows its receivers only as they registered: the latest for a name takes the reward,
// and one that is gone grants nothing even when an older one lives.
TEST(Broker, TheLatestReceiverOfANameGrantsItWhileItLives) {
  engine::World world;
  world.add_scene("Menu", [](engine::World& w) { w.create_object("Broker").add_component<RewardedVideoAdz>(); });
  world.load_scene_now(0);
  std::vector<std::string> granted;
  engine::Object& older = world.create_object("Older");
  engine::Object& newer = world.create_object("Newer");
  // The audio sources play nothing here; they are just components whose lifetime decides whether a
  // receiver counts as alive.
  auto& a = older.add_component<engine::AudioSource>();
  auto& b = newer.add_component<engine::AudioSource>();
  // Receivers are kept per name. The third call replaces the older one for Car but leaves Fly
  // alone, so the two grants below give newer Car and older Fly.
  RewardedVideoAdz::SetReceiver("Car", engine::Ref<engine::Component>(&a), [&] { granted.push_back("older Car"); });
  RewardedVideoAdz::SetReceiver("Fly", engine::Ref<engine::Component>(&a), [&] { granted.push_back("older Fly"); });
  RewardedVideoAdz::SetReceiver("Car", engine::Ref<engine::Component>(&b), [&] { granted.push_back("newer Car"); });
  broker().rewardType = "Car";
  ASSERT_TRUE(broker().call("GiveReward"));
  broker().rewardType = "Fly";
  ASSERT_TRUE(broker().call("GiveReward"));
  EXPECT_EQ(granted, (std::vector<std::string>{"newer Car", "older Fly"}));

  // The frame step lets the destruction take effect before the next grant. The older object still
  // lives, but its Car entry was replaced, so the reward is refused rather than handed back to it,
  // and the list stays at two.
  world.destroy(&newer);
  world.step_frame();
  engine::LogCapture log;
  broker().rewardType = "Car";
  ASSERT_TRUE(broker().call("GiveReward"));
  EXPECT_EQ(granted.size(), 2u);
  EXPECT_TRUE(log.contains("Reward Car not granted: no GameControl"));
}
