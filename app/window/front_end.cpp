/*
 * Opens an SDL window with an OpenGL or OpenGL ES context, steps the world once per frame and
 * draws the scene, the interface and the overlay over each other. One private state object holds
 * the window, the context and the drawers; open() must succeed before frame() or run() is called.
 * A headless run can still get a picture: the same drawing code then works in a context made
 * through EGL, into a framebuffer object. Both ways must release the drawers while their GL
 * context is still current.
 */
#include "app/window/front_end.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <type_traits>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#ifndef __EMSCRIPTEN__
#include <link.h>
#endif

#include "app/options.h"
#include "app/window/audio_out.h"
#include "app/window/fonts.h"
#include "app/window/gl.h"
#include "app/window/input_map.h"
#include "app/window/overlay.h"
#include "app/window/scene_renderer.h"
#include "app/window/textures.h"
#include "app/window/ui_batch.h"
#include "app/window/ui_draw.h"
#include "app/window/url_open.h"
#include "engine/capture.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "engine/packages/minimap.h"
#include "sdk/services.h"

namespace app::window {

// A variable that is set but empty counts as no display.
bool display_available() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

namespace {

// Metres of city from the middle of the minimap to its edge.
constexpr float minimap_half_extent = 60;

/// The frame in the back buffer as RGB rows from the top.
bool read_back_buffer(int width, int height, std::vector<std::uint8_t>& rgb) {
  if (width < 1 || height < 1) return false;
  // Reads four channels because RGBA bytes are the format OpenGL ES guarantees for reading; the
  // alpha is dropped below. Rows of four-byte pixels also need no padding at this alignment.
  std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl::ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL errors stay pending until asked for, so one raised earlier, while drawing, makes the read
  // fail too. The caller's buffer is left as it was in that case.
  if (gl::GetError() != GL_NO_ERROR) return false;
  rgb.resize(std::size_t(width) * std::size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    // GL delivers the bottom row first. In a picture 100 rows high, output row 0 comes from row
    // 99.
    const std::uint8_t* src = rgba.data() + std::size_t(height - 1 - y) * std::size_t(width) * 4;
    std::uint8_t* dst = rgb.data() + std::size_t(y) * std::size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      dst[3 * x] = src[4 * x];
      dst[3 * x + 1] = src[4 * x + 1];
      dst[3 * x + 2] = src[4 * x + 2];
    }
  }
  return true;
}

// Reports failure by a log line and false, not by an exception. Pixels that don't match the given
// size, including an empty buffer, end up there as well.
bool write_png(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  try {
    engine::Texture t(width, height, engine::TextureFormat::rgb24, "Screenshot");
    if (rgb.size() != t.pixels().size()) throw std::runtime_error("no frame was drawn");
    t.pixels() = rgb;
    engine::write_all_bytes(path, t.encode_png());
    return true;
  } catch (const std::exception& e) {
    engine::log_error(std::string("screenshot: ") + e.what());
    return false;
  }
}

#if defined(__SANITIZE_ADDRESS__)
/// Leak reports name the library of each allocation; a GL driver unloaded before the report at exit
/// would show as an unknown module that no suppression can name, so sanitizer builds keep every
/// library loaded so far mapped until the end.
void keep_libraries_loaded() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* out) {
        // The main program is listed with an empty name and is skipped.
        if (info->dlpi_name && *info->dlpi_name) static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
        return 0;
      },
      &names);
  // Loads nothing new: NOLOAD finds the library already in memory and NODELETE marks it to stay.
  // The handles are deliberately not closed.
  for (const std::string& n : names) dlopen(n.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void keep_libraries_loaded() {}
#endif

}  // namespace

