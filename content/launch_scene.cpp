#include "content/launch_scene.h"

#include "engine/engine.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "sdk/services.h"

namespace content {
namespace {

// Goes on to the main menu after a moment, until the launch screens take over.
class GoOnToNextScene : public engine::Behaviour<GoOnToNextScene> {
 public:
  void start() override {
    invoke("LoadNext", 0.5, [] { engine::world().load_scene(1); });
  }
};

}  // namespace

// The advertising object: the manager and its remote switches, for the whole run.
Ads_Manager& add_advertising_object(engine::World& w) {
  engine::Object& ads = w.create_object("Ads_Manager");
  auto& switches = ads.add_component<RemoteConfigurationSetting>();
  auto& manager = ads.add_component<Ads_Manager>();
  manager.remoteSetting = engine::Ref<RemoteConfigurationSetting>(switches);
  manager.isShowBanner = true;
  manager.isDoubleBannerBanner = false;
  manager.isAdmobBanner = false;
  manager.isAdmobAppOpen = false;  // the remote switch "admobappopenadd" turns it on
  manager._AdmobBannerPos = BannerPos::Bottom;
  manager._AdmobBannerSize = BannerSize::Small;
  // Identifiers are settings; the manager's own values stand when the run has none.
  if (sdk::Services* services = sdk::services()) {
    const sdk::Settings& s = services->settings();
    auto set = [](std::string& field, const std::string& value) {
      if (!value.empty()) field = value;
    };
    set(manager.MaxSdkKey, s.mediation.sdk_key);
    set(manager.LovinBanner, s.mediation.unit_id("banner"));
    set(manager.LovinBanner2, s.mediation.unit_id("banner2"));
    set(manager.LovinMRec, s.mediation.unit_id("mrec"));
    set(manager.LovinInterstitial, s.mediation.unit_id("interstitial"));
    set(manager.LovinRewarded, s.mediation.unit_id("rewarded"));
    set(manager.LovinAppOpen, s.mediation.unit_id("appopen"));
    manager.ADMOB_ID.ADMOB_APP_ID = s.second_network.app_id;
    manager.ADMOB_ID.ADMOB_BANNER_AD_ID = s.second_network.unit_id("banner");
    manager.ADMOB_ID.ADMOB_INTERTITIAL_AD_ID = s.second_network.unit_id("interstitial");
    manager.ADMOB_ID.ADMOB_AppOpen_AD_ID = s.second_network.unit_id("appopen");
  }
  return manager;
}

void add_launch_scene(engine::World& world) {
  world.add_scene("Launch", [](engine::World& w) {
    add_advertising_object(w);
    w.create_object("Launch").add_component<GoOnToNextScene>();
  });
}

}  // namespace content
