// Prints the engine's frame cost for scenes of updating objects with routines and delayed calls in
// flight, and the cost of one store write. Figures, not pass/fail: read them against the targets.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/engine.h"
#ifdef HAVE_STORE_BENCH
#include "bench/store_write.h"
#endif

namespace {

class Mover : public engine::Behaviour<Mover> {
 public:
  void update() override {
    glm::vec3 p = object().local_position();
    p.x += speed * engine::time().delta;
    if (p.x > 100) p.x = -100;
    object().set_local_position(p);
  }
  float speed = 1;
};

// Keeps one routine and one repeating delayed call alive, like a level script waiting on a stop.
class Waiter : public engine::Behaviour<Waiter> {
 public:
  void start() override {
    start_routine(loop());
    invoke_repeating("tick", 0.5, 0.5, [this] { ++ticks; });
  }
  engine::Routine loop() {
    for (;;) {
      co_await engine::wait_seconds(0.25);
      ++ticks;
    }
  }
  int ticks = 0;
};

double frame_cost_us(int objects, int frames) {
  engine::set_console_log(false);
  engine::World world;
  world.add_scene("bench", [objects](engine::World& w) {
    for (int i = 0; i < objects; ++i) {
      auto& o = w.create_object("o" + std::to_string(i));
      o.set_local_position({float(i % 200) - 100, 0, float(i / 200)});
      o.add_component<Mover>().speed = 1 + float(i % 7);
      if (i % 10 == 0) o.add_component<Waiter>();
    }
  });
  world.load_scene_now(0);
  world.run_frames(60);  // warm up: starts, first routine waits
  auto t0 = std::chrono::steady_clock::now();
  world.run_frames(frames);
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / frames;
}

}  // namespace

int main() {
  std::printf("engine frame cost (headless, one update per object, a routine and a delayed call on every 10th)\n");
  for (int n : {1000, 10000}) {
    double us = frame_cost_us(n, n >= 10000 ? 600 : 3000);
    std::printf("  %6d objects: %8.1f us/frame%s\n", n, us, n == 10000 ? "   (target <= 100)" : "");
  }
#ifdef HAVE_STORE_BENCH
  auto folder = std::filesystem::temp_directory_path() / "citydrive-bench-store";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  double write_us = measure_store_write_us(folder.string(), 5000);
  std::printf("store write: %.1f us per set_int (target <= 50)\n", write_us);
  std::filesystem::remove_all(folder);
#endif
  return 0;
}
