// The page's side of the front end: the browser's animation frames drive the window's FrontEnd
// (the same drawing, sound and input code as the desktop), a captured screen is offered as a
// download, and ?bench drives vehicle 0 through the city and times the frames.
#include "app/web/page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <emscripten.h>
#include <emscripten/html5.h>

#include "app/options.h"
#include "app/window/front_end.h"
#include "app/window/gl.h"
#include "app/window/scene_renderer.h"
#include "engine/application.h"
#include "engine/capture.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/text_file.h"
#include "engine/ui.h"
#include "engine/ui_pointer.h"
#include "game/gameplay/DriveVehicle.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/missions/CarComponents.h"
#include "sdk/services.h"
#include "sdk/test_ads.h"

// clang-format off
EM_JS(char*, page_query, (), {
  const s = location.search || "";
  const n = lengthBytesUTF8(s) + 1;
  const p = _malloc(n);
  stringToUTF8(s, p, n);
  return p;
});
EM_JS(int, page_viewport_width, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, page_viewport_height, (), { return Math.max(1, Math.round(window.innerHeight)); });
EM_JS(void, page_error, (const char* text), { Module.citydrivePage.showError(UTF8ToString(text)); });
EM_JS(void, page_title, (const char* text), { document.title = UTF8ToString(text); });
EM_JS(void, page_download, (const char* name, const unsigned char* bytes, int size), {
  Module.citydrivePage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size));
});
// clang-format on

namespace app::web {

namespace {

int g_bench_frames = 0;

std::string query_value(const std::string& query, const std::string& name, bool& present) {
  present = false;
  std::size_t at = 0;
  while (at < query.size()) {
    if (query[at] == '?' || query[at] == '&') ++at;
    std::size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(at, end - at);
    std::size_t eq = pair.find('=');
    if (pair.substr(0, eq) == name) {
      present = true;
      return eq == std::string::npos ? std::string() : pair.substr(eq + 1);
    }
    at = end;
  }
  return {};
}

std::string percent_decoded(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      int v = 0;
      if (std::sscanf(s.substr(i + 1, 2).c_str(), "%2x", &v) == 1) {
        out += char(v);
        i += 2;
        continue;
      }
    }
    out += s[i] == '+' ? ' ' : s[i];
  }
  return out;
}

}  // namespace

PageRequest read_page_request() {
  char* raw = page_query();
  std::string query = raw ? raw : "";
  std::free(raw);
  PageRequest r;
  bool present = false;
  r.scenario_url = percent_decoded(query_value(query, "scenario", present));
  r.fresh = query_value(query, "fresh", present) == "1";
  r.verbose = query_value(query, "verbose", present) == "1";
  r.scene = percent_decoded(query_value(query, "scene", present));
  query_value(query, "settings", r.settings);
  std::string bench = query_value(query, "bench", present);
  if (present) {
    r.bench_frames = std::atoi(bench.c_str());
    if (r.bench_frames < 1) {
      engine::log_warning("bench: \"" + bench + "\" is not a number of frames; timing 300");
      r.bench_frames = 300;
    }
  }
  return r;
}

void viewport_size(int& width, int& height) {
  width = page_viewport_width();
  height = page_viewport_height();
}

void show_page_error(const std::string& text) { page_error(text.c_str()); }

void set_bench_frames(int frames) { g_bench_frames = frames; }

namespace {

/// CSS pixels per pixel of the screen the game lays out for.
float css_scale() {
  int css_w = 1, css_h = 1;
  viewport_size(css_w, css_h);
  return float(engine::app().screen_width()) / float(css_w);
}

/// A rectangle of the game's screen (pixels, from the bottom left) as "x y width height" in CSS
/// pixels from the page's top left.
std::string css_rect(const engine::Rect& r) {
  const float scale = css_scale();
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f %.1f", r.x / scale,
                (float(engine::app().screen_height()) - r.y - r.height) / scale, r.width / scale, r.height / scale);
  return buf;
}

/// The door handle of parked vehicle `n`; nullptr when the scene has none.
engine::Object* vehicle_handle(int n) {
  ObjectsPool* pool = ObjectsPool::SharedInstance.get().try_get();
  if (!pool || n < 0 || n >= int(pool->PooledObjects.size())) return nullptr;
  engine::Object* parked = pool->PooledObjects[std::size_t(n)].try_get();
  CarComponents* car = parked ? parked->get_component<CarComponents>().try_get() : nullptr;
  return car ? car->handleTrigger.try_get() : nullptr;
}

