#include <gtest/gtest.h>

#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::kNoAppOpen;
using ads_test::Options;

TEST(SecondNetwork, OnlyItsOwnAdapterMakesItReady) {
  Options o;
  // Two adapters are ready and one is not, so two " is initialized." lines are expected. The
  // single consent and interstitial requests show that the other ready adapter does not start the
  // loads a second time.
  o.settings = R"({"second_network": {"adapters": {
      "com.example.mediation.PartnerAdapter": {"state": "ready", "description": "Ready"},
      "com.example.other.Sleepy": {"state": "not_ready", "description": "Timed out"},
      "com.example.ads.MobileAds": {"state": "ready", "description": "Ready"}}}})";
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(2);
  EXPECT_EQ(log.count("QZ >> Admob:Initialized"), 1);
  EXPECT_EQ(log.count(" is initialized."), 2);
  EXPECT_TRUE(log.contains("QZ >> Adapter: Timed out not ready.Name=com.example.other.Sleepy"));
  EXPECT_EQ(log.count("QZ >> Admob consent is send"), 1);
  EXPECT_EQ(log.count("QZ >> Admob: inter ad :LoadRequest"), 1);
  EXPECT_TRUE(rig.ads().isAdmobInitialized);
  EXPECT_TRUE(rig.ads().isAdmobBannerInitialized);
}

TEST(SecondNetwork, WithoutItsAdapterNothingIsEverAskedOfIt) {
  Options o;
  // An adapter is ready here, but not the network's own. The flag stays false, and both show
  // requests below are dropped without so much as a load.
  o.settings = R"({"second_network": {"adapters": {"com.example.mediation.PartnerAdapter": {"state": "ready"}}}})";
  AdsRig rig(o);
  rig.launch().run(3);
  EXPECT_FALSE(rig.ads().isAdmobInitialized);
  rig.ads().ShowAdmobAppOpenAd();
  rig.ads().ShowAdmobInterstitial();
  EXPECT_EQ(rig.network().calls().lines(), std::vector<std::string>{"initialize()"});
}

TEST(SecondNetwork, TheMemoryGateStopsEveryLoadAndOnlyTheBannerSaysSo) {
  Options o;
  // Half of the rig's usual 2048 MB. Initialization still succeeds at this size; the gate sits in
  // front of the individual loads, so the full call list ends after initialize().
  o.memory_mb = 1024;
  o.scene = [](engine::World&, Ads_Manager& m) { m.isAdmobBanner = true; };
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(3);
  EXPECT_TRUE(rig.ads().isAdmobInitialized);
  EXPECT_EQ(log.count("QZ >> Admob:smallBanner: No Request Generated"), 1);
  EXPECT_FALSE(log.contains("LoadRequest"));
  EXPECT_EQ(rig.network().calls().lines(), std::vector<std::string>{"initialize()"});
}

TEST(SecondNetwork, BannerLoadsHiddenUnlessTheSceneShowsIt) {
  for (bool show : {false, true}) {
    SCOPED_TRACE(show);
    Options o;
    o.remote = kNoAppOpen;
    o.scene = [show](engine::World&, Ads_Manager& m) {
      m.isAdmobBanner = true;
      m.isShowBanner = show;
      // Position and size are picked so that the checks below can recognize them: a leaderboard is
      // 728 wide. They must be set in the scene, before the banner is created.
      m._AdmobBannerPos = BannerPos::TopRight;
      m._AdmobBannerSize = BannerSize::LeaderBoard;
    };
    AdsRig rig(o);
    rig.launch().run(4);
    // An ASSERT, since the lines below dereference the banner.
    ASSERT_TRUE(rig.ads().banner);
    EXPECT_EQ(rig.ads().banner->visible(), show);
    EXPECT_EQ(rig.ads().banner->position(), sdk::AdPosition::top_right);
    EXPECT_EQ(rig.ads().banner->size().width, 728);
    EXPECT_EQ(Ads_Manager::smallBannerStatus.get(), AdLoadingStatus::Loaded);
    EXPECT_EQ(rig.network().calls().count("banner.load"), 1);
  }
}

