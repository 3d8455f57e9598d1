// render_bench: the city drawn from the driving camera (the player in vehicle 0) in a real window,
// frame after frame, timed. Prints frames per second and draw calls per frame; the last line holds
// "N fps". Run it under Xvfb where there is no display:
//
//   xvfb-run -a -s "-screen 0 1280x720x24" build/release/bench/render_bench
//
// Options: --frames N (300), --size WxH (1280x720), --no-shadows, --shadow-size N (the renderer's 1024),
// --boxes N (adds N small static shapes over the blocks around the road, in a few dozen
// materials, some glowing and some see-through, as a stand-in for a richer city), --gl desktop|es, --screenshot FILE (a PNG of the
// frame after the timed ones). After the timed frames, half as many again are drawn with each of the
// renderer's passes waited for and timed, and their times printed ("rest" is the game's step, the UI
// and the swap).
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "app/window/front_end.h"
#include "app/window/scene_renderer.h"
#include "content/content.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "game/gameplay/DriveVehicle.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/missions/CarComponents.h"
#include "game/shared/keys.h"
#include "sdk/services.h"

namespace {

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Args {
  int frames = 300;
  int width = 1280, height = 720;
  bool shadows = true;
  int shadow_size = 0;  // the renderer's own
  int boxes = 0;
  std::string gl;
  std::string screenshot;
};

bool parse(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    std::string_view s = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (s == "--no-shadows") a.shadows = false;
    else if (s == "--frames") { const char* v = next(); if (!v) return false; a.frames = std::max(1, std::atoi(v)); }
    else if (s == "--boxes") { const char* v = next(); if (!v) return false; a.boxes = std::max(0, std::atoi(v)); }
    else if (s == "--shadow-size") { const char* v = next(); if (!v) return false; a.shadow_size = std::atoi(v); }
    else if (s == "--gl") { const char* v = next(); if (!v) return false; a.gl = v; }
    else if (s == "--screenshot") { const char* v = next(); if (!v) return false; a.screenshot = v; }
    else if (s == "--size") {
      const char* v = next();
      if (!v || std::sscanf(v, "%dx%d", &a.width, &a.height) != 2 || a.width < 1 || a.height < 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

/// Small parts spread over the blocks around the car (as window rows, lamps, signs, kerbs and
/// glass would be), in a few dozen materials, some glowing and some see-through; the road ahead is
/// kept clear.
void add_boxes(int count, const engine::Object& car) {
  engine::World& w = engine::world();
  engine::Object& root = w.create_object("BenchBoxes");
  std::vector<engine::MaterialRef> materials;
  for (int i = 0; i < 32; ++i) {
    float h = float(i) / 32.0f;
    auto m = engine::make_material("Bench " + std::to_string(i),
                                   engine::Color{0.3f + 0.6f * h, 0.8f - 0.5f * h, 0.4f + 0.3f * float(i % 3) / 2, 1});
    if (i % 8 == 3) m->set_color("_EmissionColor", engine::Color{1.5f, 1.2f, 0.4f, 1});
    if (i % 16 == 5) m->set_color(engine::Color{0.5f, 0.7f, 0.9f, 0.4f});
    materials.push_back(m);
  }
  const glm::vec3 origin = car.position();
  const glm::vec3 fwd = glm::normalize(glm::vec3(car.forward().x, 0, car.forward().z));
  const glm::vec3 side{fwd.z, 0, -fwd.x};
  const engine::Renderer::Shape shapes[] = {engine::Renderer::Shape::box, engine::Renderer::Shape::box,
                                           engine::Renderer::Shape::cylinder, engine::Renderer::Shape::sphere};
  std::uint32_t seed = 12345;
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24);
  };
  constexpr float half = 150;  // metres each way from the car
  for (int i = 0; i < count; ++i) {
    float across = (random() * 2 - 1) * half, along = (random() * 2 - 1) * half;
    if (std::abs(across) < 8) across += across < 0 ? -8 : 8;  // the road
    engine::Object& o = w.create_object("Box" + std::to_string(i), &root);
    float height = 0.3f + random() * 3.0f;
    o.set_position(origin + fwd * along + side * across + glm::vec3(0, height * 0.5f + random() * 6.0f, 0));
    o.set_local_scale(glm::vec3(0.3f + random() * 1.5f, height, 0.3f + random() * 1.5f));
    auto& r = o.add_component<engine::Renderer>();
    r.shape = shapes[i % 4];
    r.set_shared_material(materials[std::size_t(i * 7) % materials.size()]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  if (!parse(argc, argv, args)) {
    std::fprintf(stderr,
                 "usage: render_bench [--frames N] [--size WxH] [--no-shadows] [--shadow-size N] [--boxes N] "
                 "[--gl desktop|es] [--screenshot FILE]\n");
    return 2;
  }
  if (!app::window::display_available()) {
    std::fprintf(stderr, "render_bench: no display; run it under xvfb-run\n");
    return 2;
  }
  engine::set_console_log(true, false);

  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("render_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  engine::World world;
  world.set_prefs(engine::PrefsStore::open_in_memory());
  auto settings = sdk::load_settings(sdk::default_settings_path());
  sdk::Services services(settings.settings, folder, [&world] { return world.time().now; },
                         [&world] { return world.time().realtime; });
  world.add_module<sdk::ServicesModule>(services);
  content::register_all(world);
  engine::prefs().set_int(keys::SetPref, 1);  // no cut scene
  auto scene = world.scene_info("OpenWorldGamePlay");
  if (!scene) {
    std::fprintf(stderr, "render_bench: no scene OpenWorldGamePlay\n");
    return 2;
  }
  world.load_scene_now(scene->index);

  app::window::WindowOptions wo;
  wo.width = args.width;
  wo.height = args.height;
  wo.sound = false;
  wo.gl = args.gl;
  app::window::FrontEnd front(world, wo);
  std::string error;
  if (!front.open(error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 2;
  }
  app::window::SceneRenderer& renderer = *front.scene_renderer();
  renderer.set_shadows(args.shadows);
  if (args.shadow_size > 0) renderer.set_shadow_size(args.shadow_size);
  const float dt = 1.0f / 60.0f;
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) front.frame(dt);
  };

  // Walk up to the taxi's door and get in, as a player would; then drive off.
  frames(2);
  ObjectsPool* pool = ObjectsPool::SharedInstance.get().try_get();
  engine::Object* parked = pool && !pool->PooledObjects.empty() ? pool->PooledObjects[0].try_get() : nullptr;
  CarComponents* car = parked ? parked->get_component<CarComponents>().try_get() : nullptr;
  engine::Object* handle = car ? car->handleTrigger.try_get() : nullptr;
  DriveVehicle* walker = DriveVehicle::ins.get().try_get();
  GameControl* control = GameControl::manager.get().try_get();
  if (!handle || !walker || !control) {
    std::fprintf(stderr, "render_bench: the city has no parked vehicle 0 to get into\n");
    return 1;
  }
  walker->object().set_position(handle->position());
  frames(2);
  control->GetInVehicle();
  frames(200);
  engine::Object* driven = control->Motr_SpawnedPlayer.try_get();
  if (!driven || !driven->active_in_hierarchy()) {
    std::fprintf(stderr, "render_bench: the player did not get into vehicle 0\n");
    return 1;
  }
  if (args.boxes > 0) add_boxes(args.boxes, *driven);
  engine::input().set_axis("Vertical", 0.6f);
  frames(30);

  long long calls = 0, shadow_calls = 0, drawn = 0, renderers = 0, triangles = 0, shadow_triangles = 0;
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const std::clock_t cpu_start = std::clock();
  const double main_start = thread_cpu_ms();
  for (int i = 0; i < args.frames; ++i) {
    front.frame(dt);
    const app::window::RenderStats& s = renderer.stats();
    calls += s.draw_calls;
    shadow_calls += s.shadow_calls;
    drawn += s.drawn;
    renderers += s.renderers;
    triangles += s.triangles;
    shadow_triangles += s.shadow_triangles;
  }
  const double seconds = std::chrono::duration<double>(clock::now() - start).count();
  const double cpu = double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const double main_cpu = thread_cpu_ms() - main_start;
  std::filesystem::remove_all(folder);
  if (!args.screenshot.empty()) {
    front.set_keep_frames(true);
    front.frame(dt);
    if (!front.save_screenshot(args.screenshot)) return 1;
  }
  // The same again with every pass waited for and timed: where the time goes (the waits cost the
  // overlap of the threads, so these frames are slower than the ones above).
  const int timed = std::max(1, args.frames / 2);
  renderer.set_pass_timing(true);
  app::window::PassTimes passes;
  double timed_wall = 0, timed_cpu = 0;
  for (int i = 0; i < timed; ++i) {
    const auto t0 = clock::now();
    const std::clock_t c0 = std::clock();
    front.frame(dt);
    timed_wall += std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    timed_cpu += double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    const app::window::PassTimes& p = renderer.stats().times;
    for (auto [sum, one] : {std::pair{&passes.prepare, &p.prepare}, {&passes.shadow, &p.shadow}, {&passes.opaque, &p.opaque},
                            {&passes.sky, &p.sky}, {&passes.transparent, &p.transparent}, {&passes.minimap, &p.minimap}}) {
      sum->wall_ms += one->wall_ms;
      sum->cpu_ms += one->cpu_ms;
    }
  }
  renderer.set_pass_timing(false);
  const double n = args.frames;
  std::printf("render_bench: %dx%d, %s, shadows %s (%d texels), %d extra boxes, %d frames in %.2f s\n", front.width(),
              front.height(), front.es() ? "OpenGL ES" : "desktop OpenGL", renderer.stats().shadow ? "on" : "off",
              renderer.shadow_size(), args.boxes, args.frames, seconds);
  std::printf("renderers %.0f per frame, %.0f in view; draw calls %.1f per frame (%.1f of them shadow)\n",
              double(renderers) / n, double(drawn) / n, double(calls) / n, double(shadow_calls) / n);
  std::printf("triangles %.0f per frame (%.0f of them shadow)\n", double(triangles) / n, double(shadow_triangles) / n);
  // The processor time of every thread (the renderer's too): steadier than the wall clock on a
  // busy machine.
  std::printf("frame time %.2f ms; processor time %.2f ms per frame (%.2f ms of it on the main thread: the game, "
              "the vertices and the binning)\n",
              seconds / n * 1000, cpu / n * 1000, main_cpu / n);
  std::printf("passes over %d frames, each waited for (ms per frame, wall / processor):\n", timed);
  double scene_wall = 0, scene_cpu = 0;
  for (auto [name, t] : {std::pair{"prepare", &passes.prepare}, {"shadow", &passes.shadow}, {"opaque", &passes.opaque},
                         {"sky", &passes.sky}, {"transparent", &passes.transparent}, {"minimap", &passes.minimap}}) {
    std::printf("  %-12s %6.2f / %6.2f\n", name, t->wall_ms / timed, t->cpu_ms / timed);
    scene_wall += t->wall_ms;
    scene_cpu += t->cpu_ms;
  }
  std::printf("  %-12s %6.2f / %6.2f\n", "rest", (timed_wall - scene_wall) / timed, (timed_cpu - scene_cpu) / timed);
  std::printf("%.1f fps\n", n / seconds);
  return 0;
}