// All the state behind FrontEnd. The offscreen path builds one directly, without SDL window or
// context, so the destructor checks what exists before releasing it.
struct FrontEnd::Impl {
  engine::World& world;
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdl_started = false;
  bool es = false;
  bool closed = false;
  bool keep_frames = false;
  // Drawing uses pixels, while SDL reports the window in its own units; on a high-density screen a
  // window 800 wide may have 1600 pixels. They start at 1 so that divisions hold before the first
  // size update.
  int pixel_w = 1, pixel_h = 1, window_w = 1, window_h = 1;
  // The last frame read back, in RGB rows from the top; empty until one is read.
  std::vector<std::uint8_t> frame;
  std::uint64_t last_tick = 0;
  std::int64_t drawn = 0;

  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<UiBatch> batch;
  std::unique_ptr<Fonts> fonts;
  std::unique_ptr<UiPainter> painter;
  std::unique_ptr<Overlay> overlay;
  AdViews ad_views;
  std::unique_ptr<InputMap> input = std::make_unique<InputMap>();
  std::unique_ptr<AudioOut> audio = std::make_unique<AudioOut>();
  std::unique_ptr<UrlOpener> urls;
  // Set once the engine's callbacks point at this object, so that an instance that installed none
  // doesn't clear another's.
  bool hooked = false;

  Impl(engine::World& w, WindowOptions o) : world(w), options(std::move(o)) {}

  // The scene, UI and overlay drawers, once a GL context is current (window or offscreen).
  void make_drawers() {
    // The order matters: the later drawers take references to the earlier ones, and the GL context
    // must already be current. Construction may throw, which both callers catch.
    textures = std::make_unique<TextureCache>();
    scene = std::make_unique<SceneRenderer>(*textures);
    batch = std::make_unique<UiBatch>();
    fonts = std::make_unique<Fonts>(*batch, options.font_folder);
    painter = std::make_unique<UiPainter>(*batch, *fonts, *textures);
    overlay = std::make_unique<Overlay>(*batch, *fonts);
  }

  // Makes one attempt with one kind of context. On failure it leaves both window and context null,
  // so the caller can try the other kind.
  bool create(bool use_es, std::string& error) {
    // Clears what a previous attempt set. The attributes must be in place before the window is
    // created, because SDL chooses the window's pixel format from them.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, use_es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, use_es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window = SDL_CreateWindow("City Drive", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
      error = std::string("can't open a window: ") + SDL_GetError();
      return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
      error = std::string(use_es ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
      SDL_DestroyWindow(window);
      window = nullptr;
      return false;
    }
    es = use_es;
    return true;
  }

  // Runs before each step, so the game lays itself out for the size that is about to be drawn.
  // Sizes are raised to at least 1, and the engine is told just when they change.
  void update_size() {
    SDL_GetWindowSize(window, &window_w, &window_h);
    SDL_GL_GetDrawableSize(window, &pixel_w, &pixel_h);
    pixel_w = std::max(pixel_w, 1);
    pixel_h = std::max(pixel_h, 1);
    engine::Application& a = engine::app();
    if (a.screen_width() != pixel_w || a.screen_height() != pixel_h) a.set_screen_size(pixel_w, pixel_h);
    input->set_screen(window_w, window_h, pixel_w, pixel_h);
  }

  // Draws from back to front: the 3D scene and minimap first, then everything batched between
  // begin and end. It doesn't step the world or swap buffers, so a capture can call it again for
  // the same state.
  void draw() {
    scene->draw(world, pixel_w, pixel_h);
    const engine::Minimap* map = shown_minimap(world);
    engine::Rect map_rect = minimap_rect(pixel_w, pixel_h);
    if (map) scene->draw_minimap(world, *map, map_rect, minimap_half_extent, pixel_w, pixel_h);
    batch->begin(pixel_w, pixel_h);
    if (map) overlay->draw_minimap_marks(*map, map_rect, minimap_half_extent);
    // The joystick is part of the world HUD: under the objective, the popups and any backdrop.
    painter->draw_canvases(world, PointerLook{input->hover(), engine::pointers().held_button()},
                           [&] { overlay->draw_joystick(engine::pointers().joystick()); });
    painter->draw_gui_labels();
    if (sdk::Services* s = sdk::services()) {
      overlay->draw_ad_boxes(ad_views.boxes(*s, pixel_w, pixel_h));
      // A full-screen ad is queued last and so covers the rest of the interface; its close button
      // lights up when the pointer is over it.
      if (auto showing = s->presenter().showing()) {
        std::optional<glm::vec2> mouse = input->hover();
        const bool on_close = mouse && ad_screen(pixel_w, pixel_h).close.contains(*mouse);
        overlay->draw_full_screen(*showing, pixel_w, pixel_h, on_close);
      }
    }
    batch->end();
    // Every 600 draws, about ten seconds at 60 frames a second, the texture cache is purged. Draws
    // made for captures count too.
    if (++drawn % 600 == 0) textures->purge();
  }

