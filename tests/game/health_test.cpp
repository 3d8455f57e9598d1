/*
 * Checks the health bar, the crash handling that lowers it, repair, reset, pause, leaving the
 * scene and the click sounds of the city controller. Most tests open the city and get into vehicle
 * 0 through drive(); crash() then throws a car at a wall placed in front of it. The bar belongs to
 * the scene and not to the controller, so a reference taken early still works after the controller
 * is destroyed. Pausing sets the time scale of the world, so leaving from a paused drive has to
 * put it back to 1.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/audio.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

using test_support::City;

namespace {

// Adds the two moves shared by the tests below: taking the wheel and running into something.
struct Health : City {
  engine::Image& bar() { return *gc().Health; }
  /// Gets into vehicle 0 and waits for the drive to begin.
  engine::CarController& drive() {
    approach(0);
    press("GameControl.GetInVehicle");
    // The car appears 3 s after the button, so the active vehicle can be read only after that.
    world.run_seconds(3.1);
    return *engine::vehicle_manager().active_player_vehicle();
  }
  /// Throws the car at a wall across its way.
  void crash(engine::CarController& car, float speed) {
    engine::Object& o = car.object();
    engine::Object& wall = world.create_object("CrashWall");
    // The wall stands 6 units ahead and takes the rotation of the car, so the hit is head-on
    // whichever way the car faces.
    wall.set_position(o.position() + o.forward() * 6.0f);
    wall.set_rotation(o.rotation());
    wall.add_component<engine::BoxCollider>().set_size({10, 4, 1});
    // Sets the speed directly instead of accelerating, which makes the force of the hit depend on
    // the given number.
    car.rigidbody()->set_velocity(o.forward() * speed);
    world.run_seconds(1);
  }
};

// ---- the bar ------------------------------------------------------------------------------------

TEST_F(Health, EachHitTakesATenthInSinglePrecisionAndTenEmptyTheBar) {
  open();
  // From full: 0.9, 0.8, ... and the seventh hit is 0.2999999, not 0.3, so no alarm.
  const float after[] = {0.899999976f, 0.799999952f, 0.699999928f, 0.599999905f, 0.499999911f, 0.399999917f,
                         0.299999923f, 0.199999928f, 0.099999927f, 0, 0, 0};
  // Twelve hits on ten tenths: the last two check that the bar stays at 0 and does not go below.
  for (int hit = 0; hit < 12; ++hit) {
    gc().Healthy();
    // Exact comparison on purpose: the rounding errors of repeated subtraction are part of the
    // expected result.
    EXPECT_EQ(bar().fill_amount(), after[hit]) << "hit " << hit + 1;
  }
  EXPECT_NE(after[6], 0.3f);
  EXPECT_FALSE(test_support::test_log().contains("alaarm"));

  // A bar that lands on 0.3 exactly raises the alarm, once.
  bar().set_fill_amount(0.4f);
  // 0.4f - 0.1f rounds to exactly 0.3f, while seven steps down from 1 end just below it. The alarm
  // compares for equality, so the way to the value decides whether it sounds.
  gc().Healthy();
  EXPECT_EQ(bar().fill_amount(), 0.3f);
  EXPECT_EQ(test_support::test_log().count("alaarm"), 1);
  gc().Healthy();
  EXPECT_EQ(test_support::test_log().count("alaarm"), 1);
}

// ---- the collision hook -------------------------------------------------------------------------

struct HookCase {
  const char* name;
  float speed;
  // Returns the car to throw; may drive one first.
  std::function<engine::CarController&(Health&)> car;
  // The expected bar after one second: 0.9 means one hit was counted, 1 means none.
  float fill;
};

class HealthHook : public Health, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HealthHook, HardHitsOfAnyCarLowerTheBarWhileAControllerLives) {
  const HookCase& c = GetParam();
  open();
  // Taken before the car is fetched, because one of the cases destroys the controller that gc()
  // would be asked for.
  engine::Ref<engine::Image> health = gc().Health;
  engine::CarController& car = c.car(*this);
  crash(car, c.speed);
  EXPECT_EQ(health->fill_amount(), c.fill);
}

engine::CarController& driven(Health& t) { return t.drive(); }

// Brings in a traffic car with nobody at the wheel and lets it settle for a second before it is
// thrown.
engine::CarController& loose(Health& t) {
  engine::Object& car = t.world.instantiate(t.world.load("Traffic/Car"));
  car.set_position({-60, 1.2f, -120});
  t.world.run_seconds(1);
  return *car.get_component<engine::CarController>();
}

engine::CarController& driven_then_controller_gone(Health& t) {
  engine::CarController& car = t.drive();
  engine::Ref<engine::Image> health = t.gc().Health;
  // Removes the controller component alone and leaves its object and the bar. The frame after it
  // lets the removal take effect.
  t.world.destroy_component(GameControl::manager.get());
  t.world.step_frame();
  EXPECT_FALSE(GameControl::manager.get().alive());
  EXPECT_TRUE(health.alive());
  return car;
}

// Speeds 14 and 3 fall on the two sides of what counts as a hard hit. The last two rows show that
// a driver is not needed but a living controller is.
INSTANTIATE_TEST_SUITE_P(Table, HealthHook,
                         ::testing::Values(HookCase{"hard_hit_of_the_driven_car", 14, driven, 0.9f},
                                           HookCase{"soft_hit_of_the_driven_car", 3, driven, 1},
                                           HookCase{"hard_hit_of_a_car_nobody_drives", 14, loose, 0.9f},
                                           HookCase{"hard_hit_with_no_controller", 14, driven_then_controller_gone, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- repair, parts and reset --------------------------------------------------------------------

TEST_F(Health, RepairPartsAndResetNeedACarDrivenInThisScene) {
  open();
  for (const char* op : {"VehicleRepair", "LoadParts", "CarReset"}) {
    // Empties the log so that the count of one error below belongs to this operation alone.
    test_support::test_log().clear();
    EXPECT_FALSE(gc().call(op));
    test_support::expect_error(std::string("GameControl.") + op + " stopped: missing reference");
    EXPECT_EQ(test_support::test_log().errors().size(), 1u) << op;
  }
}

struct FixCase {
  const char* name;
  std::function<void(Health&)> fix;
  bool repaired;
};

class CarFix : public Health, public ::testing::WithParamInterface<FixCase> {};

// Both ways put the bumper back; they differ in the repaired flag, which only the repair button
// sets again.
TEST_P(CarFix, RepairUndoesTheDamageLoadPartsOnlyPutsThePartsBack) {
  open();
  engine::CarController& car = drive();
  engine::Object& bumper = world.create_object("Bumper", &car.object());
  bumper.set_local_position({0, 0, 2});
  // Joining the list of deformable parts is what lets the crash push the bumper in.
  car.deformable_parts.push_back(engine::Ref<engine::Object>(bumper));
  crash(car, 14);
  // Guards the rest of the test: without real damage first, an unchanged bumper would look
  // repaired.
  ASSERT_FALSE(car.repaired);
  ASSERT_LT(bumper.local_position().z, 1.95f);
  GetParam().fix(*this);
  EXPECT_EQ(bumper.local_position(), glm::vec3(0, 0, 2));
  EXPECT_EQ(car.repaired, GetParam().repaired);
  EXPECT_FALSE(car.repair_requested);
}

INSTANTIATE_TEST_SUITE_P(Table, CarFix,
                         ::testing::Values(FixCase{"repair_button", [](Health& t) { t.press("GameControl.VehicleRepair"); }, true},
                                           FixCase{"load_parts", [](Health& t) { t.gc().LoadParts(); }, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Health, TheResetButtonStandsTheCarBackOnItsWheels) {
  open();
  engine::CarController& car = drive();
  car.object().set_euler_angles({0, 0, 180});
  world.run_seconds(1);
  // A car on its roof has an up vector of about (0, -1, 0). This proves it stayed upside down and
  // did not roll back by itself.
  ASSERT_LT(car.object().up().y, -0.9f);
  press("GameControl.CarReset");
  world.run_seconds(2);
  EXPECT_GT(car.object().up().y, 0.99f);
  EXPECT_EQ(car.wheels_on_ground(), 4);
}

// ---- pause and the scene buttons ----------------------------------------------------------------

struct PauseCase {
  // 1 opens the first panel; 2 and 0 both open the second, so the number is not a panel index.
  int num;
  const char* shown;
  const char* hidden;
};

class PauseNum : public Health, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseNum, PanelOneForOneAndPanelTwoForAnyOtherNumber) {
  const PauseCase& c = GetParam();
  open();
  engine::CarController& car = drive();
  gc().Pause(c.num);
  EXPECT_EQ(world.time().scale, 0);
  EXPECT_TRUE(active(c.shown));
  EXPECT_FALSE(active(c.hidden));
  const glm::vec3 at = car.object().position();
  const double now = world.time().now;
  // Gives the car a speed while time stands still. The position must not change now, but the car
  // has to move once the game resumes.
  car.rigidbody()->set_velocity(car.object().forward() * 10.0f);
  world.run_seconds(1);
  EXPECT_EQ(car.object().position(), at) << "nothing moves while paused";
  EXPECT_EQ(world.time().now, now);

  press("GameControl.Resume");
  EXPECT_FALSE(active("PausePanel"));
  EXPECT_FALSE(active("PausePanel2"));
  EXPECT_EQ(world.time().scale, 1);
  world.run_seconds(0.5);
  EXPECT_NE(car.object().position(), at);
}

INSTANTIATE_TEST_SUITE_P(Table, PauseNum,
                         ::testing::Values(PauseCase{1, "PausePanel", "PausePanel2"}, PauseCase{2, "PausePanel2", "PausePanel"},
                                           PauseCase{0, "PausePanel2", "PausePanel"}));

struct LeaveCase {
  const char* op;
  const char* scene;
};

class LeaveScene : public Health, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveScene, FromAPausedDriveTheSceneLoadsRunningAndTheCarIsLetGo) {
  open();
  drive();
  // Lowers the bar first, so that a full bar after a restart proves the value was loaded afresh.
  gc().Healthy();
  // A handle to the controller of this scene. It has to go dead, which tells a real reload from a
  // scene that was merely kept.
  const engine::Ref<GameControl> before = GameControl::manager.get();
  press("GameControl.Pause", "2");  // the driving canvas's pause
  press(GetParam().op);              // on the pause panel
  world.step_frame();
  EXPECT_EQ(world.active_scene().name, GetParam().scene);
  EXPECT_EQ(world.time().scale, 1);
  EXPECT_FALSE(before.alive());
  EXPECT_FALSE(engine::vehicle_manager().active_player_vehicle().alive());
  // Only the restart row returns to the city, so the bar and the panel are checked there and not
  // for the main menu.
  if (std::string(GetParam().scene) == "OpenWorldGamePlay") {
    world.run_frames(2);
    EXPECT_EQ(gc().Health->fill_amount(), 1) << "a reload starts from the scene's bar";
    EXPECT_FALSE(active("PausePanel"));
  }
}

// "GameControl." is 12 characters long, so the test names become "Restart" and "Home".
INSTANTIATE_TEST_SUITE_P(Table, LeaveScene,
                         ::testing::Values(LeaveCase{"GameControl.Restart", "OpenWorldGamePlay"},
                                           LeaveCase{"GameControl.Home", "mainmenu"}),
                         [](const auto& info) { return std::string(info.param.op).substr(12); });

TEST_F(Health, TheScenePrefSkipsTheCutSceneFromTheNextLoadOn) {
  open({{"SetPref", 0}});
  EXPECT_TRUE(active("CutSceneCamera"));
  // The cut scene is already running and is not cut short; the stored 1 takes effect at the
  // restart below.
  gc().SetScenePref();
  EXPECT_EQ(world.prefs().get_int("SetPref"), 1);
  gc().Restart();
  world.run_frames(3);
  EXPECT_FALSE(active("CutSceneCamera"));
}

TEST_F(Health, SoundsPlayOnceOnTheControllersOwnSource) {
  open();
  engine::Ref<engine::AudioSource> own = gc().get_component<engine::AudioSource>();
  // The audio history grows by one for each sound started, so its size serves as a counter.
  auto starts = [&] { return engine::audio().history().size(); };
  const std::size_t before = starts();
  gc().PlayClips(3);
  ASSERT_EQ(starts(), before + 1);
  EXPECT_EQ(engine::audio().history().back().clip, gc().AudioClips[3]);
  EXPECT_EQ(engine::audio().history().back().source, own);
  EXPECT_TRUE(engine::audio().history().back().one_shot);

  gc().ClickSound();
  ASSERT_EQ(starts(), before + 2);
  EXPECT_EQ(engine::audio().history().back().clip, gc().ButtonClick[0]);
  EXPECT_EQ(engine::audio().history().back().source, own);

  // -1 and the size of the list are the nearest indices outside it. Both must start no sound.
  for (int outside : {-1, int(gc().AudioClips.size())}) gc().PlayClips(outside);
  EXPECT_EQ(starts(), before + 2);
}

}  // namespace
