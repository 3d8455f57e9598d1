// A slow remote-configuration server while the game plays in a window: no frame waits for it, and
// closing the game does not wait for it either.
#include <gtest/gtest.h>


#include <chrono>
#include <fstream>
#include <memory>
#include <string>

#include "content/content.h"
#include "engine/log.h"
#include "sdk/services.h"
#include "tests/sdk/tiny_server.h"
#include "tests/support/fixtures.h"
#include "tests/window/window_fixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string slow_source(const sdk_test::TinyServer& server) {
  return "http://127.0.0.1:" + std::to_string(server.port()) + "/remote";
}

// The launch scene asks for the remote values in its first frames; the server answers after 5 s.
TEST(SlowNetwork, EveryFrameOfTheWindowStaysShortWhileTheFetchWaits) {
  if (!app::window::display_available()) GTEST_SKIP() << "no display";
  test_support::TempDir dir;
  sdk_test::TinyServer server("HTTP/1.0 200 OK\r\n\r\n{\"ingameadTime\": 30}", {}, 5s);
  sdk::LoadedSettings loaded = sdk::load_settings(sdk::default_settings_path());
  sdk::Settings settings = loaded.settings;
  settings.mode = sdk::Mode::threaded;  // what a window run uses
  settings.remote_config.source = slow_source(server);
  settings.remote_config.timeout = 30;
  engine::World* world = nullptr;
  auto clock = [&world] { return world ? world->time().realtime : 0.0; };
  sdk::Services services(settings, dir.path(), clock, clock);
  engine::LogCapture log;
  {
    test_support::WindowWorld w;
    world = &w.world;
    w.world.add_module<sdk::ServicesModule>(services);
    content::register_all(w.world);
    w.world.load_scene_now("Launch");
    OPEN_WINDOW_OR_SKIP(w, 640, 360);
    for (int i = 0; i < 5; ++i) w.front->frame();  // the first frames build what they draw
    const auto start = Clock::now();
    double longest = 0;
    bool arrived = false;
    while (since(start) < 7 && !arrived) {
      const auto frame_start = Clock::now();
      w.front->frame();
      longest = std::max(longest, since(frame_start));
      arrived = log.contains("Using remote configuration values.");
    }
    EXPECT_FALSE(server.last_request().empty()) << "the fetch never reached the server";
    EXPECT_TRUE(arrived) << "the remote values never arrived";
    EXPECT_GT(since(start), 4.0) << "the values came before the server answered";
    RecordProperty("longest_frame_ms", std::to_string(longest * 1000));
    EXPECT_LT(longest, 0.050) << "a frame waited on the network";
    world = nullptr;
  }
}

// The game itself: a 2 s window run ends on time though the server would answer only after 10 s,
// so neither its frames nor its exit waited for the fetch.
TEST(SlowNetwork, AWindowRunEndsOnTimeWhateverTheServer) {
  if (!app::window::display_available()) GTEST_SKIP() << "no display";
  test_support::TempDir dir;
  sdk_test::TinyServer server("HTTP/1.0 200 OK\r\n\r\n{}", {}, 10s);
  std::ofstream(dir.file("slow.json")) << R"({"remote_config": {"source": ")" << slow_source(server)
                                       << R"(", "timeout": 30, "origin": "remote"}})";
  const auto start = Clock::now();
  const int rc = test_support::run_program({CITYDRIVE_BINARY_DIR "/app/citydrive", "--window", "--fresh", "--prefs",
                                            dir.file("p.db"), "--settings", dir.file("slow.json"), "--seconds", "2",
                                            "--size", "400x240"});
  const double took = since(start);
  EXPECT_EQ(rc, 0);
  EXPECT_FALSE(server.last_request().empty()) << "the fetch never reached the server";
  EXPECT_LT(took, 6.0) << "the run waited on the server";
}

}  // namespace
