/*
 * Runs Ads_Manager against simulated ad services and pins down its start-up, consent, timing and
 * lifetime rules. A test fills in Options where it needs other memory, connectivity, remote
 * switches or service settings, builds an AdsRig from them, launches it and usually advances the
 * world. It then reads the recorded SDK calls, the captured log and the manager's own fields.
 * Order matters: the mediation report and the remote switches arrive at separate moments, and
 * which comes first decides which events find a handler and which ads are asked for.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio.h"
#include "game/shared/keys.h"
#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::Options;
using ads_test::Payee;

int mediation_load_calls(AdsRig& rig) {
  return rig.mediation().calls().count("load_interstitial") + rig.mediation().calls().count("load_rewarded");
}

// A banner is counted by the creation of its view, the other two formats by their load calls, so 0
// means that none of the three was asked for.
int second_network_requests(AdsRig& rig) {
  const sdk::CallLog& c = rig.network().calls();
  return c.count("load_interstitial") + c.count("load_app_open") + c.count("create_banner_view");
}

// The two cases sit on either side of a strict comparison: 1024 MB keeps the second network shut,
// 1025 MB opens it. Each case launches its own rig, so the call counts start from zero.
TEST(AdsManager, MemoryGateOpensTheSecondNetworkAbove1024Megabytes) {
  struct Case {
    int mb;
    AdType status;
    const char* line;
  } cases[] = {{1024, AdType::NoAds, "QZ >> System Memory is less than or equal to 1024, Not Showing Ads"},
               {1025, AdType::Ads, "QZ >> System Memory is greater than 1024, Showing Ads"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mb);
    Options o;
    o.memory_mb = c.mb;
    AdsRig rig(o);
    engine::LogCapture log;
    rig.launch().run(6);
    EXPECT_EQ(Ads_Manager::adsStatus.get(), c.status);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_TRUE(rig.ads().isAdmobInitialized) << "the adapter step runs either way";
    if (c.status == AdType::NoAds) {
      EXPECT_EQ(second_network_requests(rig), 0);
    } else {
      EXPECT_EQ(rig.network().calls().count("load_interstitial"), 1);
      EXPECT_GE(rig.network().calls().count("load_app_open"), 2);
    }
    EXPECT_GE(mediation_load_calls(rig), 2) << "the mediation formats never test the gate";
  }
}

// ElementsAre fixes the order as well as the content: consent is told first, then the key, then
// the SDK is started, and nothing else is called on it in the first frame.
TEST(AdsManager, MediationStartsWithTheRecordedConsentAndItsKey) {
  AdsRig rig;
  rig.launch().frames(1);
  EXPECT_THAT(rig.mediation().calls().lines(),
              testing::ElementsAre("set_has_user_consent(false)", "set_sdk_key(" + rig.ads().MaxSdkKey + ")",
                                   "initialize()"));
  EXPECT_EQ(rig.ads().MaxSdkKey.size(), 86u);
}

TEST(AdsManager, AnEmptyKeyOrUnitSettingIsReportedNotFilledIn) {
  Options o;
  o.settings = R"({"mediation": {"sdk_key": "", "units": {"rewarded": {"id": ""}}}})";
  AdsRig rig(o);
  rig.launch().frames(1);
  // Both missing settings are named in a single message, which is why exactly one error is
  // expected below.
  test_support::expect_error("settings: no value for [mediation.sdk_key, mediation.units.rewarded.id]");
  EXPECT_EQ(test_support::test_log().errors().size(), 1u);
  EXPECT_EQ(rig.ads().MaxSdkKey, "");
  EXPECT_EQ(rig.ads().LovinRewarded, "");
  EXPECT_EQ(rig.mediation().calls().count("set_sdk_key", ""), 1) << "the SDK is told the empty key";
}

// The rows show the precedence. A recorded ConsentAd decides alone: in the fifth row its 0
// overrides both the accepted panel and the obtained form. Without that key, either an accepted
// Consent_Check or an obtained form is enough, and with neither the answer is no.
TEST(AdsManager, ConsentIsWhatThePlayerRecorded) {
  struct Case {
    const char* what;
    int consent_check;  // -1: no key
    int consent_ad;     // -1: no key
    const char* form_status;
    bool given;
  } cases[] = {
      {"nothing recorded", -1, -1, "unknown", false},
      {"consent form says required", -1, -1, "required", false},
      {"consent form obtained", -1, -1, "obtained", true},
      {"first-launch panel accepted", 1, -1, "unknown", true},
      {"withdrawn on the consent controller", 1, 0, "obtained", false},
      {"accepted on the consent controller", -1, 1, "required", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Options o;
    o.settings = std::string(R"({"consent": {"initial_status": ")") + c.form_status + R"("}})";
    AdsRig rig(o);
    // Stored between building the rig and launching it, so the answers are in place when the
    // manager first reports consent. A case value of -1 leaves the key absent, which differs from
    // a stored 0.
    if (c.consent_check >= 0) engine::prefs().set_int(keys::Consent_Check, c.consent_check);
    if (c.consent_ad >= 0) engine::prefs().set_int(keys::ConsentAd, c.consent_ad);
    rig.launch().frames(1);
    EXPECT_EQ(rig.mediation().has_user_consent(), c.given);
    const sdk::AdRequest request = rig.ads().CreateAdRequest();
    EXPECT_EQ(request.extras.empty(), c.given) << "without consent the second network gets non-personalised requests";
  }
}

// The stored answer is read again when focus returns and when ReportConsent is called, so a change
// reaches the SDK without a restart. The expected value goes false, true, false, so neither step
// can pass on the value left by the one before.
TEST(AdsManager, ALaterAnswerReachesTheNetwork) {
  AdsRig rig;
  rig.launch().frames(1);
  ASSERT_EQ(rig.mediation().has_user_consent(), false);
  engine::prefs().set_int(keys::ConsentAd, 1);
  rig.world->set_focus(false);
  rig.world->set_focus(true);  // back from a consent form
  EXPECT_EQ(rig.mediation().has_user_consent(), true);
  engine::prefs().set_int(keys::ConsentAd, 0);
  ASSERT_TRUE(rig.ads().call("ReportConsent"));
  EXPECT_EQ(rig.mediation().has_user_consent(), false);
}

// Registration at 0.5 s and loading at 0.6 s see different values of isAdmobAppOpen. It is false
// at the report, so the mediation app-open handlers register, and true once the switches are in,
// so no mediation app-open ad is loaded.
TEST(AdsManager, InitialisedBeforeTheSwitchesRegistersByTheSceneValues) {
  AdsRig rig;  // the settings: mediation reports at 0.5 s, the switches arrive at 0.6 s
  engine::LogCapture log;
  rig.launch().run(4);
  EXPECT_TRUE(log.contains("Initial AppOpen AppLovin")) << "isAdmobAppOpen was still the scene's false";
  EXPECT_TRUE(rig.ads().isAdmobAppOpen) << "then the switch turned it on";
  EXPECT_EQ(rig.mediation().calls().count("load_app_open"), 0) << "so no mediation app-open ad is asked for";
  EXPECT_TRUE(rig.ads().isBannerShowing) << "the banner's load reached its handler";
  EXPECT_TRUE(log.contains("Interstitial loaded"));
  EXPECT_TRUE(log.contains("Rewarded ad loaded"));
}

TEST(AdsManager, SwitchesBeforeTheInitialisedReportLoseTheEarlyEvents) {
  Options o;
  // The latency moves the report from 0.5 s to 4 s, well after the switches, so ads asked for by
  // the switches finish with no handler in place. The interstitial is made to fail so that the
  // loss shows: an event that was heard would have scheduled a retry.
  o.settings = R"({"mediation": {"init_latency": 4.0, "formats": {"interstitial": {"fill": false}}}})";
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(3.5);
  EXPECT_EQ(rig.mediation().calls().count("create_banner"), 2) << "created before any handler";
  EXPECT_FALSE(log.contains("InitSuccess"));
  rig.run(2);
  EXPECT_TRUE(log.contains("InitSuccess"));
  EXPECT_FALSE(log.contains("Initial AppOpen AppLovin")) << "isAdmobAppOpen as the switches left it";
  EXPECT_FALSE(rig.ads().isBannerShowing) << "its load event came before the handler";
  EXPECT_FALSE(rig.ads().is_invoking("LoadInterstitial")) << "an early failure schedules no retry";
  EXPECT_TRUE(log.contains("Load Reward AppLovin")) << "the first rewarded video is asked for at the report";
  // A refresh raises the banner's load event again, this time with the handler registered, so the
  // flag finally turns true.
  rig.run(30);  // the banner's next refresh
  EXPECT_TRUE(log.contains("Rewarded ad loaded"));
  EXPECT_TRUE(rig.ads().isBannerShowing);
}

TEST(AdsManager, OfflineAtTheReportNoHandlerEverRegisters) {
  Options o;
  o.online = false;
  o.remote = R"({"admobappopenadd": false})";  // no app-open ad in the way of the video
  AdsRig rig(o);
  engine::LogCapture log;
  // One second covers both the report at 0.5 s and the switches at 0.6 s, so both happen offline.
  // Going online afterwards does not make up for the handlers that were skipped.
  rig.launch().run(1);
  rig.set_online(true);
  rig.run(3);
  EXPECT_TRUE(log.contains("InitSuccess"));
  EXPECT_FALSE(log.contains("Initial Inters AppLovin"));
  EXPECT_EQ(rig.mediation().calls().count("load_interstitial"), 0) << "the switches came while offline";
  EXPECT_EQ(rig.mediation().calls().count("create_banner"), 2) << "creating banners needs no network";
  EXPECT_FALSE(rig.ads().isBannerShowing);

  Payee& payee = rig.world->create_object("Screen").add_component<Payee>();
  rig.ads().ShowRewardedVideo(Ads_Manager::RewardUserDelegate(payee, "Pay"));  // not ready: a load
  rig.run(3);
  // The first call found no video and only asked for one; after three seconds it is ready, so this
  // call plays it. The presenter's history therefore holds one rewarded entry while the payee's
  // count stays at 0.
  rig.ads().ShowRewardedVideo(Ads_Manager::RewardUserDelegate(payee, "Pay"));
  rig.run(20);
  const auto& shown = rig.services->presenter().history();
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(), [](auto& r) { return r.kind == sdk::FullScreen::rewarded; }), 1)
      << "the video played";
  EXPECT_EQ(payee.paid, 0) << "but its reward reached no handler";
}

TEST(AdsManager, FocusChecksTheAppOpenGap) {
  Options o;
  o.remote = R"({"admobappopenadd": false})";
  // With fill off no app-open ad loads, so firstOpen keeps its launch value until the test clears
  // it, and the show-call log line alone marks each gap check that passes.
  o.settings = R"({"mediation": {"formats": {"appopen": {"fill": false}}}})";
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(2);
  const char* show = "AppOpen AppLovin Show Call";

  engine::audio().set_listener_paused(true);
  rig.world->set_focus(true);  // at launch: no app-open ad has loaded yet
  EXPECT_FALSE(engine::audio().listener_paused());
  EXPECT_EQ(log.count(show), 0);
  EXPECT_EQ(Ads_Manager::TimeForAppOpenAds.get(), Ads_Manager::EarliestDate) << "the gap is not evaluated";

  Ads_Manager::firstOpen = false;  // as after the first app-open load
  rig.world->set_focus(true);
  EXPECT_EQ(log.count(show), 1) << "the first gap check of a run passes";
  const auto stamp = Ads_Manager::TimeForAppOpenAds.get();
  EXPECT_EQ(stamp, rig.world->utc_now());

  // The failed check at 6.9 s must not move the stamp. Since it stays, the next check sees 7.1 s
  // and passes; had it moved, that check would see only 0.2 s.
  rig.run(6.9);
  rig.world->set_focus(true);
  EXPECT_EQ(log.count(show), 1) << "within 7 s";
  EXPECT_EQ(Ads_Manager::TimeForAppOpenAds.get(), stamp) << "and the stamp stays";

  rig.run(0.2);
  rig.world->set_focus(true);
  EXPECT_EQ(log.count(show), 2) << "after 7 s";
  EXPECT_EQ(Ads_Manager::TimeForAppOpenAds.get(), rig.world->utc_now());

  rig.world->set_focus(false);
  EXPECT_EQ(log.count(show), 2) << "losing focus does nothing";
}

// Both ad kinds follow the same strict rule: a gap of 7000 ms fails and 7001 ms passes. A check
// that passes also writes the current time to its stamp, so asking twice in a row gives true and
// then false. No frame runs in the loop, which keeps now equal to the world's clock.
TEST(AdsManager, TheGapIsMoreThanSevenSecondsExactly) {
  AdsRig rig;
  rig.launch();
  const auto now = rig.world->utc_now();
  struct Check {
    bool (Ads_Manager::*test)();
    engine::Static<engine::WallClock::time_point>& stamp;
  } checks[] = {{&Ads_Manager::isDealayCompleteForAppOpenAds, Ads_Manager::TimeForAppOpenAds},
                {&Ads_Manager::isDealayCompleteForInterAds, Ads_Manager::TimeForInterAds}};
  for (Check& c : checks) {
    c.stamp = now - std::chrono::seconds(7);
    EXPECT_FALSE((rig.ads().*c.test)());
    EXPECT_EQ(c.stamp.get(), now - std::chrono::seconds(7)) << "a failed check leaves the stamp";
    c.stamp = now - std::chrono::milliseconds(7001);
    EXPECT_TRUE((rig.ads().*c.test)());
    EXPECT_EQ(c.stamp.get(), now);
  }
}

TEST(AdsManager, InterstitialShowsWhenReadyAndAsksForOneWhenNot) {
  AdsRig rig;  // the interstitial is asked for at 0.6 s and fills 1.5 s later
  engine::LogCapture log;
  // At 1 s the load from 0.6 s is still pending, as it fills at 2.1 s, so the first show can only
  // ask for another. By 3 s an ad is ready and the second show displays it.
  rig.launch().run(1);
  const int loads = rig.mediation().calls().count("load_interstitial");
  rig.ads().ShowInterstitial();
  EXPECT_EQ(log.count("Inters AppLovin Show Call"), 1);
  EXPECT_EQ(log.count("Inters AppLovin Not Loaded"), 1);
  EXPECT_EQ(rig.mediation().calls().count("load_interstitial"), loads + 1);
  rig.run(2);
  rig.ads().ShowInterstitial();
  EXPECT_TRUE(log.contains("Inters AppLovin Will Display"));
  EXPECT_EQ(rig.mediation().calls().count("show_interstitial"), 1);
}

TEST(AdsManager, SecondNetworkInterstitialNeedsTheNetworkReadyButNotOnline) {
  AdsRig rig;
  rig.launch().frames(1);
  {
    engine::LogCapture quiet;
    rig.ads().ShowAdmobInterstitial();
    EXPECT_EQ(quiet.lines().size(), 0u) << "not ready: not even a log line";
  }
  engine::LogCapture log;
  rig.run(5);
  ASSERT_TRUE(rig.ads().IsInterstitialAdAvailable());
  // The connection drops only after the ad has loaded. Being offline adds a log line but does not
  // stop the show, whereas a network that is not ready stops it silently.
  rig.set_online(false);
  rig.ads().ShowAdmobInterstitial();
  EXPECT_TRUE(log.contains("QZ >> Admob:iad:ShowCall:Offline"));
  EXPECT_TRUE(log.contains("QZ >> Admob:iad:WillDisplay")) << "a held interstitial shows offline too";
  EXPECT_EQ(rig.network().calls().count("interstitial.show"), 1);
}

TEST(AdsManager, ACopyInAReloadedFirstSceneRemovesItself) {
  AdsRig rig;
  rig.launch().run(3);
  engine::Ref<Ads_Manager> first = rig.manager;
  rig.world->load_scene(1);
  rig.frames(2);
  ASSERT_TRUE(first.alive()) << "the manager survives scene loads";
  // Loading the first scene again brings in a second manager. The two frames let that copy remove
  // itself, and the earlier reference proves that the survivor is the original.
  rig.world->load_scene(0);
  rig.frames(2);
  EXPECT_EQ(rig.world->find_objects_of_type<Ads_Manager>().size(), 1u);
  EXPECT_TRUE(Ads_Manager::instance.get() == first);
  EXPECT_EQ(rig.mediation().calls().count("initialize"), 1) << "the copy never started the SDK";
}

TEST(AdsManager, DisablingDestroysTheSecondNetworkBanner) {
  Options o;
  o.scene = [](engine::World&, Ads_Manager& m) { m.isAdmobBanner = true; };
  AdsRig rig(o);
  rig.launch().run(5);
  ASSERT_TRUE(rig.ads().IsBannerAdAvailable());
  ASSERT_TRUE(Ads_Manager::isSmallBannerLoaded.get());
  engine::LogCapture log;
  // Disabling the component is enough, with no scene change. The status and the loaded flag are
  // static and outlive the banner, so they have to be reset along with it.
  rig.ads().set_enabled(false);
  EXPECT_TRUE(log.contains("QZ >> Admob:smallBanner : Destroyed"));
  EXPECT_FALSE(rig.ads().IsBannerAdAvailable());
  EXPECT_EQ(Ads_Manager::smallBannerStatus.get(), AdLoadingStatus::NotLoaded);
  EXPECT_FALSE(Ads_Manager::isSmallBannerLoaded.get());
}

}  // namespace
