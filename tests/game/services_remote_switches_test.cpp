/*
 * Checks how a fetched remote document turns into the fields of RemoteConfigurationSetting, and
 * how those fields decide which ad formats get loaded. A test describes the document and scene in
 * Options, builds an AdsRig from it, launches, and runs simulated time until the fetch has
 * answered. Results are then read from the fields, the log and the call counters of the mediation
 * and second network fakes. The scene can start with wrong values on purpose, so a default seen
 * later must have been written by the read. The last part feeds in very long values and measures
 * the log lines they produce.
 */
#include <gtest/gtest.h>

#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::Options;

/// Every field flipped from its default, so a key that is not read shows.
void flip_every_switch(RemoteConfigurationSetting& r) {
  r.adInitialization = !r.adInitialization;
  r.bannerad = !r.bannerad;
  r.bannerad2 = !r.bannerad2;
  r.mediumbanner = !r.mediumbanner;
  r.adaptiveBanner = !r.adaptiveBanner;
  r.interstitialad = !r.interstitialad;
  r.admobinterstitial = !r.admobinterstitial;
  r.interstialThird = !r.interstialThird;
  r.appopenad = !r.appopenad;
  r.admobappopenadd = !r.admobappopenadd;
  r.isappopenClose = !r.isappopenClose;
  r.doubleAppopen = !r.doubleAppopen;
  // 12.5 differs from both the default 50 and the 20 fetched below, so the value alone tells which
  // source wrote the field last.
  r.ingameadTime = 12.5f;
}

// The flip runs inside the scene callback, so the fields already hold the wrong values when the
// fetch answers.
Options flipped_scene(std::optional<std::string> remote) {
  Options o;
  o.remote = std::move(remote);
  o.scene = [](engine::World&, Ads_Manager& m) { flip_every_switch(*m.remoteSetting); };
  return o;
}

// With an empty document a pass needs each field to be written back, not merely left alone:
// adaptiveBanner starts flipped to true and must return to false, bannerad starts false and must
// return to true.
TEST(RemoteSwitches, AbsentKeysGiveEveryDefault) {
  AdsRig rig(flipped_scene(std::string("{}")));
  rig.launch().run(2);
  const RemoteConfigurationSetting& r = rig.remote();
  EXPECT_TRUE(r.adInitialization);
  EXPECT_TRUE(r.bannerad);
  EXPECT_TRUE(r.bannerad2);
  EXPECT_TRUE(r.mediumbanner);
  EXPECT_FALSE(r.adaptiveBanner);
  EXPECT_TRUE(r.interstitialad);
  EXPECT_TRUE(r.admobinterstitial);
  EXPECT_FALSE(r.interstialThird);
  EXPECT_TRUE(r.appopenad);
  EXPECT_TRUE(r.admobappopenadd);
  EXPECT_TRUE(r.isappopenClose);
  EXPECT_TRUE(r.doubleAppopen);
  EXPECT_EQ(r.ingameadTime, 50.0f);
  EXPECT_TRUE(test_support::test_log().contains("Fetched value for 'someKey': defaultValue"));
}

TEST(RemoteSwitches, FetchedValuesReplaceTheSceneValuesOnlyWhenTheyArrive) {
  AdsRig rig(flipped_scene(std::string(R"({"bannerad": false, "ingameadTime": 20.0, "someKey": "blue"})")));
  // Two frames are too few for the fetch to finish; the two seconds that follow are enough.
  rig.launch().frames(2);
  EXPECT_EQ(rig.remote().ingameadTime, 12.5f) << "before the fetch, the scene's value";
  rig.run(2);
  EXPECT_FALSE(rig.remote().bannerad);
  EXPECT_EQ(rig.remote().ingameadTime, 20.0f);
  // This key is absent from the document, yet the flipped false has become true: a fetch also
  // resets the fields it has no value for.
  EXPECT_TRUE(rig.remote().doubleAppopen);
  EXPECT_TRUE(test_support::test_log().contains("Fetched value for 'someKey': blue"));
}

TEST(RemoteSwitches, OriginLines) {
  struct Case {
    const char* origin;
    const char* line;
  } cases[] = {{"remote", "Using remote configuration values."},
               {"cached", "Using cached configuration values."},
               {"default", "Using default configuration values."}};
  // Each origin is checked against all three lines, so an extra wrong line fails as surely as a
  // missing right one.
  const char* lines[] = {"Using remote configuration values.", "Using cached configuration values.",
                         "Using default configuration values."};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.origin);
    Options o;
    o.settings = std::string(R"({"remote_config": {"origin": ")") + c.origin + R"("}})";
    AdsRig rig(o);
    const bool cached = std::string(c.origin) == "cached";
    // The path comes from the rig's own services, so the file can only be written once the rig
    // exists, and it must be there before launch. The temporary stream closes at the end of this
    // statement, which puts the content on disk in time.
    if (cached) std::ofstream(rig.services->remote_config().cache_path()) << R"({"bannerad": false})";
    engine::LogCapture log;
    rig.launch().run(2);
    for (const char* line : lines) {
      EXPECT_EQ(log.count(line), line == std::string(c.line) ? 1 : 0) << line;
    }
    if (cached) {
      EXPECT_FALSE(rig.remote().bannerad) << "the cached values are stored";
    }
  }
}

