/*
 * Checks the simulated mediation SDK: which ads fill, when events arrive, how full-screen ads
 * share the presenter, and how banners refresh and earn. Each test builds a Rig from JSON
 * settings, calls the SDK as a game would, runs the clock and compares the event lines that a
 * Listener collected. An event passes through two stages, raised by the SDK into the main-thread
 * queue and then delivered from it in a later frame, so checks made straight after a call see no
 * events yet. State such as readiness or the showing ad can be read directly between runs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sdk/rig.h"

namespace {

using sdk::AdFormat;
using sdk_test::Rig;
using sdk_test::settings_from;
using testing::ElementsAre;

// Gives units and formats without any behaviour, so tests using it run on the SDK's default fill
// and latency. Calls name a unit by its id, such as "b1", not by its key in this table.
constexpr const char* kUnits = R"({"mediation": {"units": {
  "banner": {"format": "banner", "id": "b1"}, "banner2": {"format": "banner", "id": "b2"},
  "mrec": {"format": "mrec", "id": "m1"}, "interstitial": {"format": "interstitial", "id": "i1"},
  "rewarded": {"format": "rewarded", "id": "r1"}, "appopen": {"format": "appopen", "id": "a1"}}}})";

/// Hears every event of the mediation SDK, as "format.event unit" lines in delivery order.
struct Listener {
  // One list holds the events of all formats, so comparing it also checks the order between
  // formats. The ads list takes an entry from both loaded and revenue events, and errors takes one
  // from both load and display failures, so their indexes don't match those of heard.
  std::vector<std::string> heard;
  std::vector<sdk::AdInfo> ads;
  std::vector<sdk::ErrorInfo> errors;
  std::vector<sdk::Reward> rewards;

  // The handlers capture this and are not unsubscribed here, so a Listener must not be copied or
  // moved and has to outlive the running of the rig. Creating it late is a way to leave out
  // earlier events: one made after a load has run doesn't list that load.
  explicit Listener(sdk::Mediation& m) {
    m.on_initialized.subscribe([this](const sdk::SdkConfiguration&) { heard.push_back("initialized"); });
    view(m.banner_events, "banner");
    view(m.mrec_events, "mrec");
    screen(m.interstitial_events, "interstitial");
    screen(m.rewarded_events, "rewarded");
    screen(m.app_open_events, "appopen");
    m.rewarded_events.received_reward.subscribe(
        [this](const std::string& unit, const sdk::Reward& r, const sdk::AdInfo&) {
          heard.push_back("rewarded.reward " + unit);
          rewards.push_back(r);
        });
  }
  // Matches whole lines, so the unit is part of what is counted: "banner.loaded b1" doesn't count
  // a load of b2.
  int count(const std::string& line) const { return int(std::count(heard.begin(), heard.end(), line)); }

 private:
  // A template because banner and full-screen events are separate types that share these four
  // member names. The handlers take f by value; the parameter refers to a temporary string that is
  // gone by the time an event arrives.
  template <class Events>
  void common(Events& ev, const std::string& f) {
    ev.loaded.subscribe([this, f](const std::string& unit, const sdk::AdInfo& ad) {
      heard.push_back(f + ".loaded " + unit);
      ads.push_back(ad);
    });
    ev.load_failed.subscribe([this, f](const std::string& unit, const sdk::ErrorInfo& e) {
      heard.push_back(f + ".load_failed " + unit);
      errors.push_back(e);
    });
    ev.clicked.subscribe([this, f](const std::string& unit, const sdk::AdInfo&) { heard.push_back(f + ".clicked " + unit); });
    ev.revenue_paid.subscribe([this, f](const std::string& unit, const sdk::AdInfo& ad) {
      heard.push_back(f + ".revenue " + unit);
      ads.push_back(ad);
    });
  }
  void view(sdk::AdViewEvents& ev, const std::string& f) { common(ev, f); }
  // Adds the two events that banners and the medium rectangle don't have here. The reward event is
  // subscribed apart, in the constructor, because only the rewarded format offers it.
  void screen(sdk::FullScreenEvents& ev, const std::string& f) {
    common(ev, f);
    ev.display_failed.subscribe([this, f](const std::string& unit, const sdk::ErrorInfo& e, const sdk::AdInfo&) {
      heard.push_back(f + ".display_failed " + unit);
      errors.push_back(e);
    });
    ev.hidden.subscribe([this, f](const std::string& unit, const sdk::AdInfo&) { heard.push_back(f + ".hidden " + unit); });
  }
};

/// Asks for an ad of the format the way the game does: banners and the medium rectangle are
/// created (the SDK loads them), full-screen ads are loaded.
void request(sdk::Mediation& m, AdFormat format, const std::string& unit) {
  switch (format) {
    case AdFormat::banner: return m.create_banner(unit, sdk::BannerPosition::top_center);
    case AdFormat::mrec: return m.create_mrec(unit, sdk::AdViewPosition::bottom_left);
    case AdFormat::interstitial: return m.load_interstitial(unit);
    case AdFormat::rewarded: return m.load_rewarded(unit);
    case AdFormat::app_open: return m.load_app_open(unit);
  }
}

// Full-screen formats have a readiness call of their own. For the others the view's loaded flag
// stands in, and a unit that was not created has no view and counts as not ready.
bool ready(sdk::Mediation& m, AdFormat format, const std::string& unit) {
  switch (format) {
    case AdFormat::interstitial: return m.is_interstitial_ready(unit);
    case AdFormat::rewarded: return m.is_rewarded_ready(unit);
    case AdFormat::app_open: return m.is_app_open_ready(unit);
    default: return m.ad_view(unit) && m.ad_view(unit)->loaded;
  }
}

// ---- fill per format ----

struct FillCase {
  // The label is the SDK's own spelling and differs from the name used in settings and event
  // lines: an interstitial is "interstitial" there but "INTER" in the ad information.
  AdFormat format;
  const char* unit;
  const char* label;  // ad format in the ad information
};

class MediationFill : public testing::TestWithParam<FillCase> {};

// The first request must fill. Then one failure is set and two requests go out, one for the same
// unit and one for another format. Three lines in all prove the failure hit the right one: the
// first load, the failure and the other format's load.
TEST_P(MediationFill, FillsOrFailsAsTheScenarioStepSays) {
  const FillCase c = GetParam();
  Rig rig(settings_from(kUnits));
  sdk::Services& services = rig.start();
  Listener heard(services.mediation());
  const std::string f(sdk::to_string(c.format));

  request(services.mediation(), c.format, c.unit);
  rig.run(0.1);
  ASSERT_THAT(heard.heard, ElementsAre(f + ".loaded " + c.unit));
  EXPECT_EQ(heard.ads[0].ad_unit_identifier, c.unit);
  EXPECT_EQ(heard.ads[0].ad_format, c.label);
  EXPECT_TRUE(ready(services.mediation(), c.format, c.unit));

  // `ads FORMAT nofill` fails the next request of that format only.
  ASSERT_TRUE(services.set_fill(f, false));
  request(services.mediation(), c.format, c.unit);
  // The other format is a banner, except when the banner itself is under test; then it is the
  // medium rectangle, so the two requests always differ in format.
  request(services.mediation(), c.format == AdFormat::banner ? AdFormat::mrec : AdFormat::banner, "other");
  rig.run(0.1);
  EXPECT_EQ(heard.count(f + ".load_failed " + c.unit), 1);
  EXPECT_EQ(heard.errors.at(0).code, sdk::ErrorCode(0));
  EXPECT_EQ(heard.count(f + ".loaded " + c.unit), 1);
  EXPECT_EQ(heard.heard.size(), 3u) << "the other format still fills";
}

INSTANTIATE_TEST_SUITE_P(Formats, MediationFill,
                         testing::Values(FillCase{AdFormat::banner, "b2", "BANNER"}, FillCase{AdFormat::mrec, "m1", "MREC"},
                                         FillCase{AdFormat::interstitial, "i1", "INTER"},
                                         FillCase{AdFormat::rewarded, "r1", "REWARDED"},
                                         FillCase{AdFormat::app_open, "a1", "APPOPEN"}),
                         [](const auto& info) { return std::string(sdk::to_string(info.param.format)); });

// An unknown or empty format name is refused with false, while "all" sets a failure for each of
// the five formats at once. The units asked for here are not in the settings, which shows that a
// unit needs no entry of its own to get its format's behaviour.
TEST(MediationFill, AllFormatsAndUnknownNames) {
  Rig rig(settings_from(kUnits));
  sdk::Services& services = rig.start();
  EXPECT_FALSE(services.set_fill("video", false));
  EXPECT_FALSE(services.set_fill("", false));
  ASSERT_TRUE(services.set_fill("all", false));
  Listener heard(services.mediation());
  for (AdFormat f : {AdFormat::banner, AdFormat::mrec, AdFormat::interstitial, AdFormat::rewarded, AdFormat::app_open})
    request(services.mediation(), f, "u-" + std::string(sdk::to_string(f)));
  rig.run(0.1);
  EXPECT_EQ(heard.errors.size(), 5u);
  EXPECT_TRUE(heard.ads.empty());
}

// A unit's entry is laid over its format's values. b2 overrides fill and error and so fails, while
// b1 sets neither and keeps the format's fill and its network name "Net".
TEST(MediationFill, OneUnitCanFailWhileItsFormatFills) {
  Rig rig(settings_from(R"({"mediation": {"formats": {"banner": {"fill": true, "network": "Net"}},
    "units": {"banner": {"format": "banner", "id": "b1"},
              "banner2": {"format": "banner", "id": "b2", "fill": false, "error": "network_timeout"}}}})"));
  sdk::Services& services = rig.start();
  Listener heard(services.mediation());
  request(services.mediation(), AdFormat::banner, "b1");
  request(services.mediation(), AdFormat::banner, "b2");
  rig.run(0.1);
  EXPECT_THAT(heard.heard, ElementsAre("banner.loaded b1", "banner.load_failed b2"));
  EXPECT_EQ(heard.errors.at(0).code, sdk::ErrorCode::network_timeout);
  EXPECT_EQ(heard.ads.at(0).network_name, "Net") << "the unit inherits its format's values";
}

// ---- time and delivery ----

TEST(MediationDelivery, LatencyRunsOnTheGameClock) {
  // Both requests start at time 0: initialisation is due at 0.5 s and the load at 2.0 s. The runs
  // below stop just before and just after each, at 0.45, 0.55, 1.95 and 2.05 s, which leaves room
  // for the length of a frame.
  Rig rig(settings_from(R"({"mediation": {"init_latency": 0.5, "formats": {"interstitial": {"latency": 2.0}}}})"));
  sdk::Services& services = rig.start();
  Listener heard(services.mediation());
  services.mediation().initialize();
  services.mediation().load_interstitial("i1");

  // A paused game (no game time passing) gets nothing, however many frames go by.
  for (int i = 0; i < 500; ++i) rig.frame(0);
  EXPECT_TRUE(heard.heard.empty());

  rig.run(0.45);
  EXPECT_TRUE(heard.heard.empty());
  rig.run(0.1);
  EXPECT_THAT(heard.heard, ElementsAre("initialized"));
  EXPECT_TRUE(services.mediation().initialized());
  rig.run(1.4);
  EXPECT_FALSE(services.mediation().is_interstitial_ready("i1"));
  rig.run(0.1);
  EXPECT_THAT(heard.heard, ElementsAre("initialized", "interstitial.loaded i1"));
  EXPECT_TRUE(services.mediation().is_interstitial_ready("i1"));
}

// The two results arrive one frame apart. A refused show queues its event at once, so the next
// frame delivers it. The load, even with no latency, is raised at that frame's pump and waits in
// the queue for the frame after. Calling code can therefore finish its own bookkeeping before any
// handler runs.
TEST(MediationDelivery, AResultNeverArrivesInsideTheCallThatAskedForIt) {
  Rig rig;
  sdk::Services& services = rig.start();
  Listener heard(services.mediation());
  services.mediation().load_rewarded("r1");  // no latency at all
  services.mediation().show_interstitial("nothing-loaded");
  EXPECT_TRUE(heard.heard.empty());
  EXPECT_FALSE(services.mediation().is_rewarded_ready("r1"));
  rig.frame();
  EXPECT_THAT(heard.heard, ElementsAre("interstitial.display_failed nothing-loaded"));
  rig.frame();
  EXPECT_THAT(heard.heard, ElementsAre("interstitial.display_failed nothing-loaded", "rewarded.loaded r1"));
  EXPECT_EQ(heard.errors.at(0).code, sdk::ErrorCode::fullscreen_ad_not_ready);
}

// The handlers of an event are fixed when it is raised, not when it is delivered. The early
// handler thus misses the first load although it subscribes before delivery.
TEST(MediationDelivery, AnEventRaisedBeforeAHandlerSubscribedReachesNoHandler) {
  Rig rig(settings_from(R"({"mediation": {"formats": {"banner": {"latency": 1.0, "refresh": 10}}}})"));
  sdk::Services& services = rig.start();
  services.mediation().create_banner("b1", sdk::BannerPosition::bottom_center);
  // The load is raised at the pump of the frame that reaches 1 s; the handler comes one frame
  // later, while the event is still waiting in the main-thread queue.
  while (rig.now < 1.0) rig.frame();
  int early = 0, late = 0;
  services.mediation().banner_events.loaded.subscribe([&](const std::string&, const sdk::AdInfo&) { ++early; });
  rig.run(1.0);
  EXPECT_EQ(early, 0) << "the first load was raised before anyone listened";
  EXPECT_TRUE(services.mediation().ad_view("b1")->loaded);

  services.mediation().banner_events.loaded.subscribe([&](const std::string&, const sdk::AdInfo&) { ++late; });
  // The clock stands at about 2 s here. The refresh waits 10 s after the load at 1 s and takes 1 s
  // more, so it arrives at about 12 s, inside this run to 13 s; the next one would come near 23 s.
  rig.run(11.0);
  EXPECT_EQ(early, 1) << "the refresh is heard";
  EXPECT_EQ(late, 1);
}

// A queued event can outlive the services that raised it. Draining the queue after they are
// destroyed must neither call the handler nor touch the destroyed mediation object.
TEST(MediationDelivery, EventsQueuedForServicesThatWentAwayAreDropped) {
  Rig rig;
  sdk::Services& services = rig.start();
  int heard = 0;
  services.mediation().interstitial_events.loaded.subscribe([&](const std::string&, const sdk::AdInfo&) { ++heard; });
  services.mediation().load_interstitial("i1");
  // Pumps the services directly instead of running a frame, because frames also deliver queued
  // events and this one has to stay in the queue.
  rig.services->pump();  // raised and queued
  ASSERT_FALSE(engine::main_queue()->empty());
  rig.services.reset();
  engine::main_queue()->drain();
  EXPECT_EQ(heard, 0);
}

// ---- the error code ----

TEST(MediationErrors, CodeNamesAndUnnamedNumbers) {
  EXPECT_EQ(sdk::to_string(sdk::ErrorCode::no_fill), "no_fill");
  EXPECT_EQ(sdk::to_string(sdk::ErrorCode::fullscreen_ad_not_ready), "fullscreen_ad_not_ready");
  EXPECT_EQ(sdk::to_string(sdk::ErrorCode(31337)), "31337");
  EXPECT_EQ(sdk::to_string(sdk::ErrorCode(-7)), "-7");

  Rig rig(settings_from(R"({"mediation": {"formats": {
      "interstitial": {"fill": false, "error": 31337, "error_message": "brand new code"},
      "rewarded": {"fill": false, "error": "no_network"}}}})"));
  sdk::Services& services = rig.start();
  Listener heard(services.mediation());
  services.mediation().load_interstitial("i1");
  services.mediation().load_rewarded("r1");
  rig.run(0.1);
  ASSERT_EQ(heard.errors.size(), 2u);
  EXPECT_EQ(int(heard.errors[0].code), 31337);
  EXPECT_EQ(sdk::to_string(heard.errors[0].code), "31337");
  EXPECT_EQ(heard.errors[0].message, "brand new code");
  EXPECT_EQ(sdk::to_string(heard.errors[1].code), "no_network");
}

// ---- full-screen ads and the presenter ----

struct RewardCase {
  // The behaviour is a JSON object that the test pastes into the settings as the value of
  // "rewarded", so it has to be complete, with its braces.
  const char* name;
  const char* behaviour;
  std::vector<std::string> heard;  // after the show
};

class MediationReward : public testing::TestWithParam<RewardCase> {};

// The ad lasts 3 s. The run to 2.9 s must bring no reward, and the one to 3.1 s must bring the
// full list in order. The last run of 5 s catches a reward or close that is reported late or
// again.
TEST_P(MediationReward, PaysAroundTheCloseAsSet) {
  const RewardCase& c = GetParam();
  Rig rig(settings_from(std::string(R"({"mediation": {"formats": {"rewarded": )") + c.behaviour + "}}}"));
  sdk::Services& services = rig.start();
  services.mediation().load_rewarded("r1");
  rig.run(0.1);
  // Subscribed after the load has been delivered, so the expected lists start with the revenue of
  // the show.
  Listener heard(services.mediation());
  services.mediation().show_rewarded("r1");
  rig.run(2.9);
  EXPECT_EQ(heard.count("rewarded.reward r1"), 0) << "nothing is paid while the video plays";
  rig.run(0.2);
  EXPECT_EQ(heard.heard, c.heard);
  for (const sdk::Reward& r : heard.rewards) {
    EXPECT_EQ(r.label, "coins");
    EXPECT_EQ(r.amount, 5);
  }
  rig.run(5);
  EXPECT_EQ(heard.heard, c.heard) << "and nothing more later";
}

INSTANTIATE_TEST_SUITE_P(
    Timing, MediationReward,
    testing::Values(
        RewardCase{"before_close",
                   R"({"show_seconds": 3, "reward": "before_close", "reward_label": "coins", "reward_amount": 5})",
                   {"rewarded.revenue r1", "rewarded.reward r1", "rewarded.hidden r1"}},
        RewardCase{"after_close",
                   R"({"show_seconds": 3, "reward": "after_close", "reward_label": "coins", "reward_amount": 5})",
                   {"rewarded.revenue r1", "rewarded.hidden r1", "rewarded.reward r1"}},
        RewardCase{"duplicate",
                   R"({"show_seconds": 3, "duplicate_reward": true, "reward_label": "coins", "reward_amount": 5})",
                   {"rewarded.revenue r1", "rewarded.reward r1", "rewarded.reward r1", "rewarded.hidden r1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// An ad of 10 s is closed after 4 s. The revenue was paid when it was shown and stays paid, the
// hidden event still comes, but there is no reward and the history marks the ad as not watched.
TEST(MediationScreens, ClosingARewardedAdEarlyForfeitsTheReward) {
  Rig rig(settings_from(R"({"mediation": {"formats": {"rewarded": {"show_seconds": 10}}}})"));
  sdk::Services& services = rig.start();
  services.mediation().load_rewarded("r1");
  rig.run(0.1);
  Listener heard(services.mediation());
  services.mediation().show_rewarded("r1");
  rig.run(4);
  auto showing = services.presenter().showing();
  ASSERT_TRUE(showing);
  EXPECT_EQ(showing->kind, sdk::FullScreen::rewarded);
  EXPECT_EQ(showing->unit, "r1");
  EXPECT_TRUE(showing->rewarded);
  // The time left is 10 - 4 = 6 s; the tolerance allows for time advancing in whole frames.
  EXPECT_NEAR(showing->time_left, 6.0, 0.05);

  services.presenter().close();  // the front end's close button
  // The presenter is free as soon as close() returns, while the hidden event waits for the frames
  // run next.
  EXPECT_FALSE(services.presenter().showing());
  rig.run(0.1);
  EXPECT_THAT(heard.heard, ElementsAre("rewarded.revenue r1", "rewarded.hidden r1"));
  ASSERT_EQ(services.presenter().history().size(), 1u);
  EXPECT_FALSE(services.presenter().history()[0].watched);
}

// Two kinds of refusal are told apart. The app open ad is loaded but the presenter is busy, so it
// fails as already showing and stays loaded. The second interstitial show fails as not ready
// although the presenter is busy too, so a missing ad is reported ahead of a busy presenter.
TEST(MediationScreens, AShownAdIsSpentAndASecondShowFails) {
  Rig rig(settings_from(R"({"mediation": {"formats": {"interstitial": {"show_seconds": 2},
                                                       "appopen": {"show_seconds": 2}}}})"));
  sdk::Services& services = rig.start();
  sdk::Mediation& m = services.mediation();
  m.load_interstitial("i1");
  m.load_app_open("a1");
  rig.run(0.1);
  Listener heard(m);
  m.show_interstitial("i1");
  // The ad is spent at the moment of the show, not at its close, so a game can't show it twice by
  // being quick.
  EXPECT_FALSE(m.is_interstitial_ready("i1"));
  m.show_app_open("a1");  // the presenter is busy
  m.show_interstitial("i1");
  rig.run(0.1);
  EXPECT_THAT(heard.heard, ElementsAre("interstitial.revenue i1", "appopen.display_failed a1",
                                       "interstitial.display_failed i1"));
  EXPECT_EQ(heard.errors[0].code, sdk::ErrorCode::fullscreen_ad_already_showing);
  EXPECT_EQ(heard.errors[1].code, sdk::ErrorCode::fullscreen_ad_not_ready);
  EXPECT_TRUE(m.is_app_open_ready("a1")) << "a show refused while busy keeps the ad";
  rig.run(2);
  EXPECT_EQ(heard.count("interstitial.hidden i1"), 1);
  // Works without another load because the earlier refusal kept the ad.
  m.show_app_open("a1");
  rig.run(2.1);
  EXPECT_EQ(heard.count("appopen.hidden a1"), 1);
}

// The ad is loaded but fails to display. It takes no place in the presenter and brings neither
// revenue nor a hidden event, yet it is used up, so the game has to load again before its next
// try.
TEST(MediationScreens, DisplayFailureUsesTheSetCodeAndSpendsTheAd) {
  Rig rig(settings_from(R"({"mediation": {"formats": {"interstitial": {
      "display_failure": true, "display_error": 4242, "display_error_message": "renderer crashed"}}}})"));
  sdk::Services& services = rig.start();
  services.mediation().load_interstitial("i1");
  rig.run(0.1);
  Listener heard(services.mediation());
  services.mediation().show_interstitial("i1");
  EXPECT_FALSE(services.presenter().showing());
  rig.run(0.1);
  EXPECT_THAT(heard.heard, ElementsAre("interstitial.display_failed i1"));
  EXPECT_EQ(int(heard.errors[0].code), 4242);
  EXPECT_EQ(heard.errors[0].message, "renderer crashed");
  EXPECT_FALSE(services.mediation().is_interstitial_ready("i1"));
}

TEST(MediationScreens, RevenueValuesPassUnchangedInTurn) {
  // The list is used one value per show and starts again at its end: four shows of three values
  // give 0.1, 0, -0.25 and 0.1. Zero and negative amounts pass through like any other, so the
  // game's own handling of them can be tried.
  Rig rig(settings_from(R"({"mediation": {"formats": {"interstitial": {"revenue": [0.1, 0, -0.25], "network": "N"}}}})"));
  sdk::Services& services = rig.start();
  Listener heard(services.mediation());
  std::vector<double> paid;
  services.mediation().interstitial_events.revenue_paid.subscribe(
      [&](const std::string&, const sdk::AdInfo& ad) { paid.push_back(ad.revenue); });
  // Each round loads again because a show spends the ad. The run after the load makes it ready,
  // and the run after the show lets it close and free the presenter for the next round.
  for (int i = 0; i < 4; ++i) {
    services.mediation().load_interstitial("i1");
    rig.run(0.1);
    services.mediation().show_interstitial("i1");
    rig.run(0.1);  // show_seconds 0: it closes at the next pump
  }
  EXPECT_THAT(paid, ElementsAre(0.1, 0.0, -0.25, 0.1));
  EXPECT_EQ(heard.count("interstitial.hidden i1"), 4);
}

struct FocusCase {
  // Both lists hold the changes since the start, true for focus gained and false for focus lost.
  // The list after the close therefore repeats the one taken while showing.
  const char* behaviour;
  std::vector<bool> while_showing;
  std::vector<bool> after_close;
};

class MediationFocus : public testing::TestWithParam<FocusCase> {};

// The ad lasts 2 s, so the checks fall at 1 s, in the middle of it, and at 2.1 s, just after its
// close. An ad may keep the focus or not take it at all, and then fewer changes are reported.
TEST_P(MediationFocus, AFullScreenAdTakesAndGivesBackFocusAsSet) {
  const FocusCase& c = GetParam();
  Rig rig(settings_from(std::string(R"({"mediation": {"formats": {"appopen": )") + c.behaviour + "}}}"));
  sdk::Services& services = rig.start();
  std::vector<std::string> order;
  std::vector<bool> focus;
  services.presenter().on_focus_changed = [&](bool f) {
    focus.push_back(f);
    order.push_back(f ? "focus" : "blur");
  };
  services.mediation().app_open_events.hidden.subscribe([&](const std::string&, const sdk::AdInfo&) { order.push_back("hidden"); });
  services.mediation().load_app_open("a1");
  rig.run(0.1);
  services.mediation().show_app_open("a1");
  EXPECT_TRUE(focus.empty()) << "focus changes arrive at a frame start, not inside the show";
  rig.run(1);
  EXPECT_EQ(focus, c.while_showing);
  rig.run(1.1);
  EXPECT_EQ(focus, c.after_close);
  // Only an ad that both takes and returns focus gives two changes. For it the hidden event has to
  // come before the focus returns, so a game handling the focus already knows that the ad is gone.
  if (focus.size() == 2) {
    EXPECT_THAT(order, ElementsAre("blur", "hidden", "focus"));
  }
}

INSTANTIATE_TEST_SUITE_P(Focus, MediationFocus,
                         testing::Values(FocusCase{R"({"show_seconds": 2})", {false}, {false, true}},
                                         FocusCase{R"({"show_seconds": 2, "returns_focus": false})", {false}, {false}},
                                         FocusCase{R"({"show_seconds": 2, "takes_focus": false, "returns_focus": false})",
                                                   {}, {}}));

// ---- banners and the medium rectangle ----

TEST(MediationViews, CreatedHiddenAndPaidOnlyWhileVisible) {
  // Creating a banner loads it but leaves it hidden. The revenue comes with the first change to
  // visible, so loading, showing again while visible and moving the banner pay nothing.
  Rig rig(settings_from(R"({"mediation": {"formats": {"banner": {"latency": 0.5, "revenue": [0.002]}}}})"));
  sdk::Services& services = rig.start();
  sdk::Mediation& m = services.mediation();
  Listener heard(m);
  m.create_banner("b1", sdk::BannerPosition::top_center);
  m.set_banner_extra_parameter("b1", "adaptive_banner", "false");
  m.set_banner_width("b1", 300);
  rig.run(1);
  EXPECT_THAT(heard.heard, ElementsAre("banner.loaded b1")) << "a hidden banner earns nothing";
  auto view = m.ad_view("b1");
  ASSERT_TRUE(view);
  EXPECT_FALSE(view->visible);
  ASSERT_TRUE(view->width);
  EXPECT_EQ(*view->width, 300.0f);
  EXPECT_THAT(view->extra_parameters, ElementsAre(std::pair<std::string, std::string>("adaptive_banner", "false")));

  m.show_banner("b1");
  m.show_banner("b1");  // already visible: no second impression
  m.update_banner_position("b1", sdk::BannerPosition::bottom_right);
  rig.run(0.1);
  EXPECT_THAT(heard.heard, ElementsAre("banner.loaded b1", "banner.revenue b1"));
  // The list also holds the loaded event's ad, so the revenue entry is the last one.
  EXPECT_EQ(heard.ads.back().revenue, 0.002);
  EXPECT_EQ(m.ad_view("b1")->position, sdk::BannerPosition::bottom_right);
  m.hide_banner("b1");
  EXPECT_FALSE(m.ad_view("b1")->visible);

  // The log keeps each call in order with its arguments, including the second show that had no
  // effect. It shows what the game asked for, not what changed.
  EXPECT_THAT(m.calls().lines(),
              ElementsAre("create_banner(b1, top_center)", "set_banner_extra_parameter(b1, adaptive_banner, false)",
                          "set_banner_width(b1, 300)", "show_banner(b1)", "show_banner(b1)",
                          "update_banner_position(b1, bottom_right)", "hide_banner(b1)"));
}

TEST(MediationViews, BannersRefreshOnTheirOwnAndARecreationRestartsTheChain) {
  // Loads are due at 1 s and, after a 5 s wait and 1 s of latency, at 7 s. The runs stop at 1.5
  // and 7.5 s to see one and then two. The failure set next hits the refresh that ends at 13 s.
  Rig rig(settings_from(R"({"mediation": {"formats": {"mrec": {"latency": 1, "refresh": 5}}}})"));
  sdk::Services& services = rig.start();
  Listener heard(services.mediation());
  services.mediation().create_mrec("m1", sdk::AdViewPosition::bottom_left);
  rig.run(1.5);
  EXPECT_EQ(heard.count("mrec.loaded m1"), 1);
  rig.run(6);
  EXPECT_EQ(heard.count("mrec.loaded m1"), 2);
  services.set_fill("mrec", false);
  rig.run(6);
  EXPECT_EQ(heard.count("mrec.load_failed m1"), 1) << "a refresh that fails keeps the chain going";
  EXPECT_TRUE(services.mediation().ad_view("m1")->loaded) << "and the last ad stays up";
  services.set_fill("mrec", true);
  services.mediation().create_mrec("m1", sdk::AdViewPosition::centered);
  rig.run(20);
  // One chain only: a result 1 s after the recreation, then one every 6 s (5 s wait, 1 s latency);
  // the old chain's pending refresh is dropped.
  EXPECT_EQ(heard.count("mrec.loaded m1"), 2 + 4);
  // The view's own counter starts again at the recreation, so it shows the four new loads, while
  // the listener has heard all six.
  EXPECT_EQ(services.mediation().ad_view("m1")->loads, 4);
}

// The listener subscribes after both initialize() calls and still hears the result, because it is
// raised only once the rig runs. The log keeps both calls although just one event follows.
TEST(MediationStart, RecordsConsentKeyAndInitialisation) {
  Rig rig;
  sdk::Services& services = rig.start();
  sdk::Mediation& m = services.mediation();
  EXPECT_FALSE(m.has_user_consent());
  m.set_has_user_consent(false);
  m.set_sdk_key("KEY");
  m.initialize();
  m.initialize();
  Listener heard(m);
  rig.run(0.1);
  EXPECT_EQ(m.has_user_consent(), false);
  EXPECT_EQ(m.sdk_key(), "KEY");
  EXPECT_THAT(heard.heard, ElementsAre("initialized")) << "a second initialise reports nothing more";
  EXPECT_THAT(m.calls().lines(), ElementsAre("set_has_user_consent(false)", "set_sdk_key(KEY)", "initialize()", "initialize()"));
}

}  // namespace
