// The cargo plane's level played with the axes alone: fly it to the strip and set it down, drive
// the car it brought through the gate into the hangar, and the city reloads with the flag stored
// and the level counter raised.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "content/craft_flight.h"
#include "engine/animator.h"
#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/vehicle_manager.h"
#include "game/gameplay/ObjectsPool.h"
#include "tests/game/city_fixture.h"

namespace {

struct CargoLevel : test_support::City {
  /// Runs frames until `done`, at most `seconds`; true when it happened.
  bool run_until(const std::function<bool()>& done, double seconds, const std::function<void()>& each = {}) {
    for (int i = 0; i < int(seconds * 60) && !done(); ++i) {
      if (each) each();
      world.step_frame();
    }
    return done();
  }
  bool hidden(const char* name) { return !find(name).active_self(); }
  engine::CarController* driven() { return engine::vehicle_manager().active_player_vehicle().try_get(); }
  /// Full throttle, steered onto the apron road's line (x 150, northwards).
  void drive_north() {
    engine::Object& car = driven()->object();
    const float off = car.position().x - 150, heading = car.forward().x;
    engine::input().set_axis("Vertical", 1);
    engine::input().set_axis("Horizontal", std::clamp(-0.3f * off - 2 * heading, -1.0f, 1.0f));
  }
};

TEST_F(CargoLevel, FlownToTheStripAndDrivenThroughTheGateIntoTheHangar) {
  open({{"SetPref", 1}, {"Car4", 1}, {"Mode_Select", 0}});
  approach(4);
  press("GameControl.GetInVehicle");
  world.run_seconds(3.1);
  ASSERT_TRUE(active("CargoLevel(Clone)"));
  engine::Object& plane = *gc().ActivePlayer;
  const engine::Ref<GameControl> city = GameControl::manager.get();

  // Level past the lake, then the dive onto the strip; the stage holds the dive from there.
  ASSERT_TRUE(run_until([&] { return active("ShowPopUpNextMission"); }, 25,
                        [&] { engine::input().set_axis("Vertical", plane.position().x > -10 ? -1.0f : 0.0f); }));
  EXPECT_EQ(world.prefs().get_int("Car4"), 1);
  EXPECT_FALSE(active("FailPanel")) << "clear of the lake";

  // Rolling out low, it parks: ramp down, the car it brought handed to the player.
  ASSERT_TRUE(run_until([&] { return hidden("PlanPark"); }, 5));
  EXPECT_TRUE(active("CargoRamp"));
  ASSERT_NE(driven(), nullptr);
  EXPECT_EQ(&driven()->object(), pool().OtherObject.try_get());
  EXPECT_TRUE(driven()->can_control);
  EXPECT_TRUE(active("Motr_camera"));
  world.run_seconds(5);
  const glm::vec3 parked = plane.position();
  EXPECT_NEAR(parked.y, 2, 0.01f) << "down on the strip";
  engine::input().set_axis("Vertical", 1);  // the player's throttle moves the car, not the plane
  world.run_seconds(1);
  EXPECT_EQ(plane.position(), parked);

  // North to the gate: the car is held while it opens, then the controls are back.
  ASSERT_TRUE(run_until([&] { return hidden("GateZone"); }, 15, [&] { drive_north(); }));
  engine::CarController& car = *driven();
  EXPECT_TRUE(car.rigidbody()->is_kinematic());
  EXPECT_FALSE(active("motr_canvas"));
  world.run_seconds(2.1);
  EXPECT_TRUE(active("motr_canvas"));
  EXPECT_FALSE(car.rigidbody()->is_kinematic());
  EXPECT_TRUE(find("CargoGate").get_component<engine::Animator>()->is_in_state("Open"));

  // On into the hangar: it takes the car back, and the city loads again.
  ASSERT_TRUE(run_until([&] { return hidden("HangarZone"); }, 15, [&] { drive_north(); }));
  engine::input().set_axis("Vertical", 0);
  engine::input().set_axis("Horizontal", 0);
  EXPECT_FLOAT_EQ(car.rigidbody()->drag(), 100);
  world.run_seconds(2.1);
  EXPECT_FALSE(car.object().active_self()) << "put away";
  EXPECT_FALSE(car.engine_running);
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels1"), 0);
  world.run_seconds(2.1);
  EXPECT_FALSE(city.alive()) << "the city scene was loaded again";
  EXPECT_TRUE(GameControl::manager.get().alive());
  EXPECT_EQ(world.prefs().get_int("Car4"), 1);
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels1"), 1);
  EXPECT_EQ(world.prefs().get_int("SelectedLevelIndex"), 1);
}

}  // namespace
