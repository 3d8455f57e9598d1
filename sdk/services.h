#pragma once
// All the stand-in services of one run, built from the settings, with the one pump the app calls
// each frame. Wiring, for the app:
//   auto defaults = sdk::load_settings(sdk::default_settings_path());
//   auto loaded = path.empty() ? defaults : sdk::load_settings(path, defaults.settings);
//   sdk::Services services(loaded.settings, data_folder,
//                          [&] { return engine::time().now; }, [&] { return engine::time().realtime; });
//   services.presenter().on_focus_changed = [&](bool focused) { /* engine focus callbacks */ };
//   plug std::make_unique<sdk::ServicesModule>(services) into the world (it pumps in late_frame)
#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/module.h"
#include "sdk/ad_network.h"
#include "sdk/analytics.h"
#include "sdk/consent.h"
#include "sdk/dispatcher.h"
#include "sdk/mediation.h"
#include "sdk/presenter.h"
#include "sdk/remote_config.h"
#include "sdk/settings.h"
#include "sdk/test_ads.h"

namespace sdk {

class Services {
 public:
  /// `game_clock`: scaled game seconds; result latencies run on it (in deterministic mode).
  /// `real_clock`: unscaled seconds for the presenter, so an ad plays on while the game is paused;
  /// the game clock when none is given. `data_folder` holds the analytics and attribution files
  /// and the remote-configuration cache; it is created when missing.
  Services(const Settings& settings, const std::filesystem::path& data_folder, std::function<double()> game_clock,
           std::function<double()> real_clock = {});
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Mediation& mediation() { return *mediation_; }
  AdNetwork& ad_network() { return *ad_network_; }
  Consent& consent() { return *consent_; }
  RemoteConfig& remote_config() { return *remote_config_; }
  Analytics& analytics() { return *analytics_; }
  Attribution& attribution() { return *attribution_; }
  Presenter& presenter() { return *presenter_; }
  Dispatcher& dispatcher() { return *dispatcher_; }
  const Settings& settings() const { return settings_; }

  /// Once per frame on the main thread: results that are due go out (to arrive at the next frame
  /// start) and a full-screen ad whose time is up closes.
  void pump();

  /// The scenario step `ads FORMAT fill|nofill`: later loads of the format on both networks fill
  /// or fail. FORMAT is banner, mrec, interstitial, rewarded, appopen or all; false for another.
  bool set_fill(std::string_view format, bool fill);

 private:
  Settings settings_;
  // The dispatcher goes first and is stopped first: no worker outlives the services it serves.
  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<Presenter> presenter_;
  std::unique_ptr<Mediation> mediation_;
  std::unique_ptr<AdNetwork> ad_network_;
  std::unique_ptr<Consent> consent_;
  std::unique_ptr<RemoteConfig> remote_config_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Attribution> attribution_;
};

/// Names the services' own files (the remote-configuration cache, the analytics and attribution
/// records) after the store file, so two stores kept in one folder don't share them: for "p.db"
/// they become "p.remote_config_cache.json", "p.analytics.jsonl" and "p.attribution.jsonl". The
/// default store, "prefs.db", keeps the plain names that earlier runs wrote, so its files stay
/// found. Absolute paths in the settings are the settings' own choice and stay as they are.
void name_files_after_store(Settings& settings, const std::filesystem::path& store_path);

/// The services of the running game, as the game's code reaches a platform SDK; nullptr when the
/// run has none (tests that build their own).
Services* services();

/// Plugs the services into the frame: pumps them after every late_update.
class ServicesModule : public engine::Module {
 public:
  /// Also puts the test ads over the game for the pointer routing (see test_ads.h).
  explicit ServicesModule(Services& services) : services_(services) { cover_with_test_ads(); }
  void late_frame(engine::World&, float, float) override { services_.pump(); }

 private:
  Services& services_;
};

}  // namespace sdk