  // The callbacks hold a raw pointer to this object while the engine's capture and application
  // objects can outlive it, so they must be cleared before it goes. Calling it twice does no harm.
  void unhook() {
    if (!hooked) return;
    hooked = false;
    engine::capture().set_frame_reader(nullptr);
    engine::app().set_url_opener(nullptr);
  }

  // Takes things down in dependency order: callbacks, then drawers, then context, window and SDL.
  // The painter and overlay go before the fonts and batch they refer to, and all of them before
  // the context that owns their GL objects.
  ~Impl() {
    unhook();
    if (context) {
      painter.reset();
      overlay.reset();
      fonts.reset();
      batch.reset();
      scene.reset();
      textures.reset();
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    // Input and audio are released by hand, since as members they would otherwise outlast the
    // SDL_Quit below.
    audio.reset();
    input.reset();
    // The front end is the process's one user of SDL: quitting all of it also closes SDL's
    // desktop-bus connections. The bus library's own global state is the application's to free,
    // once nobody uses it (when the library is still loaded at all).
    if (sdl_started) {
      SDL_Quit();
      // NOLOAD gives a handle if the library is still in memory and null otherwise, so the cleanup
      // never loads it just to shut it down. The dlclose gives back this extra handle.
      if (void* bus = dlopen("libdbus-1.so.3", RTLD_LAZY | RTLD_NOLOAD)) {
        if (auto shutdown = reinterpret_cast<void (*)()>(dlsym(bus, "dbus_shutdown"))) shutdown();
        dlclose(bus);
      }
    }
  }
};

FrontEnd::FrontEnd(engine::World& world, WindowOptions options)
    : impl_(std::make_unique<Impl>(world, std::move(options))) {}

// Defaulted where Impl is complete, so that the unique_ptr can delete it.
FrontEnd::~FrontEnd() = default;

// Starts SDL, gets a context, loads the GL functions, builds the drawers and, last, connects the
// engine's callbacks. Each failure returns false with a reason and leaves what was already made to
// the destructor.
bool FrontEnd::open(std::string& error) {
  Impl& m = *impl_;
  // Touches arrive as touches; the mouse is the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // Keeps SDL from asking the X11 window manager to switch off desktop compositing for this
  // window.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  // Noted at once, so SDL is shut down even if a later step fails.
  m.sdl_started = true;
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no pads is fine

  // The option wins over the environment variable. Besides "es" and "desktop", any value means
  // trying desktop GL first and ES second.
  std::string want = m.options.gl;
  if (want.empty())
    if (const char* env = std::getenv("CITYDRIVE_GL")) want = env;
  std::vector<bool> order = want == "es" ? std::vector<bool>{true} : want == "desktop" ? std::vector<bool>{false}
                                                                                       : std::vector<bool>{false, true};
#ifdef __EMSCRIPTEN__
  order = {true};  // a page has WebGL 2, which is OpenGL ES 3.0
#endif
  // Holds the reason of the latest failed attempt; when both kinds fail, the ES message is the one
  // reported.
  std::string why;
  for (bool use_es : order)
    if (m.create(use_es, why)) break;
  if (!m.context) {
    error = why;
    return false;
  }
#ifndef __EMSCRIPTEN__
  // (A page's frames come when the browser draws; it has no swap interval to set.)
  if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
#endif
  // The functions are looked up with the context current, and the gl:: calls from here on depend
  // on it.
  std::string missing;
  if (!gl::load(missing)) {
    error = "the OpenGL driver lacks " + missing;
    return false;
  }
  gl::set_es(m.es);
  engine::log_info(std::string("window: ") + reinterpret_cast<const char*>(gl::GetString(GL_RENDERER)) + ", " +
                   reinterpret_cast<const char*>(gl::GetString(GL_VERSION)));
  try {
    m.make_drawers();
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  // Comes after the context and the drawers, when the GL driver is among the loaded libraries.
  keep_libraries_loaded();
  m.urls = std::make_unique<UrlOpener>(m.options.url_program);
  if (m.options.sound) m.audio->open();
  m.update_size();

  Impl* self = &m;
  // A capture at the end of a frame reads that frame: it is drawn on the spot, as it stands.
  engine::capture().set_frame_reader([self](int w, int h, std::vector<std::uint8_t>& rgb) {
    // A reader can deliver just the size now being drawn; a request for another size is refused
    // rather than scaled.
    if (w != self->pixel_w || h != self->pixel_h) return false;
    self->draw();
    return read_back_buffer(w, h, rgb);
  });
  engine::app().set_url_opener([self](const std::string& url) { self->urls->open(url); });
  m.hooked = true;
  // Taken at the very end, so the time spent opening doesn't count toward the first frame's step.
  m.last_tick = SDL_GetPerformanceCounter();
  return true;
}

// Handles events, steps, draws, swaps and, without a given step, waits out the rest of the frame
// time. Returns false once the loop should end. A caller that passes dt gets exactly that step and
// no waiting.
bool FrontEnd::frame(std::optional<float> dt) {
  Impl& m = *impl_;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Closing just sets a flag: the remaining events are handled and the frame is still drawn,
    // which lets the last picture be saved.
    if (e.type == SDL_QUIT) {
      m.closed = true;
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) m.closed = true;
      // Minimising is the desktop's way of sending the game to the background; a page's is a hidden
      // tab (the phone's home button, another app).
#ifdef __EMSCRIPTEN__
      constexpr bool page = true;
#else
      constexpr bool page = false;
#endif
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || (page && e.window.event == SDL_WINDOWEVENT_HIDDEN)) {
        m.world.set_paused(true);
        engine::app().set_focus(false);
      }
      if (e.window.event == SDL_WINDOWEVENT_RESTORED || (page && e.window.event == SDL_WINDOWEVENT_SHOWN)) {
        engine::app().set_focus(true);
        m.world.set_paused(false);
      }
      continue;
    }
    // Repeats are ignored, or holding the key would flip the window back and forth. The key press
    // is consumed here and does not reach the game's input.
    if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_F11 && !e.key.repeat) {
      bool full = SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(m.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      continue;
    }
    m.input->handle(e);
  }
  m.update_size();

  const std::uint64_t now = SDL_GetPerformanceCounter();
  // Subtracts the counters as integers and divides as doubles, because a float can't hold large
  // counter values exactly.
  float real = float(double(now - m.last_tick) / double(SDL_GetPerformanceFrequency()));
  m.last_tick = now;
  // A stall (a dragged window, a breakpoint) is not a leap of the simulation.
  float step = dt ? *dt : std::clamp(real, 0.0f, 0.1f);
  // The frame: the engine steps (input, game, on_gui), then this front end draws what it left.
  m.world.step_frame(step);
  m.draw();
  m.audio->update(m.world);

  const bool last = m.options.seconds && m.world.time().realtime >= *m.options.seconds;
  // Decided before the swap because it also picks which frames to read back. With a time limit, a
  // screenshot needs the ending frame alone; without one every frame is read, so the newest is at
  // hand whenever the loop stops.
  const bool ending = last || m.closed || m.world.quit_requested();
  // The back buffer is gone after the swap: the screenshot's frame is read before it.
  if (m.keep_frames || (!m.options.screenshot.empty() && (ending || !m.options.seconds)))
    read_back_buffer(m.pixel_w, m.pixel_h, m.frame);
  SDL_GL_SwapWindow(m.window);
  m.urls->reap();

  if (!dt) {
    // Held to the target frame rate when the swap does not wait for the screen.
    int fps = std::max(1, engine::app().target_frame_rate());
    // At 60 frames a second a frame lasts 16.7 ms. If stepping, drawing and swapping took 10 ms,
    // the sleep is 6.7 ms; if the swap already waited longer, there is none. A target of zero or
    // less is treated as 1, which avoids dividing by zero.
    double frame_s = 1.0 / fps;
    double spent = double(SDL_GetPerformanceCounter() - now) / double(SDL_GetPerformanceFrequency());
    if (spent < frame_s) std::this_thread::sleep_for(std::chrono::duration<double>(frame_s - spent));
  }
  return !m.closed && !m.world.quit_requested() && !last;
}

