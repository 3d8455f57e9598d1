#pragma once
// The game's real content in a fresh world, for tests that play the city.
#include <gtest/gtest.h>

#include "content/content.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "game/gameplay/DriveVehicle.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/gameplay/TypingText.h"
#include "game/missions/CarComponents.h"

namespace test_support {

struct City : ::testing::Test {
  engine::World world;

  /// Loads the city with the store holding `keys` first.
  void open(std::initializer_list<std::pair<const char*, int>> keys = {{"SetPref", 1}}) {
    for (auto& [k, v] : keys) world.prefs().set_int(k, v);
    content::register_all(world);
    world.load_scene_now("OpenWorldGamePlay");
    world.run_frames(2);
  }
  GameControl& gc() { return *GameControl::manager.get(); }
  ObjectsPool& pool() { return *ObjectsPool::SharedInstance.get(); }
  DriveVehicle& walker() { return *DriveVehicle::ins.get(); }
  engine::Object& find(const char* name) { return *world.find_including_inactive(name); }
  bool active(const char* name) { return world.find(name).alive(); }
  /// Puts the character in the handle trigger of parked vehicle n and lets physics see it.
  void approach(int n) {
    engine::Object& parked = *pool().PooledObjects.at(std::size_t(n));
    walker().object().set_position(parked.get_component<CarComponents>()->handleTrigger->position());
    world.run_frames(2);
  }
  void press(const char* operation, std::optional<std::string> arg = std::nullopt) {
    auto found = engine::ui().find_button_calling(operation, arg);
    ASSERT_TRUE(found.button.alive()) << found.problem;
    found.button->click();
  }
};

}  // namespace test_support
