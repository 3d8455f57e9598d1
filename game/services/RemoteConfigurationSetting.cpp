/*
 * Runs a chain of callbacks that ends with the remote switches copied into this component's fields
 * and the ad loads started. start brings up the configuration core, AfterCoreStarted subscribes
 * and asks for the fetch, and OnRemoteConfigFetched copies the values. Both callbacks hold a Ref
 * and check it first, so one that arrives after the component is gone does nothing.
 */
#include "game/services/RemoteConfigurationSetting.h"

#include "game/services/Ads_Manager.h"
#include "sdk/services.h"

void RemoteConfigurationSetting::start() {
  instance = engine::Ref<RemoteConfigurationSetting>(this);
  sdk::Services* services = sdk::services();
  if (!services) return;
  engine::Ref<RemoteConfigurationSetting> self(this);
  // The fetch follows whether or not the core came up.
  services->remote_config().initialize_core([self](const std::optional<std::string>& error) {
    if (RemoteConfigurationSetting* s = self.try_get())
      s->world().run_guarded(*s, "start", [&] { s->AfterCoreStarted(error); });
  });
}

void RemoteConfigurationSetting::AfterCoreStarted(const std::optional<std::string>& error) {
  if (error) engine::log_error("Cloud services failed to start: " + *error);
  else engine::log_info("Cloud services started");
  sdk::Services* services = sdk::services();
  if (!services) return;
  engine::Ref<RemoteConfigurationSetting> self(this);
  // Subscribed before fetch is called, so a completion can't arrive while there is no handler for
  // it.
  subscription_ = services->remote_config().on_fetch_completed.subscribe([self](const sdk::FetchResponse& response) {
    if (RemoteConfigurationSetting* s = self.try_get())
      s->world().run_guarded(*s, "OnRemoteConfigFetched", [&] { s->OnRemoteConfigFetched(response); });
  });
  // Remembers which services object the subscription number belongs to; on_destroy compares it
  // with the current one before using it.
  subscribed_to_ = services;
  services->remote_config().fetch(sdk::UserAttributes{}, sdk::AppAttributes{});
}

void RemoteConfigurationSetting::on_destroy() {
  // The services may already be gone when the world is torn down after them.
  if (subscribed_to_ && sdk::services() == subscribed_to_)
    subscribed_to_->remote_config().on_fetch_completed.unsubscribe(subscription_);
  subscribed_to_ = nullptr;
}

// The response only picks the log line; the values come from app_config. An origin other than 0, 1
// or 2 logs nothing and the copy still goes ahead.
void RemoteConfigurationSetting::OnRemoteConfigFetched(const sdk::FetchResponse& response) {
  switch (static_cast<int>(response.origin)) {
    case 2: engine::log_info("Using remote configuration values."); break;
    case 1: engine::log_info("Using cached configuration values."); break;
    case 0: engine::log_info("Using default configuration values."); break;
    default: break;
  }
  sdk::Services* services = sdk::services();
  if (!services) return;
  const sdk::RuntimeConfig& config = services->remote_config().app_config();
  // The second argument is the fallback for a key the configuration lacks, so a missing key
  // replaces the scene's value too: without "adaptiveBanner" that field becomes false.
  adInitialization = config.get_bool("adInitialization", true);
  bannerad = config.get_bool("bannerad", true);
  bannerad2 = config.get_bool("bannerad2", true);
  mediumbanner = config.get_bool("mediumbanner", true);
  adaptiveBanner = config.get_bool("adaptiveBanner", false);
  appopenad = config.get_bool("appopenad", true);
  admobappopenadd = config.get_bool("admobappopenadd", true);
  doubleAppopen = config.get_bool("doubleAppopen", true);
  interstitialad = config.get_bool("interstitialad", true);
  admobinterstitial = config.get_bool("admobinterstitial", true);
  isappopenClose = config.get_bool("isappopenClose", true);
  interstialThird = config.get_bool("interstialThird", false);
  ingameadTime = config.get_float("ingameadTime", 50.0f);

  // The app-open choice goes first: the load decides by it which network's app-open ad to ask for.
  if (Ads_Manager* manager = get_component<Ads_Manager>().try_get()) {
    if (admobappopenadd) manager->isAdmobAppOpen = true;
    // A false switch skips just this call; the fields above are already updated by then.
    if (adInitialization) manager->LoadAllAds();
  }
  engine::log_info("Fetched value for 'someKey': " + engine::shown_value(config.get_string("someKey", "defaultValue")));
}