// The process's exit code: 1 when a requested screenshot could not be written, else 0.
int FrontEnd::run() {
  while (frame()) {
  }
  if (!impl_->options.screenshot.empty() && !save_screenshot(impl_->options.screenshot)) return 1;
  return 0;
}

// Makes every frame be read back, not just those a screenshot needs; that costs a full copy from
// the GPU per frame.
void FrontEnd::set_keep_frames(bool on) { impl_->keep_frames = on; }
const std::vector<std::uint8_t>& FrontEnd::last_frame() const { return impl_->frame; }

// Pairs the stored frame with the current size. If nothing was read yet, write_png finds the
// mismatch and this returns false.
bool FrontEnd::save_screenshot(const std::string& path) const {
  return write_png(path, impl_->pixel_w, impl_->pixel_h, impl_->frame);
}

int FrontEnd::width() const { return impl_->pixel_w; }
int FrontEnd::height() const { return impl_->pixel_h; }
bool FrontEnd::es() const { return impl_->es; }
SceneRenderer* FrontEnd::scene_renderer() { return impl_->scene.get(); }
std::uint32_t FrontEnd::window_id() const { return impl_->window ? SDL_GetWindowID(impl_->window) : 0; }
// Gives 2 for a window 800 units wide that is drawn with 1600 pixels.
float FrontEnd::pixels_per_point() const { return float(impl_->pixel_w) / float(std::max(impl_->window_w, 1)); }

