/*
 * Turns the command line into an Options value and supplies the help text and the default store
 * folder. The parser walks the arguments once, left to right, writing each checked value straight
 * into the caller's Options, and stops at the first problem with a text that main prints above the
 * usage. Fields no option touches keep the defaults they came with. The parser opens no file and
 * leaves an omitted store path empty; run() later fills it in from the default folder.
 */
#include "app/options.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/world.h"

namespace app {

// Adjacent literals join before any + applies, so the text is three pieces around the folder,
// which is looked up on each call and shows the path for the current environment.
std::string usage() {
  return "usage: citydrive [options]\n"
         "  --prefs PATH           the key-value store file (default: " + default_data_folder() + "/prefs.db)\n"
         "  --fresh                start from an empty store (every key in the store at --prefs is deleted)\n"
         "  --scenario FILE        play a scenario file and exit non-zero when a step fails\n"
         "  --scene NAME-OR-INDEX  start in this scene instead of build index 0\n"
         "  --seconds N            run N seconds of game frames, then exit\n"
         "  --seed N               seed of the random source (default 1)\n"
         "  --log FILE             append every log line to FILE\n"
         "  --tap-log FILE         with --scenario: write each binding its taps reached to FILE, one a line\n"
         "  --settings PATH        services settings file (default: config/settings.json)\n"
         "  --verbose              print info log lines too\n"
         "  --window               play in a window (the default when $DISPLAY or $WAYLAND_DISPLAY is set)\n"
         "  --headless             run without a window\n"
         "  --size WxH             the window's size in points (default 1280x720)\n"
         "  --screenshot FILE      write the last frame as a PNG when the run ends (with --seconds N)\n"
         "  --fps                  show the frame time and frame rate at the top left, in every scene\n"
         "  --frame-rate N         headless frames per second, 10 to 1000 (default 60); the physics step stays fixed\n"
         "  --help                 this text\n";
}

// Only builds the path; run() creates the folder. A variable set to an empty text counts as unset,
// so XDG_DATA_HOME="" falls through to HOME, and with neither the store lands in the working
// directory.
std::string default_data_folder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/citydrive";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/citydrive";
  return ".";
}

// A repeated option overwrites its earlier value. --help only sets a flag, so a bad option after
// it still ends in an error.
std::optional<std::string> parse_options(int argc, char** argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    // An empty value never means "the default": `--prefs ""` from an unset variable must not
    // quietly pick (and with --fresh empty) the player's own store.
    auto value = [&](std::string& into) -> std::optional<std::string> {
      if (i + 1 >= argc) return std::string(a) + " needs a value";
      // Moving i on here keeps the loop from reading the value as an option; a value that itself
      // starts with dashes is accepted as it is.
      into = argv[++i];
      if (into.empty()) return std::string(a) + " needs a value, not an empty text";
      return std::nullopt;
    };
    std::string v;
    if (a == "--help" || a == "-h") out.help = true;
    else if (a == "--fresh") out.fresh = true;
    else if (a == "--verbose") out.verbose = true;
    else if (a == "--fps") out.fps = true;
    else if (a == "--window") out.display = Display::window;
    else if (a == "--headless") out.display = Display::headless;
    else if (a == "--screenshot") { if (auto e = value(out.screenshot)) return e; }
    else if (a == "--size") {
      if (auto e = value(v)) return e;
      int w = 0, h = 0;
      char tail = 0;
      // The %c catches leftovers: "1280x720" converts two items and passes, "1280x720p" converts
      // three and "1280" just one, so both fail.
      if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 16384 || h > 16384)
        return "--size needs a width and height like 1280x720, not \"" + v + "\"";
      out.window_width = w;
      out.window_height = h;
    }
    else if (a == "--prefs") { if (auto e = value(out.prefs_path)) return e; }
    else if (a == "--scenario") { if (auto e = value(out.scenario)) return e; }
    else if (a == "--scene") { if (auto e = value(out.scene)) return e; }
    else if (a == "--log") { if (auto e = value(out.log_file)) return e; }
    else if (a == "--tap-log") { if (auto e = value(out.tap_log)) return e; }
    else if (a == "--settings") { if (auto e = value(out.settings)) return e; }
    else if (a == "--seconds") {
      if (auto e = value(v)) return e;
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      // !(s >= 0) also catches nan; inf and huge counts would run (next to) forever.
      if (!end || *end || !(s >= 0) || !std::isfinite(s))
        return "--seconds needs a number of seconds, not \"" + v + "\"";
      if (s > engine::World::max_run_seconds)
        return "--seconds can't be more than " + std::to_string(int(engine::World::max_run_seconds)) + ", not \"" + v +
               "\"";
      // Zero still sets the optional, which differs from leaving it out: without it, a headless
      // run goes on until the game asks to quit.
      out.seconds = s;
    } else if (a == "--frame-rate") {
      if (auto e = value(v)) return e;
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // The range is checked while n is still a long, so the narrowing below can't change it.
      // "60.5" fails because parsing stops at the dot. The lower bound also keeps run()'s 1 /
      // frame_rate step finite.
      if (!end || *end || n < 10 || n > 1000) return "--frame-rate needs a whole number from 10 to 1000, not \"" + v + "\"";
      out.frame_rate = int(n);
    } else if (a == "--seed") {
      if (auto e = value(v)) return e;
      char* end = nullptr;
      unsigned long long s = std::strtoull(v.c_str(), &end, 10);
      if (!end || *end || v.empty()) return "--seed needs a whole number, not \"" + v + "\"";
      out.seed = s;
    } else {
      return "unknown option " + std::string(a);
    }
  }
  return std::nullopt;
}

}  // namespace app
