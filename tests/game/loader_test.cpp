/*
 * Runs Loading_AdsSDK through a background scene load and checks what its fill image and
 * percentage text show on the way. The fixture registers the loader scene and its target, and
 * open() loads the first and steps one frame, so a test just advances time and reads the widgets.
 * The scene builder fills the raw pointers, which are read only while the loader scene is still
 * active.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menus/Loading_AdsSDK.h"
#include "tests/support/fixtures.h"

namespace {

// A loader scene and the scene it loads; the background load takes 3 s of real time to reach 0.9.
struct Loader : ::testing::Test {
  engine::World world{[] {
    engine::WorldOptions o;
    o.async_load_seconds = 3;
    return o;
  }()};
  Loading_AdsSDK* loader = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* label = nullptr;

  void open(const char* scene_to_load) {
    world.add_scene("Loader", [this, scene_to_load](engine::World& w) {
      auto& o = w.create_object("Loader");
      loader = &o.add_component<Loading_AdsSDK>();
      loader->sceneToLoad = scene_to_load;
      bar = &w.create_object("fillImage").add_component<engine::Image>();
      // Starts away from zero, so a bar tweened down to 0 can be told from one nobody touched.
      bar->set_fill_amount(0.25f);
      label = &w.create_object("percentage").add_component<engine::Text>();
      label->set_text("scene");
      loader->fillImage = engine::Ref<engine::Image>(*bar);
      loader->percentage = engine::Ref<engine::Text>(*label);
    });
    world.add_scene("OpenWorldGamePlay", [](engine::World& w) { w.create_object("City"); });
    world.load_scene_now(0);
    world.step_frame();
  }
};

TEST_F(Loader, BarFollowsTheProgressEveryOneAndAHalfSecondsUntilTheCityReplacesIt) {
  open("OpenWorldGamePlay");
  EXPECT_EQ(label->text(), "0%");
  world.run_seconds(1.45);  // the first tween has ended; the next step is still ahead
  EXPECT_EQ(label->text(), "0%");
  EXPECT_NEAR(bar->fill_amount(), 0, 1e-6);  // tweened down from the scene's 0.25
  // Now 1.6 s in, just past the step at 1.5 s; 0.9 is reached at 3 s, so about 45% is due.
  world.run_seconds(0.15);
  const int shown = std::stoi(label->text());
  EXPECT_GE(shown, 40);
  EXPECT_LE(shown, 50);
  EXPECT_EQ(label->text(), std::to_string(shown) + "%");
  world.run_seconds(3);
  EXPECT_EQ(world.active_scene().name, "OpenWorldGamePlay");
  EXPECT_TRUE(world.find("City").alive());
}

TEST_F(Loader, ASceneThatIsNotInTheBuildLeavesTheBarAsTheSceneGaveIt) {
  open("Nowhere");
  test_support::expect_error("Nowhere");
  world.run_seconds(3);
  EXPECT_EQ(world.active_scene().name, "Loader");
  // The values from the builder survive, so no progress step has run.
  EXPECT_FLOAT_EQ(bar->fill_amount(), 0.25f);
  EXPECT_EQ(label->text(), "scene");
}

}  // namespace