// An explicit choice is followed even when no display is found; otherwise the environment decides.
bool wants_window(const app::Options& options) {
  if (options.display == app::Display::headless) return false;
  return options.display == app::Display::window || display_available();
}

#ifndef __EMSCRIPTEN__
// A page plays through its own loop and has no EGL (app/web).
std::optional<int> play_in_window(engine::World& world, const app::Options& options) {
  // Nullopt means that no window was played and the caller is free to run headless. An exit code
  // of 2 means a window was asked for and could not be opened.
  if (!wants_window(options)) return std::nullopt;
  const bool asked = options.display == app::Display::window;
  WindowOptions wo;
  wo.width = options.window_width;
  wo.height = options.window_height;
  wo.seconds = options.seconds;
  wo.screenshot = options.screenshot;
  FrontEnd front(world, wo);
  std::string error;
  if (!front.open(error)) {
    if (asked) {
      std::fprintf(stderr, "citydrive: %s\n", error.c_str());
      return 2;
    }
    std::fprintf(stderr, "citydrive: %s; running headless\n", error.c_str());
    return std::nullopt;
  }
  return front.run();
}

namespace {

// EGL, loaded when a headless run asks for a picture: a machine without it still runs headless.
struct Egl {
  using Display = void*;
  using Config = void*;
  using Context = void*;
  using Surface = void*;
  using Int = std::int32_t;
  static constexpr Int none = 0x3038, surface_type = 0x3033, pbuffer_bit = 0x0001, renderable_type = 0x3040,
                       es3_bit = 0x0040, red = 0x3024, green = 0x3023, blue = 0x3022, depth = 0x3025,
                       major = 0x3098, minor = 0x30FB, es_api = 0x30A0, width = 0x3057, height = 0x3056,
                       extensions = 0x3055, platform_surfaceless = 0x31DD;

  // Once opened it is not closed again, not even by the destructor. The pointers that follow stay
  // null until load() fills them.
  void* lib = nullptr;
  void* (*GetProcAddress)(const char*) = nullptr;
  Display (*GetDisplay)(void*) = nullptr;
  // The one optional call: load() succeeds without it, so open() tests it before use.
  Display (*GetPlatformDisplay)(Int, void*, const Int*) = nullptr;
  unsigned (*Initialize)(Display, Int*, Int*) = nullptr;
  unsigned (*Terminate)(Display) = nullptr;
  unsigned (*ChooseConfig)(Display, const Int*, Config*, Int, Int*) = nullptr;
  unsigned (*BindAPI)(unsigned) = nullptr;
  Context (*CreateContext)(Display, Config, Context, const Int*) = nullptr;
  unsigned (*DestroyContext)(Display, Context) = nullptr;
  Surface (*CreatePbufferSurface)(Display, Config, const Int*) = nullptr;
  unsigned (*DestroySurface)(Display, Surface) = nullptr;
  unsigned (*MakeCurrent)(Display, Surface, Surface, Context) = nullptr;
  const char* (*QueryString)(Display, Int) = nullptr;
  Int (*GetError)() = nullptr;

