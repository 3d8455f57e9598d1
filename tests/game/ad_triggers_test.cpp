/*
 * Plays the ad components and the ad break's timer in a launched rig and checks what reaches the
 * ad networks. The panel tests open and close an object that carries one component, then compare
 * the mediation SDK's recorded calls made since a mark. The alternation tests read the captured
 * log instead, because two networks take turns there. The countdown tests step frames and watch
 * the timer's fields, its label and its panel. In each rig the launch comes before the part that
 * is measured, so loading does not count as a result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/city_ads.h"
#include "engine/ui.h"
#include "game/services/AdTimer.h"
#include "game/services/ShowBannerAd.h"
#include "game/services/ShowMediuam.h"
#include "game/services/ShowMediumRectangle.h"
#include "game/services/Show_Admob_InterstitialAd.h"
#include "game/services/Show_Max_Banner.h"
#include "game/services/Show_Max_InterstialAd.h"
#include "game/services/Show_Max_Interstitial.h"
#include "tests/engine/recorder.h"
#include "tests/game/city_fixture.h"
#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::Options;

constexpr const char* kBanner = "82ce55882243cf12";
constexpr const char* kBanner2 = "7315d4b1dee4d246";
constexpr const char* kMRec = "3d32587434ad74fe";
constexpr const char* kInterstitial = "806d5ef769ff127b";

// Must build the same text as shows_and_hides does, since the two are compared as whole strings:
// call("show_mrec", "u") gives "show_mrec(u)".
std::string call(const char* op, const char* unit) { return std::string(op) + "(" + unit + ")"; }

/// The show and hide calls the mediation SDK got since `from`, each with its ad unit.
std::vector<std::string> shows_and_hides(AdsRig& rig, std::size_t from) {
  // With `from` equal to the number of calls so far the result is empty, which is how a case says
  // that nothing was shown or hidden.
  std::vector<std::string> out;
  const auto& calls = rig.mediation().calls().calls();
  for (std::size_t i = from; i < calls.size(); ++i) {
    const sdk::Call& c = calls[i];
    // rfind with position 0 is a prefix test, so "show_mrec" passes and any operation that starts
    // otherwise, a load for example, is left out. Only the first argument is kept, and a call
    // without arguments ends in "()".
    if (c.op.rfind("show_", 0) == 0 || c.op.rfind("hide_", 0) == 0)
      out.push_back(c.op + "(" + (c.args.empty() ? "" : c.args.front()) + ")");
  }
  return out;
}

// ---- show/hide on enable ------------------------------------------------------------------------

struct TriggerCase {
  const char* name;
  // Puts the component under test on the panel, which is still inactive at that moment.
  std::function<void(engine::Object&)> add;
  // The connection is set separately for the opening and the closing, because some components
  // check it in one direction only.
  bool online_at_open;
  bool online_at_close;
  // Compared in order and in full, so an extra call or a swapped pair fails the case.
  std::vector<std::string> at_open;
  std::vector<std::string> at_close;
};

class Trigger : public testing::TestWithParam<TriggerCase> {};

TEST_P(Trigger, OpeningAndClosingItsPanelShowsAndHidesItsAd) {
  const TriggerCase& c = GetParam();
  Options o;
  o.remote = ads_test::kNoAppOpen;
  o.scene = [&c](engine::World& w, Ads_Manager& m) {
    m.isDoubleBannerBanner = true;  // the second banner too, so ShowBannerAd can show both
    engine::Object& panel = w.create_object("Panel");
    // The panel is off before the component arrives; otherwise the component would be enabled
    // while the scene is built and its show would come before the mark.
    panel.set_active(false);
    c.add(panel);
  };
  AdsRig rig(o);
  rig.launch().run(5);  // every format has loaded
  engine::Object& panel = *rig.world->find_including_inactive("Panel");

  // The connection changes before the mark is taken, so calls caused by the change itself are not
  // charged to the panel.
  rig.set_online(c.online_at_open);
  std::size_t mark = rig.mediation().calls().calls().size();
  panel.set_active(true);
  EXPECT_EQ(shows_and_hides(rig, mark), c.at_open);

  rig.set_online(c.online_at_close);
  // A fresh mark keeps the opening's calls out of at_close.
  mark = rig.mediation().calls().calls().size();
  panel.set_active(false);
  EXPECT_EQ(shows_and_hides(rig, mark), c.at_close);
}

// Gives each component type a plain function, so that the table below can hold the type as a
// value.
template <class T>
void add(engine::Object& o) {
  o.add_component<T>();
}

// The offline cases show the difference between the components: closed offline, ShowMediuam makes
// no hide call and its banner stays, while ShowMediumRectangle hides all the same. Opened offline,
// ShowMediumRectangle shows nothing but still sends hide_mrec when it closes.
INSTANTIATE_TEST_SUITE_P(
    Components, Trigger,
    testing::Values(
        TriggerCase{"ShowBannerAdLeavesBothBannersUp", add<ShowBannerAd>, true, true,
                    {call("show_banner", kBanner), call("show_banner", kBanner2)}, {}},
        TriggerCase{"Show_Max_Banner", add<Show_Max_Banner>, true, true, {call("show_banner", kBanner)},
                    {call("hide_banner", kBanner)}},
        TriggerCase{"ShowMediuamShowsTheBannerNotTheRectangle", add<ShowMediuam>, true, true,
                    {call("show_banner", kBanner)}, {call("hide_banner", kBanner)}},
        TriggerCase{"ShowMediuamOfflineLeavesTheBannerShown", add<ShowMediuam>, true, false,
                    {call("show_banner", kBanner)}, {}},
        TriggerCase{"ShowMediumRectangleOfflineStillHides", add<ShowMediumRectangle>, true, false,
                    {call("show_mrec", kMRec)}, {call("hide_mrec", kMRec)}},
        TriggerCase{"ShowMediumRectangleOfflineShowsNothing", add<ShowMediumRectangle>, false, true, {},
                    {call("hide_mrec", kMRec)}},
        TriggerCase{"Show_Max_InterstialAd", add<Show_Max_InterstialAd>, true, true,
                    {call("show_interstitial", kInterstitial)}, {}},
        TriggerCase{"Show_Max_Interstitial", add<Show_Max_Interstitial>, true, true,
                    {call("show_interstitial", kInterstitial)}, {}},
        TriggerCase{"Show_Max_InterstitialOffline", add<Show_Max_Interstitial>, false, false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Triggers, WithoutAManagerEveryOneStaysSilent) {
  test_support::TestWorld t;
  engine::Object& panel = t.world.create_object("Panel");
  panel.set_active(false);
  panel.add_component<ShowBannerAd>();
  panel.add_component<Show_Max_Banner>();
  panel.add_component<ShowMediuam>();
  panel.add_component<ShowMediumRectangle>();
  panel.add_component<Show_Max_InterstialAd>();
  panel.add_component<Show_Max_Interstitial>();
  auto& admob = panel.add_component<Show_Admob_InterstitialAd>();
  // The second round catches a component that copes with the missing manager once but not when it
  // is enabled again. The frame in between gives per-frame work a chance to run while the panel is
  // open.
  for (int i = 0; i < 2; ++i) {
    panel.set_active(true);
    t.world.step_frame();
    panel.set_active(false);
  }
  EXPECT_FALSE(admob.remote.alive());  // no manager, no switches either
  EXPECT_EQ(admob.counter, 0);
  // Any error line (a missing reference) would fail the test.
}

// ---- interstitial alternation -------------------------------------------------------------------

struct InterstitialRig {
  // The options are built in a lambda called on the spot, because the rig takes them complete at
  // construction. The scene callback is moved into them, so the parameter is spent afterwards.
  explicit InterstitialRig(std::function<void(engine::World&, Ads_Manager&)> scene)
      : rig([&] {
          Options o;
          o.remote = ads_test::kNoAppOpen;
          o.scene = std::move(scene);
          return o;
        }()) {
    rig.launch().run(5);  // both networks are up
  }
  /// "second" or "mediation" for each interstitial asked for since the rig was made ready.
  std::vector<std::string> asked() const {
    // Both networks are read from one log, which keeps the order between them; the SDK's own call
    // record would show only the mediation side. The texts must match whole lines, and other lines
    // are ignored.
    std::vector<std::string> out;
    for (const auto& line : log.lines()) {
      if (line.text == "QZ >> Admob:iad:ShowCall") out.push_back("second");
      if (line.text == "Inters AppLovin Show Call") out.push_back("mediation");
    }
    return out;
  }
  // Call this after the set-up and before the first operation, or whatever the launch logged is
  // counted too.
  void ready() { log.clear(); }
  // Declared before the log, so the rig is constructed first and the capture begins after that;
  // the launch in the constructor's body is already captured.
  AdsRig rig;
  engine::LogCapture log;
};

struct AlternationCase {
  const char* name;
  bool admobinterstitial;
  // Names of AdTimer operations, run in this order; each one asks for exactly one interstitial, so
  // `expected` has the same length.
  std::vector<std::string> operations;
  std::vector<std::string> expected;
};

class Alternation : public testing::TestWithParam<AlternationCase> {};

TEST_P(Alternation, ShowAdAlternatesAndCloseInappAsksTheConfiguredNetwork) {
  const AlternationCase& c = GetParam();
  InterstitialRig r([](engine::World& w, Ads_Manager&) {
    engine::Object& panel = w.create_object("panelads");
    panel.set_active(false);
    AdTimer& timer = w.create_object("AdTimer").add_component<AdTimer>();
    timer.panelads = engine::Ref<engine::Object>(panel);
  });
  // Set directly on the rig's switches after the launch, so one remote document serves both
  // settings.
  r.rig.remote().admobinterstitial = c.admobinterstitial;
  AdTimer& timer = *r.rig.world->find_object_of_type<AdTimer>();
  r.ready();
  // ASSERT ends the case at an operation whose call reports false and prints its name, rather than
  // leaving a puzzling difference in the lists below.
  for (const auto& op : c.operations) ASSERT_TRUE(timer.call(op)) << op;
  EXPECT_EQ(r.asked(), c.expected);
}

// With the switch on, ShowAd goes second, mediation, second. A CloseInapp between the first two
// asks the second network but does not use up a turn, so the next ShowAd is still mediation's.
// With the switch off, both operations ask mediation.
INSTANTIATE_TEST_SUITE_P(
    AdTimer, Alternation,
    testing::Values(AlternationCase{"SecondNetworkFirst", true, {"ShowAd", "ShowAd", "ShowAd"}, {"second", "mediation", "second"}},
                    AlternationCase{"CloseInappLeavesTheAlternation", true, {"ShowAd", "CloseInapp", "ShowAd", "ShowAd"},
                                    {"second", "second", "mediation", "second"}},
                    AlternationCase{"SwitchOffAlwaysMediation", false, {"ShowAd", "ShowAd", "CloseInapp", "ShowAd"},
                                    {"mediation", "mediation", "mediation", "mediation"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Alternation, EachPanelOpeningOfShow_Admob_InterstitialAdTakesTheNextTurnOnlyOnline) {
  InterstitialRig r([](engine::World& w, Ads_Manager&) {
    engine::Object& panel = w.create_object("Panel");
    panel.set_active(false);
    panel.add_component<Show_Admob_InterstitialAd>();
  });
  engine::Object& panel = *r.rig.world->find_including_inactive("Panel");
  // No frame runs between opening and closing, so the component has to ask as soon as it is
  // enabled.
  auto reopen = [&] {
    panel.set_active(true);
    panel.set_active(false);
  };
  r.ready();
  reopen();
  r.rig.set_online(false);
  reopen();  // skipped: the turn does not move
  r.rig.set_online(true);
  reopen();
  reopen();
  // Had the offline opening used a turn, the list would read second, second, mediation.
  EXPECT_EQ(r.asked(), (std::vector<std::string>{"second", "mediation", "second"}));
  EXPECT_EQ(panel.get_component<Show_Admob_InterstitialAd>()->counter, 1);
}

// ---- the ad break's countdown -------------------------------------------------------------------

struct AdBreak : ::testing::Test {
  AdBreak()
      : rig([] {
          Options o;
          o.remote = R"({"appopenad": false, "ingameadTime": 5.0})";  // arrives after the first frame
          o.scene = [](engine::World& w, Ads_Manager&) {
            engine::Object& hud = w.create_object("HUD");
            engine::Object& panel = w.create_object("panelads", &hud);
            panel.set_active(false);
            AdTimer& timer = w.create_object("AdTimer").add_component<AdTimer>();
            timer.panelads = engine::Ref<engine::Object>(panel);
            timer.timerText = engine::Ref<engine::Text>(w.create_object("timerText", &hud).add_component<engine::Text>());
          };
          return o;
        }()) {
    // Launched but not run on, so the timer's first frame comes before the fetched interval of 5
    // s. Tests step the frames themselves from here.
    rig.launch();
  }
  AdTimer& timer() { return *rig.world->find_object_of_type<AdTimer>(); }
  std::string label() { return timer().timerText->text(); }
  bool panel_open() { return timer().panelads->active_self(); }
  AdsRig rig;
};

TEST_F(AdBreak, CountsDownFiftySecondsOfGameTimeAndOpensThePanel) {
  rig.frames(1);
  EXPECT_EQ(timer().adTime, 50.0f);  // the scene's value: the fetch came later and changes nothing
  EXPECT_EQ(label(), "50");
  const double start = rig.world->time().now;
  bool saw_one = false;
  // The 60 s limit ends the loop if the panel never opens; the ASSERT after it then reports that.
  while (!panel_open() && rig.world->time().now - start < 60) {
    // Shows that the label counts down to the last second and does not jump from a higher number
    // to the opening.
    if (label() == "1") saw_one = true;
    rig.frames(1);
  }
  ASSERT_TRUE(panel_open());
  EXPECT_TRUE(saw_one);
  const double frame = rig.world->time().delta;
  // The frame that opened it is the first at which 50 s had passed since the first counted frame.
  EXPECT_GE(rig.world->time().now - start + frame, 50.0 - 1e-3);
  // `start` is read after the first counted frame, so the counted time is now - start plus one
  // frame. The two bounds place the opening within one frame of 50 s, and 1e-3 absorbs the
  // rounding of summed frame times.
  EXPECT_LT(rig.world->time().now - start, 50.0 + 1e-3);
  EXPECT_FLOAT_EQ(timer().adTime, 50.0f);
  // Less than one and a half frames means that at most one frame has been counted since the
  // restart.
  EXPECT_LT(timer().timer, frame * 1.5f);  // counting again at once

  // An unanswered panel is shown again after the next interval; ResetTimer starts the count over.
  rig.run(30);
  // The new count is 30 s in, short of the 50 s interval, so the zero below comes from ResetTimer
  // and not from another opening. The panel stays open: resetting does not close it.
  timer().ResetTimer();
  EXPECT_EQ(timer().timer, 0.0f);
  EXPECT_TRUE(panel_open());
}

TEST_F(AdBreak, TheLastHundredthReadsZeroAndAPausedGameStopsTheCount) {
  rig.frames(1);
  engine::time().scale = 0;
  // With the interval of 50 s this puts the timer at 49.995, leaving 0.005 s. The label changes to
  // "0" although time stands still, so it is refreshed in paused frames too.
  timer().timer = timer().adTime - 0.005f;
  rig.frames(3);
  EXPECT_EQ(label(), "0");
  EXPECT_FLOAT_EQ(timer().timer, timer().adTime - 0.005f);
  EXPECT_FALSE(panel_open());
  engine::time().scale = 1;
  // One running frame is longer than the 0.005 s left, so it must open the panel.
  rig.frames(1);
  EXPECT_TRUE(panel_open());
}

// An adTime of 0 means off. If it were treated as an interval that has passed, the panel would
// open within the first frames.
TEST(AdBreakWithoutSwitches, StaysOff) {
  test_support::TestWorld t;
  engine::Object& panel = t.world.create_object("panelads");
  panel.set_active(false);
  AdTimer& timer = t.world.create_object("AdTimer").add_component<AdTimer>();
  timer.panelads = engine::Ref<engine::Object>(panel);
  t.world.run_seconds(2);
  EXPECT_FALSE(panel.active_self());
  EXPECT_EQ(timer.adTime, 0.0f);
}

// ---- the city's ads ----------------------------------------------------------------------------

using CityAds = test_support::City;

TEST_F(CityAds, TheBreakPanelIsWiredToTheTimerAndThePanelsCarryTheirAds) {
  open();
  content::add_city_ads(world, gc(), find("Overlays"));
  world.run_frames(2);
  AdTimer& timer = *world.find_object_of_type<AdTimer>();
  ASSERT_TRUE(timer.panelads.alive());
  EXPECT_EQ(timer.panelads->name(), "panelads");
  EXPECT_FALSE(timer.panelads->active_self());
  EXPECT_EQ(timer.timerText->object().name(), "timerText");
  timer.ShowPanels();
  // CloseInapp goes last because it closes the panel that the check below looks at.
  for (const char* op : {"AdTimer.ShowAd", "AdTimer.ResetTimer", "AdTimer.CloseInapp"}) press(op);
  EXPECT_FALSE(timer.panelads->active_self());  // CloseInapp closed it
  EXPECT_TRUE(gc().PausePanel->get_component<ShowMediumRectangle>().alive());
  EXPECT_TRUE(gc().PausePanel2->get_component<ShowMediumRectangle>().alive());
  EXPECT_TRUE(gc().ShowPopUpNextMission->get_component<Show_Admob_InterstitialAd>().alive());
}


// ---- the remote interval of the ad break ---------------------------------------------------------

struct IntervalCase {
  const char* name;
  const char* remote;     ///< the fetched document
  bool break_on;          ///< the panel opens within a minute
  float interval;         ///< the timer's interval, 0 when off
  const char* says;       ///< one log line holds this
};

class AdBreakInterval : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(AdBreakInterval, OffOrAtLeastTenSecondsWithOneLine) {
  const IntervalCase& c = GetParam();
  Options o;
  o.remote = c.remote;
  AdsRig rig(o);
  // Capturing starts before the launch, so lines logged while the remote document is read are
  // included in the count below.
  engine::LogCapture log;
  rig.launch().run(2);  // the remote values are in before the timer's first frame
  engine::Object& panel = rig.world->create_object("panelads");
  panel.set_active(false);
  AdTimer& timer = rig.world->create_object("AdTimer").add_component<AdTimer>();
  timer.panelads = engine::Ref<engine::Object>(panel);
  timer.timerText = engine::Ref<engine::Text>(rig.world->create_object("timerText").add_component<engine::Text>());
  bool opened = false;
  // At 60 frames a second this is one minute, enough for the default interval of 50 s and for the
  // raised one of 10 s.
  for (int i = 0; i < 60 * 60 && !opened; ++i) {
    rig.frames(1);
    opened = panel.active_self();
  }
  EXPECT_EQ(opened, c.break_on);
  // Exactly one: a message repeated in each frame would fail here.
  EXPECT_EQ(log.count(c.says), 1);
  EXPECT_FLOAT_EQ(timer.adTime, c.interval);
  // No countdown with nothing to count down to; a running one shows.
  EXPECT_EQ(timer.timerText->object().active_self(), c.break_on);
  if (!opened) return;
  // Closed, the panel stays shut for the whole interval, never back in the next frame.
  timer.CloseInapp();
  // For an interval of 10 s this runs 9.5 s, half a second short of the next opening.
  rig.run(c.interval - 0.5);
  EXPECT_FALSE(panel.active_self());
}

// The edges matter most. 1e39 is larger than a float can hold, so the default stands; "1e-45"
// rounds to the smallest positive float, about 1.4e-45, so it is raised and not taken for off.
// Exactly 10 is kept as it is, and its case looks for an ordinary log line instead.
INSTANTIATE_TEST_SUITE_P(
    RemoteDocuments, AdBreakInterval,
    ::testing::Values(
        IntervalCase{"zero", R"({"appopenad": false, "ingameadTime": 0})", false, 0, "the in-game ad break is off"},
        IntervalCase{"negative", R"({"appopenad": false, "ingameadTime": -5})", false, 0, "the in-game ad break is off"},
        IntervalCase{"negative_as_text", R"({"appopenad": false, "ingameadTime": "-1"})", false, 0,
                     "the in-game ad break is off"},
        // A value of the wrong type or beyond a float is logged and the default interval of 50 s stands.
        IntervalCase{"a_word", R"({"appopenad": false, "ingameadTime": "soon"})", true, 50,
                     "\"ingameadTime\" holds \"soon\", not a finite number; using the default 50"},
        IntervalCase{"beyond_a_float", R"({"appopenad": false, "ingameadTime": 1e39})", true, 50,
                     "\"ingameadTime\" holds 1e+39, not a finite number; using the default 50"},
        IntervalCase{"nan_as_text", R"({"appopenad": false, "ingameadTime": "nan"})", true, 50,
                     "\"ingameadTime\" holds \"nan\", not a finite number"},
        // Short positive intervals are raised: a panel every frame or two would trap the player.
        IntervalCase{"a_short_interval", R"({"appopenad": false, "ingameadTime": 3})", true, 10,
                     "the in-game ad interval of 3 seconds is raised to 10 seconds"},
        IntervalCase{"a_ten_thousandth", R"({"appopenad": false, "ingameadTime": 0.0001})", true, 10,
                     "the in-game ad interval of 0.0001 seconds is raised to 10 seconds"},
        IntervalCase{"the_smallest_float", R"({"appopenad": false, "ingameadTime": "1e-45"})", true, 10,
                     "the in-game ad interval of 1.4013e-45 seconds is raised to 10 seconds"},
        IntervalCase{"ten_stands", R"({"appopenad": false, "ingameadTime": 10})", true, 10,
                     "Using remote configuration"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
