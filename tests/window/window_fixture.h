#pragma once
// A world drawn in a real window (under Xvfb in the test run), stepped with the fixed frame step,
// with every frame kept so tests can look at its pixels and send it mouse and key events.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/window/front_end.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/ui.h"

extern char** environ;

namespace test_support {

using Rgb = std::array<int, 3>;

struct WindowWorld {
  engine::World world;
  std::unique_ptr<app::window::FrontEnd> front;

  WindowWorld() {
    world.add_scene("Test", [](engine::World&) {});
    world.load_scene_now(0);
  }
  ~WindowWorld() { front.reset(); }

  /// Opens a window of `width` x `height`; false (and the test is skipped) without a display.
  bool open(int width = 480, int height = 270, std::string gl = {}, std::string fonts = {}) {
    if (!app::window::display_available()) return false;
    app::window::WindowOptions o;
    o.width = width;
    o.height = height;
    o.gl = std::move(gl);
    o.font_folder = std::move(fonts);
    o.sound = false;
    front = std::make_unique<app::window::FrontEnd>(world, o);
    std::string error;
    bool ok = front->open(error);
    EXPECT_TRUE(ok) << error;
    if (ok) front->set_keep_frames(true);
    return ok;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) front->frame(1.0f / 60.0f);
  }
  int width() const { return front->width(); }
  int height() const { return front->height(); }
  /// The last frame's pixel at (x, y) in screen pixels, y up as the UI lays out.
  Rgb pixel(float x, float y) const {
    const auto& f = front->last_frame();
    int px = std::clamp(int(x), 0, width() - 1), py = std::clamp(height() - 1 - int(y), 0, height() - 1);
    std::size_t i = (std::size_t(py) * std::size_t(width()) + std::size_t(px)) * 3;
    return {f[i], f[i + 1], f[i + 2]};
  }

  void mouse(Uint32 type, glm::vec2 p) {
    SDL_Event e{};
    float ppp = front->pixels_per_point();
    int x = int(p.x / ppp), y = int((float(height()) - p.y) / ppp);
    if (type == SDL_MOUSEMOTION) {
      e.type = SDL_MOUSEMOTION;
      e.motion.windowID = front->window_id();
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.type = type;
      e.button.windowID = front->window_id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  /// A press and release at `p` (pixels, y up) arriving between the same two frames.
  void click(glm::vec2 p) {
    mouse(SDL_MOUSEMOTION, p);
    mouse(SDL_MOUSEBUTTONDOWN, p);
    mouse(SDL_MOUSEBUTTONUP, p);
  }
  void key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = front->window_id();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&e);
  }

  /// A canvas in screen pixels (no reference resolution).
  engine::Object& canvas(const std::string& name = "Canvas") {
    engine::Object& o = world.create_object(name);
    o.add_component<engine::Canvas>();
    return o;
  }
  engine::Image& panel(engine::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                       engine::Color c) {
    engine::Object& o = world.create_object(name, &parent);
    o.add_component<engine::RectLayout>().place(anchor, pos, size);
    auto& img = o.add_component<engine::Image>();
    img.set_color(c);
    return img;
  }
  engine::Image& fill(engine::Object& parent, engine::Color c) {
    engine::Object& o = world.create_object("Fill", &parent);
    o.add_component<engine::RectLayout>().stretch();
    auto& img = o.add_component<engine::Image>();
    img.set_color(c);
    return img;
  }
};

inline bool near(const Rgb& a, const Rgb& b, int tolerance = 6) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(a[std::size_t(i)] - b[std::size_t(i)]) > tolerance) return false;
  return true;
}

inline std::string show(const Rgb& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) + ")";
}

/// A window on the given GL kind with a main camera at the origin looking along +z and a sun
/// shining along +z (onto the faces that look at the camera).
class LitSceneTest : public ::testing::TestWithParam<const char*> {
 protected:
  WindowWorld w;
  engine::Camera* camera = nullptr;
  engine::Light* sun = nullptr;

  bool start() {
    if (!w.open(480, 270, GetParam())) return false;
    engine::Object& cam = w.world.create_object("Camera");
    cam.set_tag(std::string(engine::Camera::main_tag));
    camera = &cam.add_component<engine::Camera>();
    engine::Object& light = w.world.create_object("Sun");
    sun = &light.add_component<engine::Light>();
    return true;
  }
};

/// Runs a program (the game itself) to its end with this environment; its exit code, or -1.
inline int run_program(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace test_support

/// Skips a LitSceneTest without a display, else opens its window and scene.
#define START_LIT_SCENE_OR_SKIP()                                        \
  do {                                                                   \
    if (!app::window::display_available()) GTEST_SKIP() << "no display"; \
    ASSERT_TRUE(start());                                                \
  } while (0)

#define OPEN_WINDOW_OR_SKIP(w, ...)                                        \
  do {                                                                     \
    if (!app::window::display_available()) GTEST_SKIP() << "no display";   \
    ASSERT_TRUE((w).open(__VA_ARGS__));                                    \
  } while (0)
