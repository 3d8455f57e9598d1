#pragma once
// A run of the services with a hand-driven clock, framed like the engine's loop: the main-thread
// queue drains at the start of a frame and the services pump at its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/main_queue.h"
#include "sdk/services.h"
#include "tests/support/fixtures.h"

namespace sdk_test {

/// Settings from a JSON text laid over neutral ones (fill, no latency, nothing shown for long).
inline sdk::Settings settings_from(std::string_view json, const sdk::Settings& base = {}) {
  sdk::LoadedSettings r = sdk::parse_settings(json, base);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  return r.settings;
}

class Rig {
 public:
  explicit Rig(sdk::Settings s = {}) : settings(std::move(s)) {
    engine::main_queue()->drain();  // leftovers of an earlier test
  }
  ~Rig() {
    services.reset();
    engine::main_queue()->drain();
  }

  sdk::Services& start() {
    services = std::make_unique<sdk::Services>(settings, dir.path(), [this] { return now; });
    return *services;
  }
  sdk::Mediation& mediation() { return services->mediation(); }
  sdk::AdNetwork& network() { return services->ad_network(); }

  /// One frame of `dt` game seconds.
  void frame(double dt = 1.0 / 60) {
    now += dt;
    engine::main_queue()->drain();
    services->pump();
  }
  /// Frames until `seconds` more of game time have passed.
  void run(double seconds, double dt = 1.0 / 60) {
    const double end = now + seconds;
    while (now < end - 1e-9) frame(dt);
  }

  test_support::TempDir dir;
  double now = 0;
  sdk::Settings settings;
  std::unique_ptr<sdk::Services> services;
};

}  // namespace sdk_test