/// Puts the player on foot at parked vehicle `n`'s door; false when there is no such door.
bool approach(int n) {
  engine::Object* handle = vehicle_handle(n);
  DriveVehicle* walker = DriveVehicle::ins.get().try_get();
  if (!handle || !walker) return false;
  walker->object().set_position(handle->position());
  return true;
}

/// Walks the player to vehicle 0's door, gets in and drives off; then times `frames` frames.
class Bench {
 public:
  explicit Bench(int frames) : timed_(frames) {}

  /// Before the frame `n` (counting from 0); a step that can't be done ends the bench with its reason.
  void before(int n) {
    if (n == 2 && !approach(0)) return fail("the city has no parked vehicle 0 to get into");
    if (n == 4) {
      GameControl* control = GameControl::manager.get().try_get();
      if (!control) return fail("the city has no game control");
      control->GetInVehicle();
    }
    if (n == 204) {
      GameControl* control = GameControl::manager.get().try_get();
      engine::Object* driven = control ? control->Motr_SpawnedPlayer.try_get() : nullptr;
      if (!driven || !driven->active_in_hierarchy()) return fail("the player did not get into vehicle 0");
      engine::input().set_axis("Vertical", 0.6f);
    }
    if (n == start_) {
      // As fast as the page can: the next frame is asked for as soon as this one returns.
      emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
      started_ = emscripten_get_now();
    }
  }

  /// After the frame `n`; true while the bench still runs.
  bool after(int n) {
    if (failed_) return false;
    if (n >= start_) app::window::gl::Finish();  // the frame's drawing is in the time
    if (n + 1 == start_ + timed_) {
      const double seconds = (emscripten_get_now() - started_) / 1000.0;
      const double fps = seconds > 0 ? timed_ / seconds : 0;
      char line[64];
      std::snprintf(line, sizeof line, "%.1f fps", fps);
      std::printf("bench: %d frames in %.2f s\n%s\n", timed_, seconds, line);
      page_title(line);
      emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
      return false;
    }
    return true;
  }

 private:
  void fail(const std::string& why) {
    failed_ = true;
    std::printf("bench: %s\n", why.c_str());
    page_title(("bench failed: " + why).c_str());
  }

  int timed_;
  int start_ = 234;
  double started_ = 0;
  bool failed_ = false;
};

struct Page {
  engine::World& world;
  app::window::FrontEnd front;
  double last = 0;
  int frame = 0;
  std::unique_ptr<Bench> bench;
  std::string offered;  // the capture last offered for download

  Page(engine::World& w, app::window::WindowOptions o) : world(w), front(w, std::move(o)) {}

  void tick() {
    const double now = emscripten_get_now();
    float dt = last > 0 ? float((now - last) / 1000.0) : 1.0f / 60.0f;
    last = now;
    if (bench) {
      bench->before(frame);
      dt = 1.0f / 60.0f;
    }
    front.frame(std::clamp(dt, 0.0f, 0.1f));
    // When the first picture was drawn, counted from the page's request.
    if (frame == 0) EM_ASM({ Module.citydriveFirstFrame = performance.now(); });
    if (bench && !bench->after(frame)) bench.reset();
    ++frame;
    offer_capture();
  }

  // A screen the game captured (its share button) is handed to the browser as a download.
  void offer_capture() {
    const engine::ScreenCapture& shot = engine::capture().last();
    if (shot.path.empty() || !shot.sprite || shot.path + std::to_string(long(shot.texture.get())) == offered) return;
    offered = shot.path + std::to_string(long(shot.texture.get()));
    std::string why;
    if (std::optional<std::string> bytes = engine::read_text_file(shot.path, why)) {
      std::string name = shot.path.substr(shot.path.find_last_of('/') + 1);
      page_download(name.c_str(), reinterpret_cast<const unsigned char*>(bytes->data()), int(bytes->size()));
    } else {
      engine::log_error("screenshot download: " + shot.path + " " + why);
    }
  }
};

void tick(void* page) { static_cast<Page*>(page)->tick(); }

}  // namespace

}  // namespace app::web

