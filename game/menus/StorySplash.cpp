/*
 * Shows interstitials for the story screen and leaves for scene 2 behind a loading panel. The
 * remote settings are taken from the ad manager's own object, so start must find the manager
 * before it can look for them.
 */
#include "game/menus/StorySplash.h"

#include "engine/tween.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "sdk/services.h"

void StorySplash::register_operations(engine::Operations<StorySplash>& ops) {
  ops.add("AdmobInterstial", &StorySplash::AdmobInterstial);
  ops.add("MaxInterstialAd", &StorySplash::MaxInterstialAd);
  ops.add("NextScene", &StorySplash::NextScene);
  ops.add("LoadingScreen5", &StorySplash::LoadingScreen5);
}

void StorySplash::start() {
  mediation = engine::world().find_object_of_type<Ads_Manager>();
  if (Ads_Manager* m = mediation.try_get()) remote = m->get_component<RemoteConfigurationSetting>();
}

void StorySplash::AdmobInterstial() {
  Ads_Manager* m = mediation.try_get();
  if (!m) return;
  // AdMob goes first if the remote flag is on and an ad is available; otherwise the other network
  // is tried.
  if (remote->admobinterstitial && m->IsInterstitialAdAvailable()) {
    m->ShowAdmobInterstitial();
    return;
  }
  sdk::Services* services = sdk::services();
  // Without the services or a ready ad, nothing is shown.
  if (services && services->mediation().is_interstitial_ready(m->LovinInterstitial)) m->ShowInterstitial();
}

void StorySplash::MaxInterstialAd() {
  if (Ads_Manager* m = mediation.try_get()) m->ShowInterstitial();
}

void StorySplash::NextScene() {
  loadingPanel->set_active(true);
  LoadingScreen5();
}

void StorySplash::LoadingScreen5() {
  // Captures nothing, so it can still run after this object is gone.
  loadingPanel->set_active(true);
  // The engine's delayed call, not the screen's: it ignores the time scale and outlives the screen.
  engine::tween::delayed_call(5, [] { engine::world().load_scene(2); }, true);
}
