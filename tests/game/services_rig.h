#pragma once
// A run of the advertising layer: the stand-in services from the game's own settings with a
// test's changes laid on top, a world whose frames pump them, and a first scene holding the
// advertising object as the launch scene builds it.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/launch_scene.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "sdk/services.h"
#include "tests/support/fixtures.h"

namespace ads_test {

/// Remote values under which no app-open ad of either network takes the screen or the focus.
inline constexpr const char* kNoAppOpen = R"({"appopenad": false})";

/// A screen that asks for rewarded videos: each reward runs Pay.
class Payee : public engine::Behaviour<Payee> {
 public:
  int paid = 0;
  void Pay() { ++paid; }
  static void register_operations(engine::Operations<Payee>& ops) { ops.add("Pay", &Payee::Pay); }
};

struct Options {
  std::string settings = "{}";  ///< JSON laid over config/settings.json
  std::optional<std::string> remote;  ///< a remote-configuration document of the test's own
  int memory_mb = 2048;
  bool online = true;
  /// Runs on the scene being built, after the advertising object (change scene values, add objects).
  std::function<void(engine::World&, Ads_Manager&)> scene;
};

class AdsRig {
 public:
  explicit AdsRig(Options options = {}) : options_(std::move(options)) {
    engine::main_queue()->drain();  // leftovers of an earlier test
    sdk::LoadedSettings base = sdk::load_settings(sdk::default_settings_path());
    EXPECT_TRUE(base.ok()) << base.error;
    sdk::LoadedSettings laid = sdk::parse_settings(options_.settings, base.settings, dir.path());
    EXPECT_TRUE(laid.ok()) << laid.error;
    EXPECT_TRUE(laid.warnings.empty()) << laid.warnings.front();
    if (options_.remote) {
      std::string path = dir.file("remote.json");
      std::ofstream(path) << *options_.remote;
      laid = sdk::parse_settings(R"({"remote_config": {"source": ")" + path + R"("}})", laid.settings);
      EXPECT_TRUE(laid.ok()) << laid.error;
    }
    // The clocks outlive the world by a moment while the services shut down.
    services = std::make_unique<sdk::Services>(
        laid.settings, dir.path(), [this] { return world ? world->time().now : 0.0; },
        [this] { return world ? world->time().realtime : 0.0; });
    world = std::make_unique<engine::World>();
    services->presenter().on_focus_changed = [this](bool focused) {
      if (world) world->set_focus(focused);
    };
    world->add_module<sdk::ServicesModule>(*services);
    engine::app().set_system_memory_mb(options_.memory_mb);
    set_online(options_.online);
    world->add_scene("First", [this](engine::World& w) {
      Ads_Manager& m = content::add_advertising_object(w);
      if (options_.scene) options_.scene(w, m);
    });
    world->add_scene("Second", [](engine::World& w) { w.create_object("SecondScene"); });
  }
  ~AdsRig() {
    world.reset();
    services.reset();
    engine::main_queue()->drain();
  }

  /// Loads the first scene: the advertising object wakes; its first frame comes with the next frame.
  AdsRig& launch() {
    world->load_scene_now(0);
    manager = engine::world().find_object_of_type<Ads_Manager>();
    switches = engine::world().find_object_of_type<RemoteConfigurationSetting>();
    return *this;
  }
  void run(double seconds) { world->run_seconds(seconds); }
  void frames(int n) { world->run_frames(n); }
  void set_online(bool on) {
    engine::app().set_reachability(on ? engine::NetworkReachability::via_local_network
                                      : engine::NetworkReachability::not_reachable);
  }

  sdk::Mediation& mediation() { return services->mediation(); }
  sdk::AdNetwork& network() { return services->ad_network(); }
  Ads_Manager& ads() { return *manager; }
  RemoteConfigurationSetting& remote() { return *switches; }
  test_support::TempDir dir;
  std::unique_ptr<sdk::Services> services;  // outlives the world, whose components talk to it
  std::unique_ptr<engine::World> world;
  engine::Ref<Ads_Manager> manager;
  engine::Ref<RemoteConfigurationSetting> switches;

 private:
  Options options_;
};

}  // namespace ads_test
