/*
 * Drives the second ad network through scripted settings and compares what it reports, as text,
 * with the exact expected sequence. A test builds a Rig from JSON or defaults, starts the
 * services, makes requests and then advances time with rig.run. Load results and ad events are
 * queued and arrive only while time runs, so a listener attached right after a request still hears
 * everything. Expected delays come from the latency, show and refresh times in the settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/sdk/rig.h"

namespace {

using sdk::AdFormat;
using sdk_test::Rig;
using sdk_test::settings_from;
using testing::ElementsAre;

/// Every event of one ad object, as lines in delivery order.
template <class Ad>
std::shared_ptr<std::vector<std::string>> listen(Ad& ad) {
  // The subscriptions share ownership of the log, so it stays readable after this function returns
  // and after the ad has been destroyed.
  auto heard = std::make_shared<std::vector<std::string>>();
  ad.on_full_screen_opened.subscribe([heard] { heard->push_back("opened"); });
  ad.on_full_screen_closed.subscribe([heard] { heard->push_back("closed"); });
  ad.on_impression_recorded.subscribe([heard] { heard->push_back("impression"); });
  ad.on_clicked.subscribe([heard] { heard->push_back("clicked"); });
  ad.on_paid.subscribe([heard](const sdk::AdValue& v) {
    heard->push_back("paid " + std::to_string(v.value) + " " + v.currency_code);
  });
  // The two kinds of ad have different failure events, and if constexpr compiles only the branch
  // whose members the type has. Banners report loading here; full-screen ads report loading
  // through the callback of the load call, so only a failed show is left to hear.
  if constexpr (std::is_same_v<Ad, sdk::BannerView>) {
    ad.on_loaded.subscribe([heard] { heard->push_back("loaded"); });
    ad.on_load_failed.subscribe([heard](const sdk::AdError& e) { heard->push_back("load_failed " + e.message); });
  } else {
    ad.on_full_screen_failed.subscribe([heard](const sdk::AdError& e) {
      heard->push_back("failed " + sdk::to_string(e.code));
    });
  }
  return heard;
}

TEST(AdNetwork, ReportsTheAdaptersInTheOrderOfTheSettings) {
  // Deliberately out of alphabetical order: a sorted map would lose it.
  Rig rig(settings_from(R"({"second_network": {"init_latency": 0.5, "adapters": {
      "zz.partner.Adapter": {"state": "not_ready", "description": "Timeout"},
      "com.example.ads.MobileAds": {"state": "ready", "description": "Ready"},
      "mm.other.Adapter": {"state": "ready", "description": "Fine"}}}})"));
  sdk::Services& services = rig.start();
  std::vector<std::string> heard;
  services.ad_network().initialize([&](const sdk::InitializationStatus& status) {
    for (const auto& [name, s] : status.adapters)
      heard.push_back(name + (s.state == sdk::AdapterState::ready ? " ready " : " not_ready ") + s.description);
  });
  // The settings delay initialization by 0.5 s, so 0.4 s is still too early and the further 0.2 s
  // passes it. The initialized flag must change together with the callback, not at the call.
  rig.run(0.4);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(services.ad_network().initialized());
  rig.run(0.2);
  EXPECT_THAT(heard, ElementsAre("zz.partner.Adapter not_ready Timeout", "com.example.ads.MobileAds ready Ready",
                                 "mm.other.Adapter ready Fine"));
  EXPECT_TRUE(services.ad_network().initialized());
}

// ---- loads ----

struct LoadCase {
  const char* name;
  const char* behaviour;
  const char* screen;  // what a full-screen load completes with
  const char* banner;  // what a banner view reports (it has no "neither")
};

// The formats and behaviours are combined, three times four, so a row must state its outcome for
// both full-screen ads and banners.
class AdNetworkLoad : public testing::TestWithParam<std::tuple<AdFormat, LoadCase>> {};

TEST_P(AdNetworkLoad, CompletesWithAnAdAnErrorOrNeither) {
  const auto [format, c] = GetParam();
  const std::string f(sdk::to_string(format));
  // Splices the format's name in as the settings key, giving for example {"second_network":
  // {"formats": {"interstitial": {"fill": true}}}}. This works only while to_string returns the
  // same names that the settings use.
  Rig rig(settings_from(R"({"second_network": {"formats": {")" + f + R"(": )" + c.behaviour + "}}}"));
  sdk::Services& services = rig.start();
  std::vector<std::string> results;
  // Takes the common base type so that one callback serves both full-screen formats. An ad is
  // looked for first, then an error; with neither set, the load ended empty.
  auto note = [&](const std::shared_ptr<sdk::FullScreenAd>& ad, const std::optional<sdk::AdError>& error) {
    if (ad) results.push_back("ad " + ad->unit());
    else if (error) results.push_back("error " + sdk::to_string(error->code) + " " + error->message);
    else results.push_back("neither");
  };
  std::shared_ptr<sdk::BannerView> banner;
  if (format == AdFormat::interstitial) {
    services.ad_network().load_interstitial("u1", {}, note);
  } else if (format == AdFormat::app_open) {
    services.ad_network().load_app_open("u1", {}, note);
  } else {
    banner = services.ad_network().create_banner_view("u1", sdk::AdSize::banner(), sdk::AdPosition::bottom);
    banner->hide();  // only the load result, no impression
    banner->load({});
  }
  // Proves that no load calls back from inside the request itself.
  EXPECT_TRUE(results.empty());
  auto heard = banner ? listen(*banner) : nullptr;
  rig.run(0.1);
  if (banner && c.banner) {
    EXPECT_THAT(*heard, ElementsAre(c.banner));
  } else if (!banner) {
    EXPECT_THAT(results, ElementsAre(c.screen));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, AdNetworkLoad,
    testing::Combine(testing::Values(AdFormat::banner, AdFormat::interstitial, AdFormat::app_open),
                     testing::Values(LoadCase{"fill", R"({"fill": true})", "ad u1", "loaded"},
                                     LoadCase{"nofill", R"({"fill": false, "error": "no_fill", "error_message": "No fill."})",
                                              "error no_fill No fill.", "load_failed No fill."},
                                     LoadCase{"unnamed", R"({"fill": false, "error": 77, "error_message": "Odd"})",
                                              "error 77 Odd", "load_failed Odd"},
                                     LoadCase{"neither", R"({"empty_result": true})", "neither", nullptr})),
    [](const auto& info) {
      // These parts become the test name, which gtest limits to letters, digits and underscores,
      // for example interstitial_nofill.
      return std::string(sdk::to_string(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name;
    });

TEST(AdNetwork, TheScenarioStepFailsItsFormatsOnly) {
  Rig rig;
  sdk::Services& services = rig.start();
  ASSERT_TRUE(services.set_fill("interstitial", false));
  ASSERT_TRUE(services.set_fill("mrec", false));  // the second network has none: nothing changes here
  int ads = 0, errors = 0;
  // Counts an ad or an error and ignores an empty result, so the totals below also show that both
  // loads ended in something definite.
  auto note = [&](auto ad, auto error) { ad ? ++ads : (error ? ++errors : 0); };
  services.ad_network().load_interstitial("i", {}, note);
  services.ad_network().load_app_open("a", {}, note);
  rig.run(0.1);
  EXPECT_EQ(ads, 1);
  EXPECT_EQ(errors, 1);
}

// ---- showing ----

TEST(AdNetwork, AFullScreenAdShowsOncePaysAndCloses) {
  // Loads three ads, then shows them so that one succeeds, one is refused because the screen is
  // taken, and one follows later. Revenue is assigned in list order: ads[1] never pays its 0, yet
  // ads[2] reports -20, so a refused ad still uses up its place in the list.
  Rig rig(settings_from(R"({"second_network": {"formats": {"interstitial":
      {"show_seconds": 3, "currency": "EUR", "revenue_micros": [1500, 0, -20]}}}})"));
  sdk::Services& services = rig.start();
  std::vector<std::shared_ptr<sdk::InterstitialAd>> ads;
  for (int i = 0; i < 3; ++i)
    services.ad_network().load_interstitial("i1", {}, [&](auto ad, auto) { ads.push_back(ad); });
  rig.run(0.1);
  ASSERT_EQ(ads.size(), 3u);
  std::vector<std::shared_ptr<std::vector<std::string>>> heard;
  for (auto& ad : ads) heard.push_back(listen(*ad));

  EXPECT_TRUE(ads[0]->can_show());
  ads[0]->show();
  // The ad is spent as soon as show is called, before its opened event has been delivered.
  EXPECT_FALSE(ads[0]->can_show());
  ads[1]->show();  // the presenter is busy
  rig.run(0.1);
  EXPECT_THAT(*heard[0], ElementsAre("opened", "impression", "paid 1500 EUR"));
  EXPECT_THAT(*heard[1], ElementsAre("failed ad_not_ready"));
  auto showing = services.presenter().showing();
  ASSERT_TRUE(showing);
  EXPECT_EQ(showing->network, "second_network");
  rig.run(3);
  EXPECT_THAT(*heard[0], ElementsAre("opened", "impression", "paid 1500 EUR", "closed"));
  // Showing a used ad fails with its own error and doesn't occupy the presenter, so ads[2] can
  // open right after it without time passing.
  ads[0]->show();
  ads[2]->show();
  rig.run(3.1);
  EXPECT_THAT(*heard[0], ElementsAre("opened", "impression", "paid 1500 EUR", "closed", "failed ad_already_used"));
  EXPECT_THAT(*heard[2], ElementsAre("opened", "impression", "paid -20 EUR", "closed"))
      << "values pass unchanged, negative ones too, in the order they were set";
}

TEST(AdNetwork, ADestroyedAdsQueuedEventsAreDropped) {
  Rig rig(settings_from(R"({"second_network": {"formats": {"banner": {"latency": 1}, "appopen": {"show_seconds": 1}}}})"));
  sdk::Services& services = rig.start();
  sdk::AdNetwork& net = services.ad_network();

  // A banner destroyed while its load is on its way.
  auto banner = net.create_banner_view("b1", sdk::AdSize::leaderboard(), sdk::AdPosition::top);
  auto banner_heard = listen(*banner);
  banner->load({});
  // Half of the 1 s latency, so the load is still pending when the banner is destroyed; the next
  // run goes past the time it would have arrived.
  rig.run(0.5);
  banner->destroy();
  rig.run(1);
  EXPECT_TRUE(banner_heard->empty());

  // An app-open ad destroyed after its show events were raised but before they arrived,
  // and one destroyed while it is up.
  std::vector<std::shared_ptr<sdk::AppOpenAd>> ads;
  for (int i = 0; i < 2; ++i) net.load_app_open("a1", {}, [&](auto ad, auto) { ads.push_back(ad); });
  rig.run(0.1);
  ASSERT_EQ(ads.size(), 2u);
  auto first = listen(*ads[0]);
  auto second = listen(*ads[1]);
  ads[0]->show();
  // No time passes between show and destroy, so the show events are still queued and must all be
  // dropped.
  ads[0]->destroy();
  // Outlasts the 1 s show. The presenter has to let go of the destroyed ad by itself, or ads[1]
  // would be refused below.
  rig.run(1.1);
  EXPECT_TRUE(first->empty());
  ads[1]->show();
  rig.run(0.5);
  ads[1]->destroy();
  rig.run(1);
  // Events delivered before the destroy stay in the log and only the close is missing. With no
  // revenue or currency in the settings, the ad pays 0 in USD.
  EXPECT_THAT(*second, ElementsAre("opened", "impression", "paid 0 USD"));
  EXPECT_FALSE(services.presenter().showing()) << "the presenter still closes it";
}

TEST(AdNetwork, ABannerViewIsUpFromItsCreationUntilHidden) {
  Rig rig(settings_from(R"({"second_network": {"formats": {"banner": {"revenue_micros": [420, 0], "refresh": 30}}}})"));
  sdk::Services& services = rig.start();
  auto banner = services.ad_network().create_banner_view("b1", sdk::AdSize::anchored_adaptive(1080), sdk::AdPosition::bottom);
  auto heard = listen(*banner);
  EXPECT_TRUE(banner->visible());
  banner->load({});
  rig.run(0.1);
  EXPECT_THAT(*heard, ElementsAre("loaded", "impression", "paid 420 USD"));
  banner->hide();
  // Just past the 30 s refresh. The hidden view still loads its next ad, but that ad's impression
  // and payment wait until the view is shown again.
  rig.run(31);
  EXPECT_THAT(*heard, ElementsAre("loaded", "impression", "paid 420 USD", "loaded")) << "a hidden view earns nothing";
  banner->show();
  banner->set_position(sdk::AdPosition::top_left);
  rig.run(0.1);
  EXPECT_THAT(*heard, ElementsAre("loaded", "impression", "paid 420 USD", "loaded", "impression", "paid 0 USD"));
  EXPECT_EQ(banner->position(), sdk::AdPosition::top_left);
  // The log holds the calls made on the network and the view. The automatic refresh doesn't appear
  // in it, although it produced a second loaded event.
  EXPECT_THAT(services.ad_network().calls().lines(),
              ElementsAre("create_banner_view(b1, adaptive 1080x90, bottom)", "banner.load(b1)", "banner.hide(b1)",
                          "banner.show(b1)", "banner.set_position(b1, top_left)"));
}

}  // namespace
