#pragma once
// Application services: links, quitting, network reachability, the cache folder, the screen, sleep,
// frame rate, system memory and focus. Headless runs take every device value from a setting.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/module.h"

namespace engine {

enum class NetworkReachability : std::uint8_t { not_reachable, via_carrier, via_local_network };
std::string_view to_string(NetworkReachability r);

enum class ScreenOrientation : std::uint8_t { portrait, portrait_upside_down, landscape_left, landscape_right, auto_rotation };
std::string_view to_string(ScreenOrientation o);

/// Screen sleep time-out values besides a number of seconds.
namespace sleep_timeout {
inline constexpr int never_sleep = -1;
inline constexpr int system_setting = -2;
}  // namespace sleep_timeout

class Application : public Module {
 public:
  // ---- links ----
  /// Logs the link; hands an http or https link to the front end's opener (never a shell) and
  /// refuses anything else with a warning line. Returns whether it was handed on.
  bool open_url(std::string_view url);
  /// The front end's opener (a window front end passes the link to the desktop as one argument).
  void set_url_opener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
  /// Links handed on so far, oldest first.
  const std::vector<std::string>& opened_urls() const { return opened_; }
  /// Whether open_url would hand this link on.
  static bool url_allowed(std::string_view url);

  // ---- the run ----
  /// Ends the run after this frame.
  void quit();
  /// Delivers focus changes to the components, as the device does.
  void set_focus(bool focused);
  bool focused() const;

  // ---- network ----
  NetworkReachability reachability() const { return reachability_; }
  void set_reachability(NetworkReachability r) { reachability_ = r; }
  /// Reachable by carrier data or by a local network.
  bool online() const { return reachability_ != NetworkReachability::not_reachable; }

  // ---- files ----
  /// A folder for files the device may clear; created on first use.
  std::string temporary_cache_path();
  void set_temporary_cache_path(std::string path) { cache_path_ = std::move(path); }

  // ---- screen ----
  int screen_width() const { return width_; }
  int screen_height() const { return height_; }
  /// Set by the front end (or a test); sizes below 1 pixel are refused.
  void set_screen_size(int width, int height);
  ScreenOrientation orientation() const { return orientation_; }
  void set_orientation(ScreenOrientation o) { orientation_ = o; }
  /// Seconds of inactivity before the screen sleeps, or sleep_timeout::never_sleep / system_setting.
  int sleep_timeout() const { return sleep_timeout_; }
  void set_sleep_timeout(int value) { sleep_timeout_ = value; }
  /// Frames per second the front end aims at (the world's time keeps it).
  int target_frame_rate() const;
  void set_target_frame_rate(int fps);

  // ---- device ----
  /// Memory of the device in megabytes: the setting when there is one, else MemTotal of /proc/meminfo
  /// (0 when that can't be read).
  int system_memory_mb() const;
  void set_system_memory_mb(std::optional<int> mb) { memory_override_ = mb; }
  /// MemTotal of a meminfo text in megabytes; nullopt when it has none.
  static std::optional<int> parse_meminfo_mb(std::string_view meminfo);

 private:
  std::function<void(const std::string&)> opener_;
  std::vector<std::string> opened_;
  NetworkReachability reachability_ = NetworkReachability::via_local_network;
  std::string cache_path_;
  int width_ = 1920;
  int height_ = 1080;
  ScreenOrientation orientation_ = ScreenOrientation::landscape_left;
  int sleep_timeout_ = sleep_timeout::system_setting;
  std::optional<int> memory_override_;
};

/// The running world's application services (added on first use).
Application& app();

}  // namespace engine
