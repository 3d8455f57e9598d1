#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

/// Where the game shows: a window when there is a display, unless told.
enum class Display { automatic, window, headless };

struct Options {
  std::string prefs_path;  ///< empty: the per-user data folder
  bool fresh = false;      ///< start from an empty store
  std::string scenario;
  std::string scene;
  std::optional<double> seconds;
  std::uint64_t seed = 1;
  std::string log_file;
  std::string tap_log;  ///< with a scenario: the bindings its taps reached, written when it ends
  std::string settings;
  bool verbose = false;
  bool help = false;
  Display display = Display::automatic;
  std::string screenshot;  ///< PNG of the last frame, written when the run ends
  bool fps = false;        ///< the frame-time overlay in every scene
  int frame_rate = 60;     ///< headless frames per second (the physics step stays fixed)
  int window_width = 1280;
  int window_height = 720;
};

/// Parses the command line; returns an error text, or nothing when it is fine.
std::optional<std::string> parse_options(int argc, char** argv, Options& out);
std::string usage();
/// Where the store lives when no path is given: $XDG_DATA_HOME/citydrive or ~/.local/share/citydrive.
std::string default_data_folder();

}  // namespace app
