/*
 * Plays missions in the shared City fixture: picking the next vehicle, the reset that follows, the
 * bus and jeep marker sequences, failure and the parachute. drive() takes the player into a
 * vehicle through the normal prompt, and drive_onto() then places that vehicle on a marker instead
 * of steering it there. Progress lives in the preferences Car0 to Car9, where 1 means done, and
 * the controller's index holds the current pick. Some steps are checked by the lines they log.
 */
#include <gtest/gtest.h>

#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/missions/BusLevel.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

using test_support::City;

namespace {

struct Mission : City {
  /// Gets into vehicle n (unlocking it first) and waits for the drive to begin.
  void drive(int n) {
    // Next() reads the same preference as done, so after drive(n) vehicle n no longer counts as an
    // open mission.
    world.prefs().set_int("Car" + std::to_string(n), 1);
    approach(n);
    press("GameControl.GetInVehicle");
    world.run_seconds(3.1);
  }
  // Goes through the active player vehicle, so it needs a drive in progress.
  engine::Object& vehicle() { return engine::vehicle_manager().active_player_vehicle()->object(); }
  /// Puts the driven vehicle on the named marker of the level and lets physics see it.
  void drive_onto(const char* marker) {
    vehicle().set_position(find(marker).position());
    world.run_frames(2);
  }
};

TEST_F(Mission, NextPicksTheLowestUndoneVehicle) {
  // Both 2 and 3 are undone and the lower one wins; previous then holds 5, the vehicle just
  // driven.
  open({{"SetPref", 1}, {"Car0", 1}, {"Car1", 1}, {"Car2", 0}, {"Car3", 0}});
  drive(5);
  gc().Next();
  EXPECT_EQ(gc().index, 2);
  EXPECT_EQ(gc().previous, 5);
  EXPECT_FALSE(test_support::test_log().contains("Car_pref="));
}

TEST_F(Mission, NextWithCarZeroUnsetPicksZeroAndLogsIt) {
  // Car0 is not stored and so reads as undone. This pick is logged, whereas the pick of 2 in the
  // test above logs no such line.
  open({{"SetPref", 1}});
  drive(3);
  gc().Next();
  EXPECT_EQ(gc().index, 0);
  EXPECT_TRUE(test_support::test_log().contains("Car_pref=0"));
}

TEST_F(Mission, NextWithEveryVehicleDoneKeepsTheNumber) {
  // With all ten at 1 there is nothing to pick, so index stays at 6.
  open({{"SetPref", 1}, {"Car0", 1}, {"Car1", 1}, {"Car2", 1}, {"Car3", 1}, {"Car4", 1}, {"Car5", 1},
        {"Car6", 1}, {"Car7", 1}, {"Car8", 1}, {"Car9", 1}});
  drive(6);
  gc().Next();
  EXPECT_EQ(gc().index, 6);
}

TEST_F(Mission, NextAfterTheCropFieldHidesItsMissionObject) {
  open();
  drive(2);
  pool().PooledOthersObjects(2);
  // Keeps its own reference, so the check still concerns this crop whatever OtherObject holds
  // after Next().
  engine::Ref<engine::Object> crop = pool().OtherObject;
  gc().Next();
  EXPECT_FALSE(crop->active_self());
}

TEST_F(Mission, NextAfterACraftReloadsTheSceneWhileTheResetStillRunsThatFrame) {
  open();
  // Set by hand instead of driving there; Next() chooses the reload by the number it finds here.
  gc().index = 8;
  gc().Next();
  EXPECT_TRUE(world.scene_change_pending());
  EXPECT_TRUE(test_support::test_log().contains("Index value_0"));  // the reset ran, with the picked number
  // Kept to compare afterwards: the old controller is dead after the frame, while the static
  // reference leads to the new one.
  auto old = GameControl::manager.get();
  world.step_frame();
  EXPECT_FALSE(old.alive());
  EXPECT_TRUE(GameControl::manager.get().alive());
  EXPECT_EQ(gc().index, 0);  // a fresh controller; the pick was lost with the reload
}

TEST_F(Mission, TheFadeBackStopsEveryRoutineOfTheController) {
  open();
  int ran = 0;
  // The coroutine reaches ran through this lambda object, so the lambda must outlive the routine
  // and is kept in a local variable.
  auto waiter = [&]() -> engine::Routine {
    co_await engine::wait_seconds(5);
    ++ran;
  };
  drive(1);
  gc().start_routine(waiter());
  gc().Next();
  world.run_seconds(2.8);
  EXPECT_FALSE(active("FadeIn"));
  EXPECT_EQ(gc().running_routines(), 0);
  // 2.8 + 3 = 5.8 s is past the routine's five seconds, so ran staying 0 means it was stopped, not
  // just still waiting.
  world.run_seconds(3);
  EXPECT_EQ(ran, 0);
}

TEST_F(Mission, AfterNextTheCharacterIsOnFootVisibleAndControllableAtTheResetPose) {
  open();
  drive(3);
  EXPECT_FALSE(walker().object().active_in_hierarchy());  // hidden inside the parked bus
  gc().CompletedMission();
  press("GameControl.Next");
  world.run_seconds(3);
  engine::Object& me = walker().object();
  EXPECT_TRUE(me.active_in_hierarchy());
  EXPECT_EQ(me.parent(), nullptr);
  EXPECT_TRUE(me.child(0).active_self());
  EXPECT_FALSE(walker().gettingOnCar);
  EXPECT_FALSE(walker().characterComponents.myRigidbody->is_kinematic());
  EXPECT_TRUE(walker().characterComponents.MyPlayer->get_component<engine::ThirdPersonController>()->enabled());
  // Entry 10 of VehiclesPositon is the reset pose. Height is left out of the comparison, since the
  // body is no longer kinematic and can settle.
  glm::vec3 reset = gc().VehiclesPositon[10]->position();
  EXPECT_LT(glm::length(glm::vec2(me.position().x - reset.x, me.position().z - reset.z)), 0.5f);
  // And it walks.
  engine::input().set_axis("Vertical", 1);
  world.run_seconds(1);
  // More than the 0.5 allowed above, so a small offset from the reset cannot pass for walking.
  EXPECT_GT(glm::length(me.position() - reset), 1.0f);
}

TEST_F(Mission, RegisterNewCarHandsTheMissionCarToThePlayerOrPutsItAway) {
  open();
  gc().RegisterNewCar({}, 8);
  engine::CarController& car = *pool().OtherObject->get_component<engine::CarController>();
  EXPECT_EQ(engine::vehicle_manager().active_player_vehicle().try_get(), &car);
  EXPECT_TRUE(car.engine_running);
  EXPECT_TRUE(car.can_control);
  auto& cam = *gc().Motr_camera->get_component<engine::ChaseCamera>();
  EXPECT_FLOAT_EQ(cam.tps_distance, 7);
  EXPECT_FLOAT_EQ(cam.tps_height, 1.5f);
  // The same call now takes the other branch: engine off, control taken away and the car hidden.
  gc().destroy = true;
  gc().RegisterNewCar({}, 8);
  EXPECT_FALSE(car.engine_running);
  EXPECT_FALSE(car.can_control);
  EXPECT_FALSE(car.object().active_self());
}

TEST_F(Mission, BoardingLastsFourteenPointFourSecondsAndEachDropFourPointTwoLongerWhilePaused) {
  open();
  drive(3);
  drive_onto("BusPick");
  // While passengers board, the bus is held kinematic exactly on the marker; it is released when
  // the first drop appears.
  EXPECT_TRUE(vehicle().get_component<engine::Rigidbody>()->is_kinematic());
  EXPECT_EQ(vehicle().position(), find("BusPick").position());
  // Only scaled time counts: 14.3 s here and 0.15 s after the pause make 14.45, just past 14.4,
  // and the five paused seconds add nothing.
  world.run_seconds(14.3);
  EXPECT_FALSE(active("BusDrop1"));
  world.time().scale = 0;  // paused: the sequence waits
  world.run_seconds(5);
  EXPECT_FALSE(active("BusDrop1"));
  world.time().scale = 1;
  world.run_seconds(0.15);
  EXPECT_TRUE(active("BusDrop1"));
  EXPECT_FALSE(vehicle().get_component<engine::Rigidbody>()->is_kinematic());

  drive_onto("BusDrop1");
  // 4.1 s is short of the 4.2 s a drop takes, and 0.15 s more passes it.
  world.run_seconds(4.1);
  EXPECT_FALSE(active("BusDrop2"));
  world.run_seconds(0.15);
  EXPECT_TRUE(active("BusDrop2"));
  EXPECT_TRUE(find("BusDrop1").get_component<engine::Renderer>()->enabled());  // the drop marker stays drawn

  // The last drop completes the mission: the preference is 1, the popup shows and the completion
  // line is logged exactly once.
  drive_onto("BusDrop2");
  world.run_seconds(4.3);
  EXPECT_EQ(world.prefs().get_int("Car3"), 1);
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(test_support::test_log().count("IndexValue+3"), 1);
}

// Markers in the order they are driven onto, and whether that order finishes the mission.
struct JeepCase {
  std::vector<const char*> order;
  bool completes;
};

class Jeep : public Mission, public ::testing::WithParamInterface<JeepCase> {};

TEST_P(Jeep, CompletesOnlyAtFinalWithFourOrMoreMarkers) {
  open();
  drive(6);
  // A fifth marker for the orders that need one.
  engine::Object& extra = world.create_object("ParkE", gc().InstantiatedLevel.try_get());
  // The tag makes this marker count like the level's own parking spots.
  extra.set_tag("JeepPark");
  extra.set_position({60, 1.5f, 100});
  auto& box = extra.add_component<engine::BoxCollider>();
  box.set_size({8, 4, 8});
  // A trigger reports the overlap without blocking the jeep.
  box.set_trigger(true);
  for (const char* m : GetParam().order) drive_onto(m);
  EXPECT_EQ(test_support::test_log().count("IndexValue+6"), GetParam().completes ? 1 : 0);
  EXPECT_EQ(active("ShowPopUpNextMission"), GetParam().completes);
  // Final raises the count too, so the total equals the number of markers in any order.
  EXPECT_EQ(vehicle().get_component<CarComponents>()->count, int(GetParam().order.size()));
}

// The count matters at the moment Final is reached. After three parks Final is the fourth marker
// and completes; reached first or second it sees a count of 1 or 2, and the later parks do not
// make up for it. Four parks without Final reach 4 but complete nothing.
INSTANTIATE_TEST_SUITE_P(
    Orders, Jeep,
    ::testing::Values(JeepCase{{"ParkA", "ParkB", "ParkC", "Final"}, true}, JeepCase{{"Final", "ParkA", "ParkB", "ParkC"}, false},
                      JeepCase{{"ParkA", "Final", "ParkB", "ParkC"}, false},
                      JeepCase{{"ParkA", "ParkB", "ParkC", "ParkE", "Final"}, true},
                      JeepCase{{"ParkA", "ParkB", "ParkC", "ParkE"}, false}));

TEST_F(Mission, EachMarkerReactsOncePerLevelInstanceAndANewGetInCountsFromZero) {
  open();
  drive(6);
  drive_onto("ParkA");
  drive_onto("ParkA");  // hidden now: nothing more
  // Moves 20 units away and back, so entering the spot anew is tried as well as staying on it.
  vehicle().set_position(find("ParkA").position() + glm::vec3(20, 0, 0));
  world.run_frames(2);
  drive_onto("ParkA");
  EXPECT_EQ(vehicle().get_component<CarComponents>()->count, 1);
  press("GameControl.GetOutVehicle");
  world.run_seconds(10);
  approach(6);
  press("GameControl.GetInVehicle");
  world.run_seconds(3.1);
  // The count was 1 before getting out, so 0 shows that getting in resets it.
  EXPECT_EQ(vehicle().get_component<CarComponents>()->count, 0);
}

TEST_F(Mission, FailedShowsTheFailPanelAndNothingElse) {
  open();
  drive(0);
  gc().Failed();
  EXPECT_TRUE(active("FailPanel"));
  // The mission carries on behind the panel: the taxi is still there and time is not paused.
  EXPECT_TRUE(active("0Taxi(Clone)"));
  EXPECT_EQ(world.time().scale, 1.0f);
}

TEST_F(Mission, TheParachuteFollowsTheActiveVehicleAndGoesAway) {
  open();
  drive(7);
  gc().SpawnParashot();
  ASSERT_TRUE(gc().InstantiatedParachute.alive());
  EXPECT_EQ(gc().InstantiatedParachute->position(), vehicle().position());
  gc().SpawnParashotDestroy();
  // The parachute is gone only after a frame has passed, so one is stepped before the check.
  world.step_frame();
  EXPECT_FALSE(gc().InstantiatedParachute.alive());
  gc().SpawnParashotDestroy();  // none left: nothing
}

}  // namespace
