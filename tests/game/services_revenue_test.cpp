#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::kNoAppOpen;
using ads_test::Options;

// A value is either a string or a double; a third type would make std::get throw. std::to_string
// keeps six decimals, so exact amounts are compared as doubles elsewhere instead of through this
// text.
std::string text(const sdk::Parameter& p) {
  if (auto* s = std::get_if<std::string>(&p.value)) return *s;
  return std::to_string(std::get<double>(p.value));
}

// Returns a reference into the event, so the event has to outlive the result. The parameter must
// hold a string: asking for "value", which is a double, would throw.
const std::string& param(const sdk::AnalyticsEvent& e, const char* name) {
  for (const auto& p : e.parameters)
    if (p.name == name) return std::get<std::string>(p.value);
  // Static, so the returned reference stays valid after the function ends.
  static const std::string none = "(none)";
  return none;
}

// Copies the matching events in the order they were recorded. Events without an ad_format
// parameter compare as "(none)" and drop out.
std::vector<sdk::AnalyticsEvent> impressions_of(AdsRig& rig, const std::string& format) {
  std::vector<sdk::AnalyticsEvent> out;
  for (const auto& e : rig.services->analytics().events())
    if (e.name == "ad_impression" && param(e, "ad_format") == format) out.push_back(e);
  return out;
}

std::vector<sdk::AdRevenue> records_of(AdsRig& rig, const std::string& format) {
  std::vector<sdk::AdRevenue> out;
  for (const auto& r : rig.services->attribution().records())
    for (const auto& [k, v] : r.additional_parameters)
      if (k == "ad_type" && v == format) out.push_back(r);
  return out;
}

// Waits without a limit for the screen to clear. The two extra frames let the close events arrive
// before the caller shows or counts anything.
void until_screen_free(AdsRig& rig) {
  while (rig.services->presenter().showing()) rig.frames(1);
  rig.frames(2);
}

TEST(Revenue, EveryImpressionIsReportedAsTheSdkGaveIt) {
  Options o;
  // The two amounts belong to the first and second impression. Zero and a negative number are the
  // ones a filter for positive revenue would drop.
  o.settings = R"({"mediation": {"formats": {"interstitial": {"revenue": [0.0, -0.0042], "latency": 0.5}}}})";
  o.remote = kNoAppOpen;
  AdsRig rig(o);
  rig.launch().run(2);
  for (int i = 0; i < 2; ++i) {
    rig.ads().ShowInterstitial();
    until_screen_free(rig);
    // One second is longer than the 0.5 latency set above, so the next round finds an interstitial
    // ready.
    rig.run(1);  // the next one loads
  }
  const auto events = impressions_of(rig, "INTER");
  ASSERT_EQ(events.size(), 2u);
  const double revenues[] = {0.0, -0.0042};
  for (std::size_t i = 0; i < events.size(); ++i) {
    const auto& p = events[i].parameters;
    // Checked with ASSERT because the indexing below reads six entries; their order matters as
    // well as their names.
    ASSERT_EQ(p.size(), 6u);
    const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(p[k].name, names[k]);
    EXPECT_EQ(text(p[0]), "AppLovin");
    EXPECT_EQ(text(p[1]), "StandInExchange");
    EXPECT_EQ(text(p[2]), rig.ads().LovinInterstitial);
    EXPECT_EQ(text(p[3]), "INTER");
    ASSERT_TRUE(std::holds_alternative<double>(p[4].value));
    EXPECT_EQ(std::get<double>(p[4].value), revenues[i]) << "no filter, no change of precision";
    EXPECT_EQ(text(p[5]), "USD");
  }
  const auto records = records_of(rig, "INTER");
  ASSERT_EQ(records.size(), 2u);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].monetization_network, "StandInExchange");
    EXPECT_EQ(records[i].mediation_network, sdk::MediationNetwork::mediation_sdk);
    // Pins the number behind the enumerator, so reordering the enum fails here.
    EXPECT_EQ(int(records[i].mediation_network), 3);
    EXPECT_EQ(records[i].revenue, revenues[i]);
    EXPECT_EQ(records[i].currency, "USD");
    const std::vector<std::pair<std::string, std::string>> extra = {{"ad_unit", rig.ads().LovinInterstitial},
                                                                     {"ad_type", "INTER"}};
    // Compares whole vectors, so ad_unit must come before ad_type and nothing may be added.
    EXPECT_EQ(records[i].additional_parameters, extra);
  }
}

TEST(Revenue, BannerTwoIsReportedThroughBannerOnesHandlerOnce) {
  Options o;
  o.settings = R"({"mediation": {"formats": {"banner": {"refresh": 0}}}})";
  o.remote = kNoAppOpen;
  o.scene = [](engine::World&, Ads_Manager& m) {
    m.isShowBanner = true;
    m.isDoubleBannerBanner = true;
  };
  AdsRig rig(o);
  rig.launch().run(3);
  int of_banner2 = 0;
  // Adds 1 for each event whose unit is banner 2, since the comparison converts to 0 or 1. A
  // second handler reporting the same impression would make the sum 2.
  for (const auto& e : impressions_of(rig, "BANNER")) of_banner2 += param(e, "ad_unit_name") == rig.ads().LovinBanner2;
  EXPECT_EQ(of_banner2, 1) << "reported once: banner 2 has no revenue handler of its own";
  int records_of_banner2 = 0;
  for (const auto& r : records_of(rig, "BANNER"))
    records_of_banner2 += r.additional_parameters.front().second == rig.ads().LovinBanner2;
  EXPECT_EQ(records_of_banner2, 1);
}

TEST(Revenue, SecondNetworkBannersLeaveNoMediationBannerRevenue) {
  Options o;
  o.remote = kNoAppOpen;
  o.scene = [](engine::World&, Ads_Manager& m) {
    m.isShowBanner = true;
    m.isAdmobBanner = true;
  };
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(3);
  rig.ads().ShowMediumBanner();
  rig.frames(2);
  EXPECT_TRUE(impressions_of(rig, "BANNER").empty());
  // The medium banner still comes from the mediation, which shows that reporting works in this run
  // and that the empty BANNER list is not caused by a silent service.
  EXPECT_EQ(impressions_of(rig, "MREC").size(), 1u);
  EXPECT_TRUE(log.contains("Banner ad received a paid event. (currency: USD, value: 420"))
      << "the second network's paid events are only logged";
  for (const auto& e : rig.services->analytics().events()) EXPECT_NE(param(e, "ad_unit_name"), rig.ads().ADMOB_ID.ADMOB_BANNER_AD_ID);
}

TEST(Revenue, SecondNetworkInterstitialPaidIsOneLogLine) {
  Options o;
  o.remote = kNoAppOpen;
  AdsRig rig(o);
  rig.launch().run(5);
  // Baselines are taken after five seconds, so impressions from the launch do not count against
  // the interstitial shown next.
  const std::size_t events = rig.services->analytics().events().size();
  const std::size_t records = rig.services->attribution().records().size();
  engine::LogCapture log;
  rig.ads().ShowAdmobInterstitial();
  rig.frames(2);
  EXPECT_EQ(log.count("Interstitial ad received a paid event. (currency: USD, value: 6500"), 1);
  EXPECT_EQ(rig.services->analytics().events().size(), events);
  EXPECT_EQ(rig.services->attribution().records().size(), records);
}

}  // namespace
