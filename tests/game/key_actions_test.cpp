// The game's keys through the engine's actions, and the on-foot HUD's thumb controls as the
// pointer routing finds them.
#include <gtest/gtest.h>

#include "engine/application.h"
#include "engine/ui_pointer.h"
#include "tests/game/city_fixture.h"

namespace {

using test_support::City;

// The key goes down and up before any frame runs, so the engine has to remember the press and not
// just sample the held state. The two frames let the action and its effects happen.
void press_key(engine::World& world, const char* key) {
  engine::input().key(key, true);
  engine::input().key(key, false);
  world.run_frames(2);
}

TEST_F(City, EscapePausesTheGameAndEscapeAgainResumesIt) {
  open();
  world.run_seconds(1);
  ASSERT_EQ(engine::time().scale, 1);
  // Pausing sets the time scale to 0, so the second Escape also proves that keys still work while
  // game time stands still.
  press_key(world, "Escape");
  EXPECT_EQ(engine::time().scale, 0);
  EXPECT_TRUE(gc().PausePanel->active_self());
  press_key(world, "Escape");
  EXPECT_EQ(engine::time().scale, 1) << "the second Escape resumes";
  EXPECT_FALSE(gc().PausePanel->active_self());
}

TEST_F(City, OnFootTheJoysticksCornerTakesAThumbAndTheTaxisDoorKeyGetsIn) {
  open();
  world.run_seconds(1);
  engine::Application& a = engine::app();
  const glm::vec2 home = engine::joystick_home(a.screen_width(), a.screen_height());
  EXPECT_EQ(engine::pointers().element_at(home).role, engine::PointerRole::joystick);
  approach(0);
  ASSERT_TRUE(gc().getInVehicle->active_self());
  press_key(world, "E");
  // Getting in takes game time, so the vehicle's canvas is checked only after it.
  world.run_seconds(3);
  EXPECT_TRUE(gc().motr_canvas->active_self()) << "E pressed GET IN";
}

}  // namespace
