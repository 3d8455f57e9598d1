// Every binding of every button in the game's scenes is reached by a tap in some scenario CI plays.
// It needs the scenarios' tap logs, so it is an executable of its own, run after the scenarios as
// scenario_taps.every_binding_tapped.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "engine/ui_steps.h"
#include "tests/support/log_watch.h"

namespace {

namespace fs = std::filesystem;

// Bindings no tap can reach, each with why. Keep it short: a real gap is a scenario to write.
const std::map<std::string, std::string> unreachable_by_design = {
};

/// Every binding of every button the scenes build ("mainmenu\tmainmenu_panel/PlayButton\t
/// MainMenu.GameStart(none)"), as a tap records it.
std::set<std::string> every_binding() {
  std::set<std::string> out;
  int scenes = 0;
  {
    engine::World world;
    content::register_all(world);
    scenes = world.scene_count();
  }
  for (int i = 0; i < scenes; ++i) {
    engine::World world;
    content::register_all(world);
    world.load_scene_now(i);
    world.run_frames(2);
    auto collect = [&] {
      world.for_each_object([&](engine::Object& o) {
        for (auto& b : o.get_components<engine::Button>())
          for (const std::string& binding : engine::scenario::bindings_of(*b)) out.insert(binding);
      });
    };
    collect();
    // Some panels bind their buttons when they first show: show every hidden panel once.
    std::vector<engine::Ref<engine::Object>> hidden;
    world.for_each_object([&](engine::Object& o) {
      if (!o.active_self()) hidden.emplace_back(o);
    });
    for (auto& o : hidden)
      if (o.alive()) o->set_active(true);
    world.step_frame();
    if (world.active_scene().index == i) collect();
  }
  return out;
}

TEST(ButtonReach, EveryBindingIsTappedInAScenario) {
  const char* dir = std::getenv("CITYDRIVE_TAP_LOGS");
  ASSERT_TRUE(dir) << "CITYDRIVE_TAP_LOGS names no folder of tap logs";
  std::set<std::string> tapped;
  int logs = 0;
  for (const auto& e : fs::directory_iterator(fs::path(CITYDRIVE_SOURCE_DIR) / "scenarios")) {
    if (e.path().extension() != ".scenario") continue;
    std::ifstream in(fs::path(dir) / (e.path().stem().string() + ".taps"));
    if (!in) continue;
    ++logs;
    for (std::string line; std::getline(in, line);) tapped.insert(line);
  }
  ASSERT_GT(logs, 0) << "no tap logs in " << dir;
  // The scenes are built here without the run's services, and some say so.
  test_support::allow_errors();
  const auto all = every_binding();
  ASSERT_GT(all.size(), 100u);
  // A text argument read from the services' settings is empty here, where there are none: any
  // argument the run had stands for it.
  auto reached = [&](const std::string& binding) {
    if (tapped.count(binding)) return true;
    const std::string empty = "(\"\")";
    if (binding.size() < empty.size() || binding.compare(binding.size() - empty.size(), empty.size(), empty) != 0)
      return false;
    const std::string stem = binding.substr(0, binding.size() - empty.size() + 1);
    auto it = tapped.lower_bound(stem);
    return it != tapped.end() && it->compare(0, stem.size(), stem) == 0;
  };
  std::string missing;
  int count = 0;
  for (const std::string& binding : all) {
    if (reached(binding) || unreachable_by_design.count(binding)) continue;
    ++count;
    missing += "\n  " + binding;
  }
  for (const auto& [binding, why] : unreachable_by_design)
    EXPECT_TRUE(all.count(binding)) << "the exception " << binding << " names no binding any more";
  EXPECT_EQ(count, 0) << count << " of " << all.size() << " bindings no scenario taps:" << missing;
  std::printf("%zu button bindings in the scenes, %zu tapped in the scenarios, %d not tapped\n", all.size(), tapped.size(),
              count);
}

}  // namespace
