// A full-screen ad gives back the time scale it found: one that opens over the pause panel leaves
// the game paused when it closes, whatever its format or network.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio.h"
#include "tests/game/services_rig.h"

namespace {

using ads_test::AdsRig;
using ads_test::Options;

struct PausedCase {
  const char* name;
  const char* remote;
  double settle;  ///< seconds for the format to load (and a first app-open ad to come and go)
  std::function<void(Ads_Manager&)> show;
};

class PausedGame : public testing::TestWithParam<PausedCase> {};

TEST_P(PausedGame, StaysPausedWhenTheAdCloses) {
  const PausedCase& c = GetParam();
  Options o;
  o.remote = c.remote;
  AdsRig rig(o);
  rig.launch().run(c.settle);
  while (rig.services->presenter().showing()) rig.frames(1);
  engine::time().scale = 0;  // the pause panel is up
  c.show(rig.ads());
  rig.frames(2);
  ASSERT_TRUE(rig.services->presenter().showing()) << "the ad did not open";
  while (rig.services->presenter().showing()) rig.frames(1);
  rig.frames(2);
  EXPECT_EQ(engine::time().scale, 0.0f);
  engine::time().scale = 1;
}

INSTANTIATE_TEST_SUITE_P(
    FullScreenAds, PausedGame,
    testing::Values(
        PausedCase{"mediation_interstitial", R"({"appopenad": false, "isappopenClose": false})", 3,
                   [](Ads_Manager& m) { m.ShowInterstitial(); }},
        PausedCase{"mediation_rewarded", R"({"appopenad": false})", 3,
                   [](Ads_Manager& m) { m.ShowRewardedVideo(Ads_Manager::RewardUserDelegate()); }},
        PausedCase{"mediation_app_open", R"({"admobappopenadd": false})", 7, [](Ads_Manager& m) { m.ShowAppOpen(); }},
        PausedCase{"second_network_app_open", R"({"doubleAppopen": false})", 8,
                   [](Ads_Manager& m) { m.ShowAdmobAppOpenAd(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
