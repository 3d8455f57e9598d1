// The stunt courses driven as a player does: full throttle from the start point, nothing else.
// The run-up gives the speed that clears every ramp and pit, and the car crosses the finish
// without touching a fail zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "game/missions/CarStunt.h"
#include "game/missions/JeepLevel.h"
#include "tests/game/city_fixture.h"

namespace {

struct Course {
  int n;
  const char* name;
  const char* root;
  float seconds;  // the finish is reached within this time at full throttle
};
void PrintTo(const Course& c, std::ostream* os) { *os << c.name; }

struct StuntCourse : test_support::City, ::testing::WithParamInterface<Course> {
  template <class Script>
  int fail_touches() {
    int touches = 0;
    for (auto& s : world.find_objects_of_type<Script>())
      if (s->object().name() == "Fail") touches += 2 - s->Chances;
    return touches;
  }
};

TEST_P(StuntCourse, FullThrottleFromTheStartClearsEveryPitToTheFinish) {
  const Course& c = GetParam();
  open({{"SetPref", 1}, {c.n == 7 ? "Car7" : "Car5", 1}});
  approach(c.n);
  press("GameControl.GetInVehicle");
  world.run_seconds(3.2);
  ASSERT_TRUE(active(c.root));
  engine::Object& finish = find(c.root);
  engine::input().set_axis("Vertical", 1);
  // The player keeps the car on the course's line, as anyone at the wheel would.
  const glm::vec3 line = find(c.root).child(0).forward();
  const glm::vec3 through = find(c.root).child(0).position();
  bool finished = false;
  for (int i = 0; i < int(c.seconds * 10) && !finished; ++i) {
    engine::Object& car = engine::vehicle_manager().active_player_vehicle()->object();
    const glm::vec3 right{line.z, 0, -line.x};
    const float off = glm::dot(car.position() - through, right), heading = glm::dot(car.forward(), right);
    engine::input().set_axis("Horizontal", std::clamp(-0.3f * off - 2 * heading, -1.0f, 1.0f));
    world.run_seconds(0.1);
    finished = !finish.get_component<engine::BoxCollider>()->enabled();
  }
  EXPECT_TRUE(finished) << "across the finish within " << c.seconds << " s";
  EXPECT_EQ(c.n == 7 ? fail_touches<CarStunt>() : fail_touches<JeepLevel>(), 0) << "no pit touched";
}

const Course courses[] = {
    {7, "stuntcar", "CarStuntlevel1(Clone)", 20},
    {5, "megastunt", "MegaStuntlvl(Clone)", 20},
};
INSTANTIATE_TEST_SUITE_P(Courses, StuntCourse, ::testing::ValuesIn(courses),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
