/*
 * Drives a simulated car on a flat road and checks its handling, its crash damage and repair, the
 * vehicle manager and the repeatability of a run. Each test builds its own Road, whose constructor
 * leaves the car settled, registered, running and controllable. Tests then set input axes or the
 * body's velocity directly and advance physics steps of 0.02 s before reading the result. The
 * manager links the car to player control, the chase camera and the collision hook.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "tests/engine/physics_fixture.h"
#include "tests/support/fixtures.h"

using engine::CarController;
using engine::Object;
using engine::Rigidbody;
using test_support::PhysicsWorld;

namespace {

// A flat road and one car on it, settled on its wheels, registered as the player's.
struct Road : PhysicsWorld {
  Road() {
    // One unit thick and centred at -0.5, which puts the road surface at y 0.
    Object& g = wall("Road", {0, -0.5f, 0}, {400, 1, 400});
    g.set_layer(0);
    Object& c = world.create_object("Car");
    c.set_position({0, 1, 0});
    c.add_component<Rigidbody>().set_mass(1200);
    c.add_component<engine::BoxCollider>().set_size({1.8f, 0.8f, 4});
    car = &c.add_component<CarController>();
    // Two seconds of steps, run before the engine starts, so that later measurements don't include
    // the drop from y 1.
    steps(100);  // settle on the springs
    engine::vehicle_manager().register_player_vehicle(*car);
    car->start_engine();
    car->can_control = true;
  }
  Object& obj() { return car->object(); }
  // Valid because the constructor gave the car's object a Rigidbody; the pointer is not checked
  // here.
  Rigidbody& rb() { return *car->rigidbody(); }
  // The axes keep their values after the call, so further steps go on with the same throttle and
  // steering until they are set again.
  void drive(float vertical, float horizontal, float seconds) {
    engine::input().set_axis("Vertical", vertical);
    engine::input().set_axis("Horizontal", horizontal);
    // Adding a half rounds to the nearest step; a quotient just under 75 would otherwise be cut to
    // 74.
    steps(int(seconds / 0.02f + 0.5f));
  }
  // Not owned: it points to a component of an object in the world and is set by the constructor.
  CarController* car;
};

TEST(Car, SettlesOnItsFourWheels) {
  Road r;
  EXPECT_EQ(r.car->wheels_on_ground(), 4);
  EXPECT_LT(glm::length(r.rb().velocity()), 0.05f);
  const float y = r.obj().position().y;
  // The collider is 0.8 high, so a centre above 0.4 keeps its underside off the road.
  EXPECT_GT(y, 0.45f);  // the body's underside stays off the road
  EXPECT_LT(y, 0.85f);
  EXPECT_GT(r.obj().up().y, 0.999f);
}

TEST(Car, ThrottleDrivesItForwardAndBrakeStopsIt) {
  Road r;
  r.drive(1, 0, 3);
  const float fast = r.car->forward_speed();
  EXPECT_GT(fast, 6) << "about 4 m/s² for 3 s";
  // The speed field is in km/h while the body's velocity is in m/s, hence the factor 3.6.
  EXPECT_NEAR(r.car->speed, glm::length(r.rb().velocity()) * 3.6f, 0.5f);
  EXPECT_GT(r.obj().position().z, 8);
  EXPECT_NEAR(r.obj().position().x, 0, 0.3f) << "straight ahead";
  float slowest = fast;
  engine::input().set_axis("Vertical", -1);
  // At most 150 steps, or 3 s. Stopping at the first speed under 0.3 keeps whatever the car does
  // afterwards, with the axis still at -1, out of the result.
  for (int i = 0; i < 150 && slowest > 0.3f; ++i) {
    r.steps(1);
    slowest = std::min(slowest, r.car->forward_speed());
  }
  EXPECT_LT(slowest, 0.3f) << "full brake stops it within 3 s";
}

TEST(Car, SteeringTurnsItTheWayAsked) {
  for (float side : {1.0f, -1.0f}) {
    // A fresh road for each side, so the second turn starts straight and at rest like the first.
    Road r;
    r.drive(0.6f, side, 4);
    const glm::vec3 f = r.obj().forward();
    // Zero along +z and positive towards +x; multiplying by the side lets one check serve both
    // directions.
    const float heading = glm::degrees(std::atan2(f.x, f.z));
    EXPECT_GT(heading * side, 40) << "steer " << side;
    EXPECT_GT(r.obj().position().x * side, 2);
    EXPECT_GT(r.obj().up().y, 0.97f) << "it stays on its wheels";
  }
}

struct GateCase {
  const char* name;
  // Takes away one condition for driving from a car that is otherwise ready, so each case shows
  // that this condition alone is enough to stop it.
  std::function<void(CarController&)> gate;
};

class CarGate : public ::testing::TestWithParam<GateCase> {};

TEST_P(CarGate, ThrottleDoesNothing) {
  Road r;
  GetParam().gate(*r.car);
  const glm::vec3 at = r.obj().position();
  r.drive(1, 1, 2);
  EXPECT_LT(glm::distance(r.obj().position(), at), 0.05f);
  EXPECT_LT(r.car->speed, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Gates, CarGate,
                         ::testing::Values(GateCase{"engine_off", [](CarController& c) { c.stop_engine(); }},
                                           GateCase{"cannot_control", [](CarController& c) { c.can_control = false; }},
                                           GateCase{"controller_disabled", [](CarController& c) { c.set_enabled(false); }},
                                           GateCase{"unregistered",
                                                    [](CarController&) {
                                                      engine::vehicle_manager().unregister_player_vehicle();
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- hits ---------------------------------------------------------------------------------------

struct HitCase {
  const char* name;
  float speed;  // towards the wall
  // May be null, which means the hit happens with the default settings.
  std::function<void(Road&, Object& wall)> setup;
  // Expected number of hook calls. A crash that grinds along the wall must still count once.
  int hooks;
};

class CarHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(CarHit, TheHookRunsForHardHitsOnly) {
  const HitCase& c = GetParam();
  int hooks = 0;
  float last_speed = 0;
  Road r;
  // Its near face is at z 4.5 and the car's nose at about 2. The slow case covers those 2.5 m in
  // some 42 steps at a steady 3 m/s, within the 60 that are run.
  Object& wall = r.wall("Wall", {0, 1, 5}, {6, 2, 1});
  wall.set_layer(4);
  engine::vehicle_manager().set_collision_hook([&](CarController& car, const engine::Collision& hit) {
    ++hooks;
    last_speed = glm::length(hit.relative_velocity);
    EXPECT_EQ(&car, r.car);
  });
  if (c.setup) c.setup(r, wall);
  r.rb().set_velocity({0, 0, c.speed});
  r.steps(60);
  EXPECT_EQ(hooks, c.hooks);
  // The flag follows the hook in these cases: a hit that is reported also marks the car as
  // damaged.
  EXPECT_EQ(r.car->repaired, c.hooks == 0);
  if (c.hooks) {
    EXPECT_NEAR(last_speed, c.speed, 1.5f);
  }
}

// Both ways of switching damage off silence the hook as well. The last case still expects a call,
// so the hook is not limited to the registered player's car.
INSTANTIATE_TEST_SUITE_P(
    Hits, CarHit,
    ::testing::Values(HitCase{"hard", 14, nullptr, 1}, HitCase{"soft", 3, nullptr, 0},
                      HitCase{"damage_off", 14, [](Road& r, Object&) { r.car->tuning.damage = false; }, 0},
                      HitCase{"wall_not_in_the_damage_layers", 14,
                              [](Road& r, Object&) { r.car->tuning.damage_layers = ~engine::layer_bit(4); }, 0},
                      HitCase{"a_car_that_is_not_the_players", 14,
                              [](Road&, Object&) { engine::vehicle_manager().unregister_player_vehicle(); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Car, AHardLandingOnTheWheelsIsNoCrash) {
  int hooks = 0;
  Road r;
  engine::vehicle_manager().set_collision_hook([&](CarController&, const engine::Collision&) { ++hooks; });
  r.obj().set_position({0, 4, 0});
  // Falls at 12 m/s, far above the 3 m/s that counts as soft against a wall; the wheels take it,
  // so no crash is reported.
  r.rb().set_velocity({0, -12, 0});
  r.steps(80);
  EXPECT_EQ(hooks, 0);
}

TEST(Car, RepairAndRestoreUndoTheDentsAndResetPutsItBackOnItsWheels) {
  Road r;
  Object& bumper = r.world.create_object("Bumper", &r.obj());
  bumper.set_local_position({0, 0, 2});
  // Listed before the crash, because only listed parts are bent and put back. This one sits at the
  // front end, where the wall hits.
  r.car->deformable_parts.push_back(engine::Ref<Object>(bumper));
  r.wall("Wall", {0, 1, 5}, {6, 2, 1});
  r.rb().set_velocity({0, 0, 14});
  r.steps(30);
  ASSERT_FALSE(r.car->repaired);
  EXPECT_GT(r.car->damage, 5);
  EXPECT_LT(bumper.local_position().z, 1.95f) << "pushed in";
  r.car->repair_car();
  // Compared exactly: the part returns to its stored position, not to one worked out backwards
  // from the dent.
  EXPECT_EQ(bumper.local_position(), glm::vec3(0, 0, 2));
  EXPECT_TRUE(r.car->repaired);
  EXPECT_FALSE(r.car->repair_requested);
  EXPECT_EQ(r.car->damage, 0);

  // Rolled onto its roof: reset stands it up at its heading, at rest.
  r.obj().set_euler_angles({0, 30, 180});
  r.rb().set_angular_velocity({2, 0, 0});
  r.steps(50);
  EXPECT_LT(r.obj().up().y, -0.9f);
  const glm::vec3 f = r.obj().forward();
  // Measured once the car has come to rest on its roof, since the fall and the spin may have
  // turned it away from 30 degrees.
  const float heading = glm::degrees(std::atan2(f.x, f.z));
  r.car->reset();
  EXPECT_GT(r.obj().up().y, 0.999f);
  const glm::vec3 g = r.obj().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(g.x, g.z)), heading, 0.1f) << "keeps its heading";
  EXPECT_EQ(r.rb().velocity(), glm::vec3(0));
  // Reset only places the car; these 2 s let it settle on its springs before the wheels are
  // counted.
  r.steps(100);
  EXPECT_EQ(r.car->wheels_on_ground(), 4);
  EXPECT_GT(r.obj().up().y, 0.99f);
}

TEST(Car, RestorePartsPutsTheBodyBackWithoutARepair) {
  Road r;
  Object& door = r.world.create_object("Door", &r.obj());
  door.set_local_position({0.9f, 0, 1.5f});
  r.car->deformable_parts.push_back(engine::Ref<Object>(door));
  r.wall("Wall", {0, 1, 5}, {6, 2, 1});
  r.rb().set_velocity({0, 0, 14});
  r.steps(30);
  ASSERT_NE(door.local_position(), glm::vec3(0.9f, 0, 1.5f));
  r.car->restore_parts();
  EXPECT_EQ(door.local_position(), glm::vec3(0.9f, 0, 1.5f));
  EXPECT_FALSE(r.car->repaired) << "the repaired flag is the repair's";
}

// ---- the manager ----------------------------------------------------------------------------------

TEST(VehicleManager, RegisteringPointsTheChaseCameraAndUnregisteringTakesControlAway) {
  Road r;
  Object& cam = r.world.create_object("Motr_camera");
  auto& chase = cam.add_component<engine::ChaseCamera>();
  engine::VehicleManager& vm = engine::vehicle_manager();
  // The manager knows the camera as soon as the component is added, before any vehicle is
  // registered again.
  EXPECT_EQ(vm.active_player_camera().try_get(), &chase);
  // The constructor registered the car when there was no camera yet, so it is registered again to
  // set the target.
  vm.register_player_vehicle(*r.car);
  EXPECT_EQ(chase.target.try_get(), r.car);
  EXPECT_EQ(vm.active_player_vehicle().try_get(), r.car);
  EXPECT_EQ(vm.player_object().try_get(), &r.obj());
  vm.unregister_player_vehicle();
  EXPECT_FALSE(vm.active_player_vehicle().alive());
  EXPECT_FALSE(r.car->can_control);
}

// ---- determinism ----------------------------------------------------------------------------------

std::vector<float> drive_script() {
  Road r;
  r.drive(1, 0, 1.5f);
  r.drive(0.7f, 0.8f, 1);
  r.drive(-1, -0.5f, 1);
  // Added part-way through, so the last stretch is driven with an obstacle in the world.
  r.wall("Post", {3, 1, 14}, {1, 2, 1});
  r.drive(1, 0.3f, 2);
  std::vector<float> out;
  const glm::vec3 p = r.obj().position();
  const glm::quat q = r.obj().rotation();
  const glm::vec3 v = r.rb().velocity();
  out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, v.x, v.y, v.z, r.car->speed});
  return out;
}

TEST(Car, TheSameInputsTwiceGiveBitIdenticalPoses) {
  const std::vector<float> a = drive_script();
  const std::vector<float> b = drive_script();
  ASSERT_EQ(a.size(), b.size());
  // Compares bytes, which is stricter than comparing floats: 0 and -0 would count as different.
  // The sizes are asserted first because both buffers are read to the length of the first.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  // Elements 0 and 2 are the x and z positions; two runs that never moved would also be identical.
  EXPECT_GT(std::abs(a[0]) + std::abs(a[2]), 5) << "and the script did move the car";
}

}  // namespace