  // Non-null after a successful open() step means the display was initialised, which is what the
  // destructor relies on to release and terminate. After a failed load() it is still null, so no
  // unset function is called.
  Display display = nullptr;
  Context context = nullptr;
  Surface surface = nullptr;

  // Must succeed before open(), which calls through the pointers unchecked.
  bool load(std::string& error) {
    lib = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      error = "EGL is not installed (libEGL.so.1)";
      return false;
    }
    // Casts to the type of the field it fills, so a field declared with the wrong signature would
    // compile and fail when called.
    auto get = [this](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      return fn != nullptr;
    };
    if (!(get(GetProcAddress, "eglGetProcAddress") && get(GetDisplay, "eglGetDisplay") &&
          get(Initialize, "eglInitialize") && get(Terminate, "eglTerminate") && get(ChooseConfig, "eglChooseConfig") &&
          get(BindAPI, "eglBindAPI") && get(CreateContext, "eglCreateContext") &&
          get(DestroyContext, "eglDestroyContext") && get(CreatePbufferSurface, "eglCreatePbufferSurface") &&
          get(DestroySurface, "eglDestroySurface") && get(MakeCurrent, "eglMakeCurrent") &&
          get(QueryString, "eglQueryString") && get(GetError, "eglGetError"))) {
      error = "the EGL library lacks the calls it needs";
      return false;
    }
    get(GetPlatformDisplay, "eglGetPlatformDisplay");
    return true;
  }

  /// An OpenGL ES 3.0 context made current without a window: on Mesa's surfaceless platform when
  /// it has one, else on the default display; without a surface when the driver allows, else on a
  /// small pbuffer (the picture goes to a framebuffer object either way).
  bool open(std::string& error) {
    // Asking with a null display returns the client extensions, or null where EGL doesn't support
    // that query; hence the test before the search.
    const char* client = QueryString(nullptr, extensions);
    if (GetPlatformDisplay && client && std::strstr(client, "EGL_MESA_platform_surfaceless"))
      display = GetPlatformDisplay(platform_surfaceless, nullptr, nullptr);
    Int major_v = 0, minor_v = 0;
    // The default display is tried both when there is no surfaceless platform and when that
    // platform fails to initialise.
    if (!display || !Initialize(display, &major_v, &minor_v)) {
      display = GetDisplay(nullptr);
      if (!display || !Initialize(display, &major_v, &minor_v)) {
        display = nullptr;
        error = "EGL has no display to draw on (error " + hex(GetError()) + ")";
        return false;
      }
    }
    // Attribute lists are name and value pairs that must end with none.
    const Int with_pbuffer[] = {surface_type, pbuffer_bit, renderable_type, es3_bit, red, 8, green, 8, blue, 8, depth, 24, none};
    const Int any_surface[] = {renderable_type, es3_bit, red, 8, green, 8, blue, 8, none};
    Config config = nullptr;
    Int count = 0;
    // ChooseConfig can succeed with zero matches, so the count is checked as well. The result is
    // remembered because a configuration from the second list isn't known to support the pbuffer
    // used further down.
    bool pbuffer = ChooseConfig(display, with_pbuffer, &config, 1, &count) && count > 0;
    if (!pbuffer && !(ChooseConfig(display, any_surface, &config, 1, &count) && count > 0)) {
      error = "EGL offers no OpenGL ES 3.0 configuration";
      return false;
    }
    // Comes before the context is created, since EGL makes contexts for whichever API is bound at
    // that time.
    if (!BindAPI(unsigned(es_api))) {
      error = "EGL can't bind OpenGL ES";
      return false;
    }
    const Int attributes[] = {major, 3, minor, 0, none};
    context = CreateContext(display, config, nullptr, attributes);
    if (!context) {
      error = "EGL can't make an OpenGL ES 3.0 context (error " + hex(GetError()) + ")";
      return false;
    }
    // First tries to go without a surface; the small pbuffer is made just when the driver refuses
    // that.
    if (!MakeCurrent(display, nullptr, nullptr, context)) {
      const Int size[] = {width, 16, height, 16, none};
      surface = pbuffer ? CreatePbufferSurface(display, config, size) : nullptr;
      if (!surface || !MakeCurrent(display, surface, surface, context)) {
        error = "EGL can't make its context current (error " + hex(GetError()) + ")";
        return false;
      }
    }
    return true;
  }