TEST(SecondNetwork, BannerPositionsMapToTheNetworksOwnNumbering) {
  // Indexed by BannerPos. Values 1, 2 and 3 become 2, 3 and 1 while the others keep their number,
  // so a plain cast between the enums would put three of the six banners in the wrong place.
  const int expected[] = {0, 2, 3, 1, 4, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(int(Ads_Manager::AdmobPosition(BannerPos(i))), expected[i]) << i;
}

TEST(SecondNetwork, AFailedInterstitialStaysUnavailableForTheRun) {
  Options o;
  o.settings = R"({"second_network": {"formats": {"interstitial": {"fill": false}}}})";
  o.remote = kNoAppOpen;
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(5);
  EXPECT_EQ(Ads_Manager::iAdStatus.get(), AdLoadingStatus::NoInventory);
  EXPECT_TRUE(log.contains("QZ >> Admob:Interstitial Ad failed to load with error: No fill."));
  // After a failed load the status is NoInventory, and a show request logs that instead of asking
  // again. The two minutes that follow bring no second load either, so the count stays at 1.
  rig.ads().ShowAdmobInterstitial();
  EXPECT_TRUE(log.contains("QZ >> Admob:Interstitial Ad No Inventory."));
  rig.run(120);
  EXPECT_EQ(rig.network().calls().count("load_interstitial"), 1) << "no retry";
}

TEST(SecondNetwork, AClosedInterstitialAsksForTheNextAndLeavesTheGamePaused) {
  Options o;
  o.remote = R"({"appopenad": false, "isappopenClose": false})";
  AdsRig rig(o);
  rig.launch().run(5);
  ASSERT_EQ(Ads_Manager::iAdStatus.get(), AdLoadingStatus::Loaded);
  // Time is stopped before the ad opens, so a close handler that restored the scale would be
  // caught by the 0 expected at the end.
  engine::time().scale = 0;
  rig.ads().ShowAdmobInterstitial();
  rig.frames(2);
  // The status falls back as soon as the ad opens, which keeps the same ad from being shown twice.
  // Closing then moves it to Loading with the second request.
  EXPECT_EQ(Ads_Manager::iAdStatus.get(), AdLoadingStatus::NotLoaded) << "opened";
  while (rig.services->presenter().showing()) rig.frames(1);
  rig.frames(2);
  EXPECT_EQ(rig.network().calls().count("load_interstitial"), 2);
  EXPECT_EQ(Ads_Manager::iAdStatus.get(), AdLoadingStatus::Loading);
  EXPECT_EQ(engine::time().scale, 0.0f) << "this close restores nothing";
  engine::time().scale = 1;
}

// Both slots load whatever the switch says; doubleAppopen only decides whether slot 2 may show.
// With it off, one show is recorded for two first loads, and a direct request to slot 2 neither
// logs nor loads.
TEST(SecondNetwork, EachAppOpenSlotShowsItsFirstLoadAndSlotTwoNeedsItsSwitch) {
  Options o;
  o.remote = R"({"doubleAppopen": false})";
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(3);  // both slots asked for at the adapter step; slot 1's first load shows
  EXPECT_FALSE(Ads_Manager::firstOpen.get());
  EXPECT_FALSE(Ads_Manager::firstOpen2.get()) << "slot 2's first load happened";
  EXPECT_EQ(rig.network().calls().count("app_open.show"), 1) << "slot 2's show is switched off";
  const int loads = rig.network().calls().count("load_app_open");
  // Empties the capture so that the count below covers the slot 2 request alone.
  log.clear();
  rig.ads().ShowAdmobAppOpenAd2();
  EXPECT_EQ(log.lines().size(), 0u);
  EXPECT_EQ(rig.network().calls().count("load_app_open"), loads);
}

TEST(SecondNetwork, AnAppOpenAdExpiresAfterFourHoursOnTheLocalClock) {
  Options o;
  o.settings = R"({"second_network": {"formats": {"appopen": {"takes_focus": false}}}})";
  AdsRig rig(o);
  rig.launch().run(3);
  while (rig.services->presenter().showing()) rig.frames(1);
  rig.run(2);  // slot 1 holds its next ad
  Ads_Manager& ads = rig.ads();
  ASSERT_TRUE(ads.IsAppOpenAdAvailable());
  // The expiry is set when the ad loads, so the time left is at most four hours. The ten-second
  // allowance on the next line covers the time between that load and this check.
  EXPECT_LE(ads.appOpenExpireTime - Ads_Manager::LocalNow(), std::chrono::hours(4));
  EXPECT_GT(ads.appOpenExpireTime - Ads_Manager::LocalNow(), std::chrono::hours(4) - std::chrono::seconds(10));

  // Moves the expiry into the past instead of running the world for four hours; the check reads
  // the local clock, which simulated frames do not advance.
  ads.appOpenExpireTime = Ads_Manager::LocalNow() - std::chrono::seconds(1);  // loaded 4 h and 1 s ago
  EXPECT_FALSE(ads.IsAppOpenAdAvailable());
  // Keeps a handle on the stale ad, because the show request below replaces the one in the manager
  // and its destruction could not be checked otherwise.
  auto old = ads.appOpenAd;
  engine::LogCapture log;
  const int loads = rig.network().calls().count("load_app_open");
  ads.ShowAdmobAppOpenAd();
  EXPECT_TRUE(log.contains("QZ >> Admob: AppOpen Ad: No Ad Loaded"));
  EXPECT_EQ(rig.network().calls().count("load_app_open"), loads + 1);
  EXPECT_TRUE(old->destroyed()) << "the new request replaces the stale ad";
}

}  // namespace
