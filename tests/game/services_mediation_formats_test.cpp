/*
 * Checks how Ads_Manager reacts when the mediation SDK reports that an ad has loaded, failed, been
 * displayed or been closed. Options choose the fill, latency and remote switches so that an event
 * falls at a known time, and the tests compare call counts, flags and log lines around it. A
 * failed load schedules a later load by method name, and that load has to pass the manager's gates
 * again. Delays are measured on the world's clock, so running frames is what moves a retry
 * forward.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio.h"
#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::kNoAppOpen;
using ads_test::Options;

// One format goes by several names: format is its key in the settings and in set_fill, load_call
// is how the SDK's call log counts its requests, and operation is the manager method called by
// name. For rewarded videos these are rewarded, load_rewarded and LoadRewardedVideo. The member
// pointer lets one test body read either format's retry counter.
struct RetryCase {
  const char* format;
  const char* load_call;
  const char* operation;
  int Ads_Manager::*counter;
  bool failure_unpauses_audio;
};

class MediationRetry : public testing::TestWithParam<RetryCase> {};

/// Frames until the SDK is asked for another load of the format; the game time it took.
double until_next_load(AdsRig& rig, const char* call) {
  const int before = rig.mediation().calls().count(call);
  const double start = rig.world->time().now;
  // The limit is 6000 frames, or 100 s at 60 frames a second, which leaves room for the longest
  // wait of 64 s. If no retry comes, the loop ends and the expectation below fails instead of the
  // test hanging.
  for (int i = 0; i < 60 * 100 && rig.mediation().calls().count(call) == before; ++i) rig.frames(1);
  EXPECT_GT(rig.mediation().calls().count(call), before) << "no retry came";
  return rig.world->time().now - start;
}

TEST_P(MediationRetry, BacksOffByPowersOfTwoUpToAMinuteAndResetsAfterASuccess) {
  const RetryCase c = GetParam();
  Options o;
  o.settings = std::string(R"({"mediation": {"formats": {")") + c.format + R"(": {"fill": false, "latency": 0}}}})";
  o.remote = kNoAppOpen;
  AdsRig rig(o);
  rig.launch();
  until_next_load(rig, c.load_call);  // the first request, at the report or with the switches

  // The failure arrives the frame after its request; the retry is asked for its wait later.
  const double frame = 1.0 / 60;
  std::vector<double> waits;
  for (int i = 0; i < 7; ++i) {
    // Paused again in each round, so that every failure is tested for whether it lifts the pause.
    engine::audio().set_listener_paused(true);
    waits.push_back(until_next_load(rig, c.load_call) - frame);
    EXPECT_EQ(!engine::audio().listener_paused(), c.failure_unpauses_audio);
  }
  // Failure n waits 2 to the power of min(n, 6) seconds: 2 after the first, 64 after the sixth,
  // and 64 again after the seventh. The cap limits the wait, not the counter, which goes on to 7.
  const double expected[] = {2, 4, 8, 16, 32, 64, 64};
  for (std::size_t i = 0; i < waits.size(); ++i) EXPECT_NEAR(waits[i], expected[i], 1.5 * frame) << "failure " << i + 1;
  EXPECT_EQ(rig.ads().*c.counter, 7);

  // The next retry fills: the count starts again.
  rig.services->set_fill(c.format, true);
  // The eighth request went out before fill was switched on, so it still fails, and these two
  // frames deliver that failure. The ninth request follows about 64 s later, fills, and sets the
  // counter back to 0.
  rig.frames(2);
  EXPECT_NEAR(until_next_load(rig, c.load_call), 64.0, 3 * frame);
  rig.frames(2);
  ASSERT_EQ(rig.ads().*c.counter, 0);
  rig.services->set_fill(c.format, false);
  // Starts a new chain by hand with fill off again; its first failure waits 2 s, which shows that
  // the success reset the delay too.
  ASSERT_TRUE(rig.ads().call(c.operation));
  EXPECT_NEAR(until_next_load(rig, c.load_call) - frame, 2.0, 1.5 * frame);
}

INSTANTIATE_TEST_SUITE_P(Formats, MediationRetry,
                         testing::Values(RetryCase{"interstitial", "load_interstitial", "LoadInterstitial",
                                                   &Ads_Manager::interstitialRetryAttempt, false},
                                         RetryCase{"rewarded", "load_rewarded", "LoadRewardedVideo",
                                                   &Ads_Manager::rewardedRetryAttempt, true}),
                         [](const auto& info) { return std::string(info.param.format); });

TEST(MediationFormats, ARetryWhoseGatesFailEndsTheChain) {
  Options o;
  o.settings = R"({"mediation": {"formats": {"interstitial": {"fill": false, "latency": 0}}}})";
  AdsRig rig(o);
  rig.launch().run(1);
  ASSERT_TRUE(rig.ads().is_invoking("LoadInterstitial"));
  // The retry is due about two seconds after the failure, so it fires while the rig is offline and
  // is stopped before it reaches the SDK. With no request there is no failure event, and so
  // nothing schedules another try. The 70 s online afterwards outlast even the longest wait of 64
  // s.
  rig.set_online(false);
  rig.run(3);
  EXPECT_FALSE(rig.ads().is_invoking("LoadInterstitial"));
  rig.set_online(true);
  rig.run(70);
  EXPECT_EQ(rig.mediation().calls().count("load_interstitial"), 1);
}

// An ad that loads but cannot be displayed is replaced within two frames, without the retry delay:
// the attempt counter stays at 0 and no load is left scheduled.
TEST(MediationFormats, ADisplayFailureAsksForANewAdAtOnce) {
  Options o;
  o.settings = R"({"mediation": {"formats": {"interstitial": {"display_failure": true}}}})";
  o.remote = kNoAppOpen;
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(3);
  const int loads = rig.mediation().calls().count("load_interstitial");
  rig.ads().ShowInterstitial();
  rig.frames(2);
  EXPECT_TRUE(log.contains("Interstitial failed to display with error code: display_failed"));
  EXPECT_EQ(rig.mediation().calls().count("load_interstitial"), loads + 1);
  EXPECT_EQ(rig.ads().interstitialRetryAttempt, 0);
  EXPECT_FALSE(rig.ads().is_invoking("LoadInterstitial"));
}

TEST(MediationFormats, BothBannerHandlerSetsHearEveryBannerEvent) {
  Options o;
  // Banner 1 fills after a second, banner 2 fails two seconds later; neither refreshes meanwhile.
  o.settings = R"({"mediation": {"formats": {"banner": {"refresh": 0}},
                   "units": {"banner2": {"fill": false, "latency": 3.0}}}})";
  o.scene = [](engine::World&, Ads_Manager& m) {
    m.isDoubleBannerBanner = true;
    m.isShowBanner = true;
  };
  // Each event reaches both handler sets whichever banner raised it. Banner 1's single load
  // therefore logs two lines and sets both flags, and banner 2's single failure logs two lines and
  // clears both.
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(2);
  Ads_Manager& ads = rig.ads();
  EXPECT_TRUE(ads.isBannerShowing);
  EXPECT_TRUE(ads.isBanner2Showing) << "banner 1's load set banner 2's flag too";
  EXPECT_EQ(rig.mediation().calls().count("show_banner", ads.LovinBanner), 1);
  EXPECT_EQ(rig.mediation().calls().count("show_banner", ads.LovinBanner2), 1);
  EXPECT_EQ(log.count("Banner ad loaded"), 2);
  rig.run(2);
  EXPECT_FALSE(ads.isBannerShowing) << "banner 2's failure cleared banner 1's flag";
  EXPECT_FALSE(ads.isBanner2Showing);
  EXPECT_EQ(log.count("Banner ad failed to load with error code: no_fill"), 2);
}

// The remote switch turns adaptive sizing on, yet only banner 1 is told "true" and left without a
// width. Banner 2 is told "false" and given a fixed width of 300.
TEST(MediationFormats, BannersAreCreatedHiddenAndOnlyBanner1GoesAdaptive) {
  Options o;
  o.remote = R"({"adaptiveBanner": true})";
  AdsRig rig(o);
  rig.launch().run(1);
  Ads_Manager& ads = rig.ads();
  auto one = rig.mediation().ad_view(ads.LovinBanner);
  auto two = rig.mediation().ad_view(ads.LovinBanner2);
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->position, sdk::BannerPosition::bottom_center);
  EXPECT_THAT(one->extra_parameters, testing::ElementsAre(std::pair<std::string, std::string>("adaptive_banner", "true")));
  EXPECT_FALSE(one->width.has_value());
  EXPECT_EQ(two->position, ads._BannerPosition2);
  EXPECT_THAT(two->extra_parameters, testing::ElementsAre(std::pair<std::string, std::string>("adaptive_banner", "false")));
  EXPECT_EQ(two->width, 300.0f);
  EXPECT_FALSE(one->visible);
  auto mrec = rig.mediation().ad_view(ads.LovinMRec);
  ASSERT_TRUE(mrec);
  EXPECT_EQ(mrec->position, sdk::AdViewPosition::bottom_left);
  rig.run(2);
  // The flag turns true when the rectangle loads, not when it appears, so it cannot be read as
  // meaning visible.
  EXPECT_TRUE(ads.isMRecShowing);
  EXPECT_FALSE(rig.mediation().ad_view(ads.LovinMRec)->visible) << "a loaded medium rectangle shows only when asked";
}

TEST(MediationFormats, RepositionNeedsOnlyTheBannersOwnFlag) {
  AdsRig rig;
  engine::LogCapture log;
  rig.launch().run(3);
  Ads_Manager& ads = rig.ads();
  ads.isBannerShowing = false;
  ads.ResetBannerPos(sdk::BannerPosition::bottom_right);
  EXPECT_FALSE(log.contains("Show Banner on New Position"));
  ads.isBannerShowing = true;
  // Being offline does not stop the move; the banner's flag was what blocked the first call.
  rig.set_online(false);
  ads.ResetBannerPos(sdk::BannerPosition::bottom_right);
  EXPECT_TRUE(log.contains("Show Banner on New Position"));
  EXPECT_EQ(rig.mediation().ad_view(ads.LovinBanner)->position, sdk::BannerPosition::bottom_right);
}

TEST(MediationFormats, TheFirstAppOpenLoadShowsAtOnceAndLaterOnesWait) {
  Options o;
  o.remote = R"({"admobappopenadd": false})";
  AdsRig rig(o);
  engine::LogCapture log;
  // The ad is asked for at 0.6 s and fills at 1.6 s, so 1.8 s falls just after it opens. It closes
  // near 5.6 s and the next one fills about a second later, inside the 5 s run below.
  rig.launch().run(1.8);
  EXPECT_EQ(log.count("FirstOpen AppOpen Ad"), 1);
  EXPECT_FALSE(Ads_Manager::firstOpen.get());
  EXPECT_EQ(rig.mediation().calls().count("show_app_open"), 1);
  rig.run(5);  // shown for 4 s; hidden, the next is asked for and loads
  EXPECT_GE(rig.mediation().calls().count("load_app_open"), 2);
  EXPECT_TRUE(rig.mediation().is_app_open_ready(rig.ads().LovinAppOpen)) << "ready for the next focus";
  EXPECT_EQ(log.count("FirstOpen AppOpen Ad"), 1);
}

TEST(MediationFormats, AFirstAppOpenThatLoadsOfflineIsNotShownYetClearsTheFlag) {
  Options o;
  o.remote = R"({"admobappopenadd": false})";
  AdsRig rig(o);
  rig.launch().run(1);  // asked for at 0.6 s, fills at 1.6 s
  // Falls between the request and its fill. The load still completes, but the show is held back by
  // the lost connection, and firstOpen is cleared all the same, so the chance to show at load is
  // used up.
  rig.set_online(false);
  rig.run(1);
  EXPECT_FALSE(Ads_Manager::firstOpen.get());
  EXPECT_EQ(rig.mediation().calls().count("show_app_open"), 0);
}

TEST(MediationFormats, AClosedInterstitialGivesBackThePausedGameAndAsksBothAppOpenSlots) {
  Options o;
  o.remote = R"({"admobappopenadd": false})";  // the slots are asked only by the closed interstitial
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(3);
  while (rig.services->presenter().showing()) rig.frames(1);  // the first app-open ad of the run
  engine::time().scale = 0;
  engine::audio().set_listener_paused(true);
  // Both counts are taken before the show, so the differences checked at the end come from this
  // interstitial alone: one new load and one call for each app-open slot.
  const int loads = rig.mediation().calls().count("load_interstitial");
  const int slot_calls = log.count("QZ >> Admob: AppOpen Ad:ShowCall");
  rig.ads().ShowInterstitial();
  ASSERT_TRUE(rig.services->presenter().showing());
  while (rig.services->presenter().showing()) rig.frames(1);  // it plays on while the game is paused
  rig.frames(1);
  EXPECT_TRUE(log.contains("Interstitial dismissed"));
  EXPECT_EQ(engine::time().scale, 0.0f) << "shown over a paused game, it leaves the game paused";
  // Audio is treated differently from the time scale: the listener was paused before the ad
  // opened, yet closing the ad unpauses it.
  EXPECT_FALSE(engine::audio().listener_paused());
  engine::time().scale = 1;
  EXPECT_EQ(rig.mediation().calls().count("load_interstitial"), loads + 1);
  EXPECT_EQ(log.count("QZ >> Admob: AppOpen Ad:ShowCall"), slot_calls + 2) << "slot 1, then slot 2";
}

}  // namespace