  // Pads to four digits, as EGL's codes are usually written: 12289 becomes 0x3001.
  static std::string hex(Int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%04X", unsigned(v));
    return buf;
  }

  ~Egl() {
    if (display) {
      // A context that is still current would not really be destroyed, so it is released first.
      MakeCurrent(display, nullptr, nullptr, nullptr);
      if (surface) DestroySurface(display, surface);
      if (context) DestroyContext(display, context);
      Terminate(display);
    }
    // The driver stays loaded: its threads and atexit handlers may outlive this call.
  }
};

// The lookup lambda captures nothing and reaches the EGL functions through this pointer. It is set
// just around gl::load, so two offscreen draws must not run at once.
Egl* g_egl_for_lookup = nullptr;

/// Draws the world's current frame (scene and interface) into an offscreen framebuffer of the
/// screen's size; false with the reason when there is no GL to draw with.
bool draw_offscreen(engine::World& world, std::vector<std::uint8_t>& rgb, int& width, int& height, std::string& error) {
  // Declared first so that it is destroyed last: everything made with GL below is gone before the
  // context is.
  Egl egl;
  if (!egl.load(error) || !egl.open(error)) return false;
  keep_libraries_loaded();
  g_egl_for_lookup = &egl;
  std::string missing;
  bool loaded = gl::load(missing, [](const char* name) { return g_egl_for_lookup->GetProcAddress(name); });
  g_egl_for_lookup = nullptr;
  if (!loaded) {
    error = "the OpenGL ES driver lacks " + missing;
    return false;
  }
  gl::set_es(true);
  engine::Application& a = engine::app();
  // The picture takes the size the engine believes its screen has, at least 1 by 1, and reports it
  // back for the PNG.
  width = std::max(a.screen_width(), 1);
  height = std::max(a.screen_height(), 1);

  GLuint fbo = 0, colour = 0, depth = 0;
  gl::GenFramebuffers(1, &fbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl::GenRenderbuffers(1, &colour);
  gl::BindRenderbuffer(GL_RENDERBUFFER, colour);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  gl::GenRenderbuffers(1, &depth);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (!ok) error = "the offscreen framebuffer is incomplete";
  if (ok) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.sound = false;
    // Has no SDL window or context of its own, so its destructor skips both and leaves the drawers
    // to the resets below.
    FrontEnd::Impl m(world, options);
    try {
      m.pixel_w = m.window_w = width;
      m.pixel_h = m.window_h = height;
      m.make_drawers();
      m.input->set_screen(width, height, width, height);
      // Empties the error queue, or a leftover from the setup would make read_back_buffer reject a
      // good frame.
      while (gl::GetError() != GL_NO_ERROR) {
      }
      m.draw();
      gl::Finish();
      ok = read_back_buffer(width, height, rgb);
      if (!ok) error = "the drawn frame could not be read";
    } catch (const std::exception& e) {
      ok = false;
      error = e.what();
    }
    // Everything GL goes while the context is still current.
    m.painter.reset();
    // These resets stand after the try block, so they also run when building the drawers or
    // drawing threw.
    m.overlay.reset();
    m.fonts.reset();
    m.batch.reset();
    m.scene.reset();
    m.textures.reset();
  }
  // Reached on success and on failure alike, so the framebuffer and its two buffers are released
  // either way.
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::DeleteRenderbuffers(1, &colour);
  gl::DeleteRenderbuffers(1, &depth);
  gl::DeleteFramebuffers(1, &fbo);
  return ok;
}

}  // namespace

// Draws the engine's world as it stands, without stepping it, and writes the picture. False means
// no file was written by this call's drawing step or that writing the PNG failed; the reason is
// printed or logged.
bool save_headless_screenshot(const std::string& path) {
  std::vector<std::uint8_t> rgb;
  int width = 0, height = 0;
  std::string error;
  if (!draw_offscreen(engine::world(), rgb, width, height, error)) {
    // A flat picture would pass for a drawn one; better none and a reason.
    std::fprintf(stderr, "citydrive: can't draw the screenshot without a display: %s; %s was not written\n",
                 error.c_str(), path.c_str());
    return false;
  }
  return write_png(path, width, height, rgb);
}

#endif  // __EMSCRIPTEN__

}  // namespace app::window
