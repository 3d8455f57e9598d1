/*
 * Gives the program its links, cache folder, screen size, memory figure, focus and frame rate
 * through one module, which app() fetches from the current world. Link history, cache path, screen
 * size and the memory setting are stored in the module, while quitting, focus and frame rate go
 * straight to World::current() and so act on whichever world is current at the call. A refused
 * link or screen size logs a warning and leaves the stored state as it was.
 */
#include "engine/application.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

std::string_view to_string(NetworkReachability r) {
  switch (r) {
    case NetworkReachability::not_reachable: return "not_reachable";
    case NetworkReachability::via_carrier: return "via_carrier";
    case NetworkReachability::via_local_network: return "via_local_network";
  }
  // Reached only by a value outside the enumerators, such as one cast from a number.
  return "unknown";
}

std::string_view to_string(ScreenOrientation o) {
  switch (o) {
    case ScreenOrientation::portrait: return "portrait";
    case ScreenOrientation::portrait_upside_down: return "portrait_upside_down";
    case ScreenOrientation::landscape_left: return "landscape_left";
    case ScreenOrientation::landscape_right: return "landscape_right";
    case ScreenOrientation::auto_rotation: return "auto_rotation";
  }
  return "unknown";
}

// ---- links --------------------------------------------------------------------------------------

bool Application::url_allowed(std::string_view url) {
  // Only a plain web address: a scheme of http or https, something after "//", and no spaces or
  // control characters that a desktop opener could read as more than one argument.
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  std::string scheme(url.substr(0, colon));
  for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  std::string_view rest = url.substr(colon + 1);
  if (rest.size() < 3 || rest.substr(0, 2) != "//") return false;
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

bool Application::open_url(std::string_view url) {
  std::string link(url);
  if (!url_allowed(url)) {
    log_warning("open URL refused (only http and https links are opened): \"" + link + "\"");
    return false;
  }
  log_info("open URL: " + link);
  // Recorded before the opener runs and even when none is installed, so a headless run still
  // returns true and lists the link.
  opened_.push_back(link);
  if (opener_) opener_(link);
  return true;
}

// ---- the run ------------------------------------------------------------------------------------

void Application::quit() {
  log_info("application quit");
  World::current().quit();
}

void Application::set_focus(bool focused) { World::current().set_focus(focused); }
bool Application::focused() const { return World::current().focused(); }

// ---- files --------------------------------------------------------------------------------------

std::string Application::temporary_cache_path() {
  if (cache_path_.empty()) cache_path_ = (std::filesystem::temp_directory_path() / "citydrive-cache").string();
  std::error_code ec;
  // Runs on every call, so a folder deleted since the last one comes back. A failure is only
  // logged and the path is returned anyway, leaving the caller's own file access to fail.
  std::filesystem::create_directories(cache_path_, ec);
  if (ec) log_warning("can't create the cache folder " + cache_path_ + ": " + ec.message());
  return cache_path_;
}

// ---- screen -------------------------------------------------------------------------------------

void Application::set_screen_size(int width, int height) {
  // Both sides are checked before either is stored, so 0x600 changes nothing. Capture::read_screen
  // takes its texture size from these values.
  if (width < 1 || height < 1) {
    log_warning("screen size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
    return;
  }
  width_ = width;
  height_ = height;
}

int Application::target_frame_rate() const { return World::current().time().target_frame_rate; }
void Application::set_target_frame_rate(int fps) { World::current().time().target_frame_rate = fps; }

// ---- device -------------------------------------------------------------------------------------

std::optional<int> Application::parse_meminfo_mb(std::string_view meminfo) {
  std::istringstream in{std::string(meminfo)};
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("MemTotal:", 0) != 0) continue;
    std::string_view v(line);
    // Nine is the length of "MemTotal:". The blanks after it must go too, since from_chars does
    // not skip leading whitespace.
    v.remove_prefix(9);
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    long long kb = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), kb);
    if (ec != std::errc() || p == v.data() || kb < 0) return std::nullopt;
    // Parsing stopped at the blank before the unit, so "MemTotal: 16384256 kB" gives 16384256 /
    // 1024 = 16000, rounded down.
    return int(kb / 1024);
  }
  return std::nullopt;
}

int Application::system_memory_mb() const {
  // A setting of 0 still counts as set and keeps /proc/meminfo from being read.
  if (memory_override_) return *memory_override_;
  std::ifstream f("/proc/meminfo");
  if (!f) return 0;
  std::stringstream s;
  s << f.rdbuf();
  return parse_meminfo_mb(s.str()).value_or(0);
}

Application& app() { return World::current().module_or_add<Application>(); }

}  // namespace engine
