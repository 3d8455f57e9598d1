#pragma once
// The game in a window: SDL2 and OpenGL (3.3 core on a desktop, ES 3.0 where that is what there is)
// over the same frame loop as the headless runs, stepped by real time at the target frame rate.
// A frame: SDL's events into the engine's pointer and key events (input_map), world.step_frame,
// then the drawing of the scene, the UI, the joystick and the test ads, and the sound. It also
// reads the frame for screen captures and opens links on the desktop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}
namespace app {
struct Options;
}

namespace app::window {

class SceneRenderer;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  /// End after this much real time (the world's unscaled clock).
  std::optional<double> seconds;
  /// Where the last frame goes as a PNG when the run ends; empty for none.
  std::string screenshot;
  /// "desktop" or "es" to insist on one kind of context; empty tries desktop first, then ES.
  std::string gl;
  std::string url_program = "xdg-open";
  bool sound = true;
  /// Folder of the DejaVu fonts; empty for Debian's.
  std::string font_folder;
};

/// $DISPLAY or $WAYLAND_DISPLAY is set.
bool display_available();

class FrontEnd {
 public:
  FrontEnd(engine::World& world, WindowOptions options);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  /// Opens the window and its context and plugs into the world; false with the reason.
  bool open(std::string& error);
  /// Plays until the window closes, the game quits or the seconds are up, then writes the
  /// screenshot. The exit code.
  int run();
  /// One frame: events, one engine frame of `dt` seconds (the real time since the last frame when
  /// unset, and then held to the target frame rate), drawing and sound. False once the window is
  /// closed or the game has asked to quit.
  bool frame(std::optional<float> dt = std::nullopt);

  /// Keep a copy of every frame drawn (tests look at them).
  void set_keep_frames(bool on);
  /// The frame drawn last, RGB rows from the top; empty unless kept.
  const std::vector<std::uint8_t>& last_frame() const;
  /// Writes the frame drawn last as a PNG; false (with a log line) when it can't.
  bool save_screenshot(const std::string& path) const;

  /// The drawable size in pixels.
  int width() const;
  int height() const;
  /// The context is OpenGL ES.
  bool es() const;
  /// The scene's drawing (its shadow switch and frame counts); nullptr until the window is open.
  SceneRenderer* scene_renderer();
  /// SDL's id of the window, for events sent to it.
  std::uint32_t window_id() const;
  /// Window points to pixels (they differ on dense screens).
  float pixels_per_point() const;

 /// The window's state; also used without a window for the headless screenshot.
  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

/// The options ask for a window, or leave it to the display and there is one.
bool wants_window(const app::Options& options);

/// Runs the game in a window when the options ask for one, or leave it to the display and there is
/// one; the exit code. Nothing when the run is to be headless (also when no window could be opened
/// and none was asked for).
std::optional<int> play_in_window(engine::World& world, const app::Options& options);

/// The world's frame drawn without a display (through EGL, offscreen) as a PNG of the screen's
/// size. Where no GL can be had: false, a message on stderr, and no file.
bool save_headless_screenshot(const std::string& path);

}  // namespace app::window
