#include <gtest/gtest.h>

#include "engine/packages/chase_camera.h"
#include "engine/packages/minimap.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

using test_support::City;

namespace {

struct LevelCase {
  int number;
  const char* instance;  // nullptr: nothing spawned
  bool map_shown;
  float distance, height;  // expected chase camera afterwards
  int highlighted;
};

class Levels : public City, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(Levels, SpawnsTheTemplateAndSetsMapAndCameraByNumber) {
  const LevelCase& c = GetParam();
  open();
  auto& cam = *gc().Motr_camera->get_component<engine::ChaseCamera>();
  cam.tps_distance = 1.5f;  // the previous vehicle's values
  cam.tps_height = 0.5f;
  gc().Map->set_active(false);  // as the spawn of a car leaves it
  auto before = gc().InstantiatedLevel;
  gc().index = c.number;
  gc().LevelManager();
  if (c.instance) EXPECT_EQ(gc().InstantiatedLevel->name(), c.instance);
  else EXPECT_EQ(gc().InstantiatedLevel, before);
  EXPECT_EQ(gc().Map->active_self(), c.map_shown);
  EXPECT_FLOAT_EQ(cam.tps_distance, c.distance);
  EXPECT_FLOAT_EQ(cam.tps_height, c.height);
  EXPECT_EQ(int(gc().Map->get_component<engine::Minimap>()->highlighted_items().size()), c.highlighted);
  // The bus level places the bus it expects to find; with none driven that step stops.
  if (c.number == 3) test_support::expect_error("BusLevel.on_enable stopped");
}

INSTANTIATE_TEST_SUITE_P(Table, Levels,
                         ::testing::Values(LevelCase{3, "BusLevel(Clone)", true, 4, 1, 3},
                                           LevelCase{5, "MegaStuntlvl(Clone)", false, 1.5f, 0.5f, 0},
                                           LevelCase{6, "JeepLevel(Clone)", false, 10.8f, 3.7f, 0},
                                           LevelCase{10, nullptr, false, 1.5f, 0.5f, 0}),
                         [](const auto& info) { return "vehicle" + std::to_string(info.param.number); });

TEST_F(City, LevelThreeLogsItsNumber) {
  open();
  gc().index = 3;
  gc().LevelManager();
  EXPECT_TRUE(test_support::test_log().contains("Is this 3 level? and index no_3"));
  test_support::expect_error("BusLevel.on_enable stopped");
}

TEST_F(City, AMissingTemplateStopsAtTheSpawnAndKeepsTheStepsBefore) {
  open();
  world.add_template("Levels/Businesmanlvl", nullptr);  // replaced below by a failing builder
  world.add_template("Levels/Businesmanlvl", [](engine::Object&) { throw engine::MissingReference("gone"); });
  gc().Map->set_active(false);
  gc().index = 0;
  gc().call("LevelManager");
  EXPECT_TRUE(gc().Map->active_self());  // shown before spawning
  test_support::expect_error("GameControl.LevelManager stopped");
}

TEST_F(City, ALevelWithTooFewChildrenStopsAtThatChildKeepingEarlierItems) {
  open();
  // Vehicle 0 marks children 1, 2 and 3; give it a level with only two children.
  world.add_template("Levels/Businesmanlvl", [](engine::Object& root) {
    for (int i = 0; i < 2; ++i)
      root.world().create_object("Stop" + std::to_string(i), &root).add_component<engine::MinimapItem>();
  });
  auto& cam = *gc().Motr_camera->get_component<engine::ChaseCamera>();
  cam.tps_distance = 1.5f;
  gc().index = 0;
  gc().call("LevelManager");
  EXPECT_EQ(gc().Map->get_component<engine::Minimap>()->highlighted_items().size(), 1u);
  EXPECT_FLOAT_EQ(cam.tps_distance, 1.5f);  // the camera values come after the items
  test_support::expect_error("child 2 of \"Businesmanlvl(Clone)\", which has 2");
}

}  // namespace
