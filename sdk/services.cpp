/*
 * Builds the ad, consent, configuration, analytics and attribution services of one run around a
 * shared dispatcher and presenter, and drives them from a single per-frame pump. The constructor
 * publishes the finished object through a global pointer, which services() hands out and the
 * destructor withdraws. Settings are copied in, so name_files_after_store has to adjust the file
 * names before construction. set_fill passes a scenario's choice to both ad networks while the run
 * goes on.
 */
#include "sdk/services.h"

#include <system_error>

#include "engine/log.h"

namespace sdk {

namespace {

// An empty name stays empty instead of turning into the folder's own path.
std::filesystem::path in_folder(const std::filesystem::path& folder, const std::string& file) {
  if (file.empty()) return {};
  std::filesystem::path p(file);
  return p.is_absolute() || folder.empty() ? p : folder / p;
}

}  // namespace

namespace {
Services* g_services = nullptr;

constexpr const char* default_store_name = "prefs.db";

void prefix_file_name(std::string& file, const std::string& prefix) {
  if (file.empty()) return;
  std::filesystem::path p(file);
  // Only the last component changes: "logs/a.jsonl" with the prefix "p." becomes "logs/p.a.jsonl".
  if (p.is_absolute() || !p.has_filename()) return;
  p.replace_filename(prefix + p.filename().string());
  file = p.string();
}
}  // namespace

void name_files_after_store(Settings& settings, const std::filesystem::path& store_path) {
  if (store_path.filename() == default_store_name || !store_path.has_stem()) return;
  const std::string prefix = store_path.stem().string() + ".";
  // The name is filled in first because prefix_file_name leaves an empty one alone.
  if (settings.remote_config.cache_file.empty()) settings.remote_config.cache_file = "remote_config_cache.json";
  prefix_file_name(settings.remote_config.cache_file, prefix);
  prefix_file_name(settings.analytics_file, prefix);
  prefix_file_name(settings.attribution_file, prefix);
}

Services* services() { return g_services; }

Services::Services(const Settings& settings, const std::filesystem::path& data_folder,
                   std::function<double()> game_clock, std::function<double()> real_clock)
    : settings_(settings) {
  // Has to happen before game_clock is moved into the dispatcher below.
  if (!real_clock) real_clock = game_clock;
  if (!data_folder.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(data_folder, ec);
    if (ec) engine::log_error("sdk: can't create the data folder " + data_folder.string() + ": " + ec.message());
  }
  dispatcher_ = std::make_unique<Dispatcher>(settings_.mode, std::move(game_clock), settings_.worker_threads);
  presenter_ = std::make_unique<Presenter>(*dispatcher_, std::move(real_clock));
  mediation_ = std::make_unique<Mediation>(settings_.mediation, *dispatcher_, *presenter_);
  ad_network_ = std::make_unique<AdNetwork>(settings_.second_network, *dispatcher_, *presenter_);
  consent_ = std::make_unique<Consent>(settings_.consent, *dispatcher_, *presenter_);
  remote_config_ = std::make_unique<RemoteConfig>(settings_.remote_config, data_folder, *dispatcher_);
  analytics_ = std::make_unique<Analytics>(in_folder(data_folder, settings_.analytics_file));
  attribution_ = std::make_unique<Attribution>(in_folder(data_folder, settings_.attribution_file));
  // Set last, once every service exists; with several instances alive the newest one is current.
  g_services = this;
}

Services::~Services() {
  // Workers stop before anything they could deliver to goes away; queued deliveries are dropped.
  dispatcher_->stop();
  // An older instance going away must not clear the pointer of a newer one.
  if (g_services == this) g_services = nullptr;
}

void Services::pump() {
  dispatcher_->pump();
  presenter_->pump();
}

bool Services::set_fill(std::string_view format, bool fill) {
  std::vector<AdFormat> formats;
  if (format == "all") {
    formats = {AdFormat::banner, AdFormat::mrec, AdFormat::interstitial, AdFormat::rewarded, AdFormat::app_open};
  } else if (auto f = parse_ad_format(format)) {
    formats = {*f};
  } else {
    return false;
  }
  for (AdFormat f : formats) {
    // Either network may lack a format (the second one has no medium rectangle or rewarded ads).
    mediation_->set_fill(f, fill);
    ad_network_->set_fill(f, fill);
  }
  return true;
}

}  // namespace sdk
