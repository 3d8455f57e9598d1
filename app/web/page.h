#pragma once
// What the page's URL asked for, read once by main before the game starts.
#include <string>

namespace app::web {

struct PageRequest {
  std::string scenario_url;  ///< ?scenario=URL: fetched by pre.js into `scenario_file`
  bool fresh = false;        ///< &fresh=1
  int bench_frames = 0;      ///< ?bench=FRAMES
  bool verbose = false;      ///< &verbose=1
  std::string scene;         ///< &scene=NAME-OR-INDEX: start there, as --scene does
  bool settings = false;     ///< &settings=URL: fetched by pre.js into `settings_file`
};

/// Where pre.js put the fetched scenario and settings.
inline constexpr const char* scenario_file = "/tmp/page.scenario";
inline constexpr const char* settings_file = "/tmp/page-settings.json";

PageRequest read_page_request();
/// The page's viewport in CSS pixels.
void viewport_size(int& width, int& height);
/// Shows a message over the page (a store that can't be opened, a missing WebGL 2).
void show_page_error(const std::string& text);

/// Frames of the drive that ?bench times; 0 for none.
void set_bench_frames(int frames);

}  // namespace app::web
