#pragma once
// The one settings file of the services: identifiers, links and how each stand-in behaves.
// The defaults live in config/settings.json; a file given with --settings is laid over them.
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/behaviour.h"

namespace sdk {

/// Deterministic: results arrive on the game clock, no threads (tests and scenarios).
/// Threaded: results come from worker threads after real-time latencies.
enum class Mode { deterministic, threaded };

/// One ad unit of a network: its identifier, format and behaviour (its format's, with the
/// unit's own overrides on top).
struct UnitSettings {
  std::string id;
  AdFormat format = AdFormat::banner;
  nlohmann::ordered_json overrides = nlohmann::ordered_json::object();
  AdBehaviour behaviour;
};

struct NetworkSettings {
  double init_latency = 0;
  std::vector<std::pair<AdFormat, AdBehaviour>> formats;
  std::vector<std::pair<std::string, UnitSettings>> units;  ///< by role ("banner2"), in file order

  /// The identifier of the unit with that role; empty when there is none.
  const std::string& unit_id(std::string_view role) const;
  /// The behaviour of a unit by its identifier, or of its format when the unit is not listed.
  const AdBehaviour& behaviour_for(std::string_view unit_id, AdFormat format) const;
  const AdBehaviour& format_behaviour(AdFormat format) const;
  /// Sets fill for the format and every unit of it.
  void set_fill(AdFormat format, bool fill);
};

struct MediationSettings : NetworkSettings {
  std::string sdk_key;
};

enum class AdapterState { not_ready, ready };
struct AdapterStatus {
  AdapterState state = AdapterState::not_ready;
  std::string description;
};

struct AdNetworkSettings : NetworkSettings {
  std::string app_id;
  std::vector<std::pair<std::string, AdapterStatus>> adapters;  ///< class name → status, in order
};

/// Consent status as the consent SDK reports it.
enum class ConsentStatus : int { unknown = 0, not_required = 1, required = 2, obtained = 3 };
std::string_view to_string(ConsentStatus status);

struct ConsentSettings {
  std::string test_device_id;  ///< hashed id of the test device the game sends with its request
  double latency = 0;
  ConsentStatus initial_status = ConsentStatus::unknown;
  bool form_available = true;
  ConsentStatus status_after_update = ConsentStatus::unknown;
  std::vector<ConsentStatus> status_after_form;  ///< after the 1st, 2nd, ... dismissal; the last repeats
  std::string update_error, load_error, show_error;  ///< non-empty: that step fails with this message
  double form_seconds = 0;
  bool takes_focus = true;
  bool returns_focus = true;
};

/// Where fetched values come from: the source document, the cache of the last good fetch, or
/// nothing (the getters' defaults).
enum class OriginMode { remote, cached, defaults };

struct RemoteConfigSettings {
  std::string source;      ///< a file path or http://127.0.0.1:PORT/... (localhost also allowed)
  OriginMode origin = OriginMode::remote;
  std::string cache_file;  ///< in the data folder
  double latency = 0;      ///< fetch
  double core_latency = 0; ///< starting the cloud-services core
  std::string core_error;  ///< non-empty: starting the core fails with this message
  double timeout = 2;      ///< seconds for an http fetch
};

/// The most worker threads the services may start.
inline constexpr int max_worker_threads = 64;

struct Settings {
  Mode mode = Mode::deterministic;
  int worker_threads = 2;  ///< 1 to max_worker_threads
  MediationSettings mediation;
  AdNetworkSettings second_network;
  ConsentSettings consent;
  RemoteConfigSettings remote_config;
  std::string analytics_file;    ///< in the data folder
  std::string attribution_file;  ///< in the data folder
  std::vector<std::pair<std::string, std::string>> links;  ///< name → address, in file order
  /// The whole document, so sections owned by other modules can be read from it.
  nlohmann::ordered_json document = nlohmann::ordered_json::object();

  /// The address of a link; empty when there is none.
  const std::string& link(std::string_view name) const;
  /// A top-level section of the document; null when absent.
  const nlohmann::ordered_json& section(std::string_view name) const;
};

struct LoadedSettings {
  Settings settings;  ///< the file laid over the base; the base untouched when the file failed
  std::string error;  ///< empty when the file loaded
  std::vector<std::string> warnings;  ///< keys of our sections that nothing reads (likely typos)
  bool ok() const { return error.empty(); }
};

/// Reads a settings file over `base`: keys the file leaves out keep the base's values. A missing,
/// malformed or mistyped file logs one error line and returns the base with the error.
LoadedSettings load_settings(const std::filesystem::path& path, const Settings& base = {});
/// The same from text; relative file paths in it are taken from `base_dir`. Logs nothing.
/// Unknown keys in the services' own sections are warnings; other top-level sections are kept
/// for their owners in `Settings::document`.
LoadedSettings parse_settings(std::string_view text, const Settings& base = {},
                              const std::filesystem::path& base_dir = {});
/// config/settings.json of the source tree: the defaults.
std::filesystem::path default_settings_path();

}  // namespace sdk