TEST(RemoteSwitches, AnUnknownOriginLogsNoOriginLineAndReadsAllTheSame) {
  AdsRig rig(flipped_scene(std::nullopt));
  rig.launch();
  engine::LogCapture log;
  // The handler is called directly with a value outside the three origins used above, and no frame
  // has run since launch to deliver a fetch. The flipped false and 12.5 turning into true and 50
  // show that the read does not depend on the origin.
  rig.remote().OnRemoteConfigFetched(sdk::FetchResponse{sdk::ConfigOrigin(7)});
  EXPECT_FALSE(log.contains("configuration values."));
  EXPECT_TRUE(rig.remote().bannerad) << "read with the getters' defaults before any fetch";
  EXPECT_EQ(rig.remote().ingameadTime, 50.0f);
}

// The master switch holds back banners, interstitials and the second network, but the app-open
// choice is still copied to the manager and rewarded videos still load.
TEST(RemoteSwitches, MasterOffLoadsNothingYetStillTakesTheAppOpenChoice) {
  AdsRig rig(flipped_scene(std::string(R"({"adInitialization": false, "admobappopenadd": true})")));
  rig.launch().run(3);
  EXPECT_TRUE(rig.ads().isAdmobAppOpen);
  EXPECT_EQ(rig.mediation().calls().count("create_banner"), 0);
  EXPECT_EQ(rig.mediation().calls().count("create_mrec"), 0);
  EXPECT_EQ(rig.mediation().calls().count("load_interstitial"), 0);
  EXPECT_EQ(rig.network().calls().count("initialize"), 0) << "the second network never starts";
  EXPECT_GE(rig.mediation().calls().count("load_rewarded"), 1) << "rewarded videos need no switch";
}

// A fetched false reaches the setting but does not lower the manager's flag, so the mediation
// app-open ad stays unloaded.
TEST(RemoteSwitches, AnAppOpenChoiceSetInTheSceneIsNeverCleared) {
  Options o;
  o.remote = R"({"admobappopenadd": false})";
  o.scene = [](engine::World&, Ads_Manager& m) { m.isAdmobAppOpen = true; };
  AdsRig rig(o);
  rig.launch().run(3);
  EXPECT_FALSE(rig.remote().admobappopenadd);
  EXPECT_TRUE(rig.ads().isAdmobAppOpen);
  EXPECT_EQ(rig.mediation().calls().count("load_app_open"), 0);
}

TEST(RemoteSwitches, EachCompletionRunsTheLoadAgain) {
  AdsRig rig;
  engine::LogCapture log;
  rig.launch().run(3);
  // Pins the count after the first completion; the second fetch must then add exactly one more, as
  // a repeated completion is not filtered out.
  ASSERT_EQ(rig.mediation().calls().count("create_mrec"), 1);
  rig.services->remote_config().fetch();
  rig.run(2);
  EXPECT_EQ(log.count("Using remote configuration values."), 2);
  EXPECT_EQ(rig.mediation().calls().count("create_mrec"), 2);
  EXPECT_EQ(log.count("Initial MRec AppLovin"), 2);
  EXPECT_EQ(rig.network().calls().count("initialize"), 2);
}

TEST(RemoteSwitches, AFailedCloudStartStillFetches) {
  Options o;
  o.settings = R"({"remote_config": {"core_error": "no project id"}})";
  AdsRig rig(o);
  rig.launch().run(2);
  test_support::expect_error("no project id");
  EXPECT_EQ(rig.services->remote_config().calls().count("fetch"), 1);
  EXPECT_TRUE(test_support::test_log().contains("Using remote configuration values."));
}

// A huge value from the remote document reaches the log cut to 200 characters with its length,
// so a launch never grows the log by the document's size.
struct LoggedValueCase {
  const char* name;
  std::string remote;
  const char* line;  ///< the line that shows the value begins so
  std::size_t length;  ///< the value's full length, as the line says it
};

class LoggedValue : public ::testing::TestWithParam<LoggedValueCase> {};

TEST_P(LoggedValue, IsCutAt200CharactersWithItsLength) {
  const LoggedValueCase& c = GetParam();
  Options o;
  o.remote = c.remote;
  AdsRig rig(o);
  engine::LogCapture log;
  rig.launch().run(2);
  int shown = 0;
  for (const engine::LogLine& l : log.lines()) {
    // Other log lines are skipped, so the count after the loop is needed: without it the test
    // would pass when no matching line was logged.
    if (l.text.find(c.line) == std::string::npos) continue;
    ++shown;
    // Allows 200 characters of value and 100 for the rest of the line. The someKey prefix has 29
    // characters, so its line must stay under 329.
    EXPECT_LT(l.text.size(), std::string_view(c.line).size() + 300) << l.text.substr(0, 400);
    EXPECT_NE(l.text.find("... (" + std::to_string(c.length) + " characters)"), std::string::npos)
        << l.text.substr(0, 400);
  }
  EXPECT_EQ(shown, 1);
}

// document_with("bannerad", 3) gives {"bannerad": "vvv"}. The length leaves out the quotes, which
// is why the 5000 case below is reported as 5002 where the log shows the value as JSON.
std::string document_with(const char* key, std::size_t length) {
  return std::string(R"({")") + key + R"(": ")" + std::string(length, 'v') + R"("})";
}

INSTANTIATE_TEST_SUITE_P(
    HugeValues, LoggedValue,
    ::testing::Values(
        LoggedValueCase{"a_long_string_for_the_logged_key", document_with("someKey", 7'900'000),
                        "Fetched value for 'someKey': ", 7'900'000},
        // The value as JSON, quotes included.
        LoggedValueCase{"a_long_string_where_a_switch_goes", document_with("bannerad", 5000), "\"bannerad\" holds", 5002}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
