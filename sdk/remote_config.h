#pragma once
// Stand-in for remote configuration: the cloud-services core, a fetch with attributes, a
// fetch-completed event carrying the origin of the values, and typed getters with defaults.
// Values come from a JSON object document (a file or a loopback http address); the last good
// remote document is kept in the data folder and serves the "cached" origin.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/call_log.h"
#include "sdk/dispatcher.h"
#include "sdk/event.h"
#include "sdk/settings.h"

namespace sdk {

enum class ConfigOrigin : int { default_values = 0, cached = 1, remote = 2 };
std::string_view to_string(ConfigOrigin origin);

struct FetchResponse {
  ConfigOrigin origin = ConfigOrigin::default_values;
};

/// Attribute records sent with a fetch; the game sends both empty.
struct UserAttributes {
  std::map<std::string, std::string> values;
};
struct AppAttributes {
  std::map<std::string, std::string> values;
};

/// The fetched values. A key that is missing, or holds a value of another type, gives the default.
class RuntimeConfig {
 public:
  bool get_bool(const std::string& key, bool fallback = false) const;
  float get_float(const std::string& key, float fallback = 0) const;
  std::string get_string(const std::string& key, const std::string& fallback = {}) const;
  bool has_key(const std::string& key) const;
  ConfigOrigin origin() const { return origin_; }

 private:
  friend class RemoteConfig;
  nlohmann::json values_ = nlohmann::json::object();
  ConfigOrigin origin_ = ConfigOrigin::default_values;
};

class RemoteConfig {
 public:
  RemoteConfig(RemoteConfigSettings settings, std::filesystem::path data_folder, Dispatcher& dispatcher);
  RemoteConfig(const RemoteConfig&) = delete;
  RemoteConfig& operator=(const RemoteConfig&) = delete;

  /// Starts the cloud-services core; `on_done` gets the error message when it fails.
  void initialize_core(std::function<void(std::optional<std::string> error)> on_done);

  /// Reads the document (off the main thread in threaded mode) and raises on_fetch_completed.
  /// A failed read leaves the defaults, logs one error line and still completes.
  void fetch(const UserAttributes& user = {}, const AppAttributes& app = {});
  Event<FetchResponse> on_fetch_completed;

  /// The values of the last completed fetch (empty before one).
  const RuntimeConfig& app_config() const { return config_; }

  // ---- for tests ----
  const CallLog& calls() const { return calls_; }
  std::filesystem::path cache_path() const;

 private:
  RemoteConfigSettings settings_;
  std::filesystem::path data_folder_;
  Dispatcher& dispatcher_;
  Lifetime lifetime_;
  CallLog calls_;
  RuntimeConfig config_;
};

}  // namespace sdk