// What the page tests read and do besides the player's own touches: the scene that shows, where an
// interface element is in CSS pixels, the player put at a vehicle's door (as the scenarios'
// `approach` does) and the driven vehicle's place and speed.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* citydrive_scene() {
  static std::string name;
  name = engine::World::current().active_scene().name;
  return name.c_str();
}

/// "x y width height" of the first active, laid-out element named `name`, from the page's top
/// left; empty when none shows.
EMSCRIPTEN_KEEPALIVE const char* citydrive_element(const char* name) {
  static std::string out;
  out.clear();
  for (const engine::LaidOut& e : engine::lay_out(engine::World::current())) {
    if (!e.object || e.object->name() != name || !e.object->active_in_hierarchy()) continue;
    if (!(e.rect.width > 0 && e.rect.height > 0)) continue;
    out = app::web::css_rect(e.rect);
    break;
  }
  return out.c_str();
}

/// The close button of the full-screen ad that shows, as citydrive_element gives it; empty when
/// none shows.
EMSCRIPTEN_KEEPALIVE const char* citydrive_ad_close() {
  static std::string out;
  out.clear();
  sdk::Services* services = sdk::services();
  if (!services || !services->presenter().showing()) return out.c_str();
  engine::Application& a = engine::app();
  out = app::web::css_rect(sdk::ad_screen(a.screen_width(), a.screen_height()).close);
  return out.c_str();
}

EMSCRIPTEN_KEEPALIVE int citydrive_approach(int n) { return app::web::approach(n) ? 1 : 0; }

/// "x y radius" of the walker's joystick in CSS pixels from the page's top left; empty while it
/// doesn't show.
EMSCRIPTEN_KEEPALIVE const char* citydrive_joystick() {
  static std::string out;
  out.clear();
  const engine::Joystick& j = engine::pointers().joystick();
  if (!j.shown) return out.c_str();
  engine::Application& a = engine::app();
  const float scale = app::web::css_scale();
  const glm::vec2 home = engine::joystick_home(a.screen_width(), a.screen_height());
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.1f %.1f %.1f", home.x / scale, (float(a.screen_height()) - home.y) / scale,
                engine::joystick_radius(a.screen_width(), a.screen_height()) / scale);
  out = buf;
  return out.c_str();
}

/// "x z" of the player on foot; empty when there is no walker.
EMSCRIPTEN_KEEPALIVE const char* citydrive_walker() {
  static std::string out;
  out.clear();
  DriveVehicle* walker = DriveVehicle::ins.get().try_get();
  if (!walker || !walker->object().active_in_hierarchy()) return out.c_str();
  const glm::vec3 p = walker->object().position();
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f %.3f", p.x, p.z);
  out = buf;
  return out.c_str();
}

/// "x z heading" (metres, degrees) of the vehicle the player drives; empty on foot.
EMSCRIPTEN_KEEPALIVE const char* citydrive_driven() {
  static std::string out;
  out.clear();
  GameControl* control = GameControl::manager.get().try_get();
  engine::Object* driven = control ? control->Motr_SpawnedPlayer.try_get() : nullptr;
  if (!driven || !driven->active_in_hierarchy()) return out.c_str();
  const glm::vec3 p = driven->position(), f = driven->forward();
  const float heading = std::atan2(f.x, f.z) * 57.29578f;
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.3f %.3f %.2f", p.x, p.z, heading);
  out = buf;
  return out.c_str();
}
}

namespace app::window {

std::optional<int> play_in_window(engine::World& world, const app::Options& options) {
  WindowOptions wo;
  app::web::viewport_size(wo.width, wo.height);
  wo.sound = true;
  // Lives as long as the page, as the world does.
  auto* page = new app::web::Page(world, wo);
  std::string error;
  if (!page->front.open(error)) {
    app::web::show_page_error("The game can't draw in this browser: " + error);
    std::fprintf(stderr, "citydrive: %s\n", error.c_str());
    return 2;
  }
  if (app::web::g_bench_frames > 0) {
    page->front.scene_renderer()->set_shadows(true);
    page->bench = std::make_unique<app::web::Bench>(app::web::g_bench_frames);
  }
  // Returns at once; the browser calls the loop on each of its frames from then on.
  emscripten_set_main_loop_arg(app::web::tick, page, 0, 0);
  return 0;
}

bool save_headless_screenshot(const std::string& path) {
  std::fprintf(stderr, "citydrive: a page has no headless screenshot; %s was not written\n", path.c_str());
  return false;
}

}  // namespace app::window
