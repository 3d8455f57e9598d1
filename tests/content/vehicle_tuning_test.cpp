// Every drivable vehicle as the game builds it, alone on a flat road: it stands on its wheels,
// picks up speed as its kind should, and the showroom's bars say what it does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/content.h"
#include "content/models.h"
#include "content/vehicle_handling.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/physics.h"

namespace {

using engine::CarController;
using engine::Object;

struct Road {
  static engine::WorldOptions one_step_frames() {
    engine::WorldOptions o;
    o.frame_step = 0.02f;
    o.fixed_step = 0.02f;
    return o;
  }
  explicit Road(int n) : world(one_step_frames()) {
    content::register_all(world);
    world.add_scene("FlatRoad", [](engine::World& w) {
      Object& road = w.create_object("Road");
      road.set_position({0, -0.5f, 0});
      road.add_component<engine::BoxCollider>().set_size({600, 1, 600});
    });
    world.load_scene_now("FlatRoad");
    Object& car = world.instantiate(world.load_all("Cars").at(std::size_t(n)));
    car.set_position({0, car.position().y, 0});
    this->car = car.get_component<CarController>().try_get();
    body_height = car.get_component<engine::BoxCollider>()->size().y;
    world.run_frames(150);  // settles on its springs
    engine::vehicle_manager().register_player_vehicle(*this->car);
    this->car->start_engine();
    this->car->can_control = true;
  }
  Object& obj() { return car->object(); }
  float ground_speed() {
    glm::vec3 v = car->rigidbody()->velocity();
    return std::hypot(v.x, v.z);
  }
  /// Seconds of full throttle until the car does `kmh`; -1 when it doesn't within `seconds`.
  float seconds_to(float kmh, float seconds) {
    engine::input().set_axis("Vertical", 1);
    for (int i = 1; i <= int(seconds / 0.02f); ++i) {
      world.run_frames(1);
      if (car->forward_speed() * 3.6f >= kmh) return float(i) * 0.02f;
    }
    return -1;
  }

  engine::World world;
  CarController* car = nullptr;
  float body_height = 0;
};

struct Drive {
  int n;
  const char* kind;
  float kmh;      // a speed its kind reaches on a flat road
  float seconds;  // within this time from rest
};
void PrintTo(const Drive& d, std::ostream* os) { *os << d.kind; }

// The bus is heavy and slow but gets there; the stunt cars are the quickest.
const Drive drives[] = {
    {0, "taxi", 60, 6}, {1, "helicar", 60, 6.5f}, {2, "tractor", 30, 6}, {3, "bus", 40, 10},
    {5, "megastunt", 80, 6}, {6, "jeep", 60, 7}, {7, "stuntcar", 80, 6},
};

struct VehicleTuning : ::testing::TestWithParam<Drive> {};

TEST_P(VehicleTuning, RestsOnItsWheelsWithTheBodyClearOfTheRoad) {
  Road r(GetParam().n);
  EXPECT_EQ(r.car->wheels_on_ground(), 4);
  EXPECT_LT(glm::length(r.car->rigidbody()->velocity()), 0.1f) << "settled";
  EXPECT_GT(r.obj().up().y, 0.999f) << "level";
  const float underside = r.obj().position().y - r.body_height * 0.5f;
  EXPECT_GT(underside, 0.2f) << "the body hangs on the springs, well off the road";
  EXPECT_LT(underside, 0.7f);
  // And what the player sees stands on the road: the drawn wheels touch it.
  int drawn = 0;
  for (const auto& wheel : r.world.find_objects_of_type<content::WheelVisual>()) {
    ++drawn;
    EXPECT_NEAR(wheel->object().position().y - wheel->radius, 0, 0.08f) << wheel->object().name();
  }
  EXPECT_EQ(drawn, 4);
}

TEST_P(VehicleTuning, ReachesItsSpeedOnAFlatRoadInTime) {
  const Drive& d = GetParam();
  Road r(d.n);
  const float t = r.seconds_to(d.kmh, d.seconds);
  EXPECT_GT(t, 0) << "reaches " << d.kmh << " km/h within " << d.seconds << " s";
  EXPECT_LT(std::abs(r.obj().position().x), 0.05f * r.obj().position().z) << "straight ahead";
  EXPECT_LT(std::abs(r.obj().forward().x), 0.05f) << "straight ahead";
  EXPECT_EQ(r.car->wheels_on_ground(), 4);
}

// The bars are worked out from the tuning; measured on the road they come out the same.
TEST_P(VehicleTuning, TheShowroomBarsSayHowItDrives) {
  const int n = GetParam().n;
  const float v0 = 25 / 3.6f;
  Road r(n);
  const float t = r.seconds_to(25, 10);
  ASSERT_GT(t, 0);
  const float acceleration = v0 / t;

  // Full brake from there; the distance gives the deceleration.
  const glm::vec3 from = r.obj().position();
  const float v = r.ground_speed();
  engine::input().set_axis("Vertical", -1);
  for (int i = 0; i < 300 && r.car->forward_speed() > 0.05f; ++i) r.world.run_frames(1);
  const float braking = v * v / (2 * glm::distance(from, r.obj().position()));

  // Full lock at walking pace, coasting: the circle the middle of the car runs on.
  engine::input().set_axis("Vertical", 0);
  r.seconds_to(10, 5);
  engine::input().set_axis("Vertical", 0);
  engine::input().set_axis("Horizontal", 1);
  r.world.run_frames(75);
  const float radius = r.ground_speed() / std::abs(r.car->rigidbody()->angular_velocity().y);
  engine::input().set_axis("Horizontal", 0);

  const content::handling::Figures shown = content::handling::figures(n);
  const content::handling::Figures measured = content::handling::car_figures(radius, acceleration, braking);
  EXPECT_NEAR(shown.steering, measured.steering, 10) << "turning circle " << radius << " m";
  EXPECT_NEAR(shown.handling, measured.handling, 10) << acceleration << " m/s²";
  EXPECT_NEAR(shown.braking, measured.braking, 10) << braking << " m/s²";
}

INSTANTIATE_TEST_SUITE_P(Cars, VehicleTuning, ::testing::ValuesIn(drives),
                         [](const auto& info) { return std::string(info.param.kind); });

TEST(VehicleTuning, TheBarsRankTheCarsByKind) {
  using content::handling::figures;
  EXPECT_LT(figures(3).steering, figures(0).steering) << "the bus turns wider than the taxi";
  EXPECT_LT(figures(3).handling, figures(7).handling) << "the stunt car picks up fastest";
  EXPECT_LT(figures(2).handling, figures(0).handling);
  EXPECT_LT(figures(3).braking, figures(5).braking);
}

}  // namespace
