// The ground missions played with the controls alone: from where the level puts the vehicle, the
// player steers for each stop in turn at full throttle, easing off close to it, and the stops,
// their sequences and the mission outcome follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "tests/game/city_fixture.h"

namespace {

struct Driving : test_support::City {
  void board(int n) {
    open({{"SetPref", 1}, {("Car" + std::to_string(n)).c_str(), 1}});
    approach(n);
    press("GameControl.GetInVehicle");
    world.run_seconds(3.2);
  }
  engine::CarController& car() { return *engine::vehicle_manager().active_player_vehicle(); }
  /// A stop has reacted once its trigger is off or its object hidden.
  static bool reacted(engine::Object& stop) {
    auto box = stop.get_component<engine::BoxCollider>();
    return !stop.active_in_hierarchy() || !box.alive() || !box->enabled();
  }
  /// Steers for the stop by the axes until it reacts; false after `seconds`.
  bool drive_into(const char* name, double seconds, float cruise_kmh = 60) {
    engine::Object& stop = find(name);
    return steer([&] { return stop.get_component<engine::BoxCollider>()->world_center(); }, [&] { return reacted(stop); },
                 seconds, cruise_kmh);
  }
  /// Steers for a point on the road until within a few metres of it (a corner to take).
  bool drive_by(glm::vec3 at, double seconds, float cruise_kmh = 40) {
    return steer([&] { return at; }, [&] { return glm::distance(at, car().object().position()) < 6; }, seconds,
                 cruise_kmh);
  }
  bool steer(const std::function<glm::vec3()>& target, const std::function<bool()>& done, double seconds,
             float cruise_kmh) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (done()) {
        release();
        return true;
      }
      engine::Object& me = car().object();
      glm::vec3 to = target() - me.position();
      to.y = 0;
      const float d = glm::length(to);
      const glm::vec3 f = me.forward();
      const float side = f.x * to.z - f.z * to.x;  // > 0: the stop lies to the left
      const float angle = std::atan2(-side, glm::dot(glm::vec3(f.x, 0, f.z), to));
      engine::input().set_axis("Horizontal", std::clamp(angle * 2.5f, -1.0f, 1.0f));
      const float want = std::min(cruise_kmh, 8 + d * 2);
      engine::input().set_axis("Vertical", car().speed < want ? 1.0f : car().speed > want + 5 ? -0.5f : 0.0f);
      world.step_frame();
    }
    release();
    return done();
  }
  void release() {
    engine::input().set_axis("Vertical", 0);
    engine::input().set_axis("Horizontal", 0);
  }
};

TEST_F(Driving, TheBusReachesItsThreeStopsAndTheMissionEnds) {
  board(3);
  ASSERT_TRUE(drive_into("BusPick", 30)) << "the boarding stop";
  world.run_seconds(14.5);
  ASSERT_TRUE(active("BusDrop1"));
  ASSERT_TRUE(drive_into("BusDrop1", 40)) << "the first drop stop";
  world.run_seconds(4.3);
  ASSERT_TRUE(active("BusDrop2"));
  ASSERT_TRUE(drive_into("BusDrop2", 60, 35)) << "the second drop stop, round the corner";
  world.run_seconds(4.3);
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(world.prefs().get_int("Car3"), 1);
}

TEST_F(Driving, TheJeepParksAtItsFourMarkersWithoutLeavingTheStreet) {
  board(6);
  for (const char* marker : {"ParkA", "ParkB", "ParkC", "Final"}) ASSERT_TRUE(drive_into(marker, 30, 40)) << marker;
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(world.prefs().get_int("Car6"), 1);
  EXPECT_FALSE(active("FailPanel"));
}

TEST_F(Driving, TheTaxiPicksTheBusinessmanUpAndDropsHimOff) {
  board(0);
  ASSERT_TRUE(drive_into("PickUpStop", 30)) << "the pick-up";
  world.run_seconds(5.3);
  ASSERT_TRUE(drive_by({-3, 1, 97}, 30)) << "north up the main street";
  ASSERT_TRUE(drive_into("DropStop", 60, 40)) << "the drop-off, west along the north cross street";
  world.run_seconds(5.7);
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(world.prefs().get_int("Car0"), 1);
}

TEST_F(Driving, TheHeliCarFliesOverAndIsDrivenToTheDropOffAfterItsTouchdown) {
  board(1);
  ASSERT_TRUE(drive_into("PickUpStop", 30)) << "the pick-up";
  world.run_seconds(5.3);
  ASSERT_TRUE(drive_into("TakeOffPad", 30, 30)) << "onto the take-off pad";
  EXPECT_TRUE(active("Helicontrol"));
  world.run_seconds(1.2);
  ASSERT_TRUE(drive_into("LandingPad", 60, 50)) << "flown into the landing column";
  engine::LogCapture log;
  for (int i = 0; i < 600 && !log.contains("is working here??"); ++i) world.step_frame();
  ASSERT_TRUE(log.contains("is working here??")) << "touched down";
  world.run_seconds(4.2);
  EXPECT_TRUE(active("motr_canvas"));
  ASSERT_TRUE(drive_into("DropStop", 60, 40)) << "driven to the drop-off";
  world.run_seconds(5.7);
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(world.prefs().get_int("Car1"), 1);
}

TEST_F(Driving, TheTractorWorksTwoRowsOfTheFieldAndTheMissionEnds) {
  board(2);
  // West along the middle row, round the field's end, east along the next row.
  for (glm::vec3 at : {glm::vec3{-96, 0, -40}, glm::vec3{-100, 0, -30}, glm::vec3{-88, 0, -32}, glm::vec3{-44, 0, -32}}) {
    ASSERT_TRUE(drive_by(at, 30, 30)) << at.x << ", " << at.z;
    if (active("ShowPopUpNextMission")) break;
  }
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(world.prefs().get_int("Car2"), 1);
}

}  // namespace
