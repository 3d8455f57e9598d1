/*
 * Checks when bodies fall asleep, what wakes them, and how triggers and a car behave around a
 * sleeping body. Settled and ParkedCar run enough steps in their constructors for the body to be
 * asleep before a test touches it. The test then disturbs the scene, steps on and reads back sleep
 * state, positions or the journal of trigger events. Wake pairs a disturbance with the motion it
 * should cause, and one test body runs each pair. A step is 0.02 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "tests/engine/physics_fixture.h"

using engine::Object;
using engine::Rigidbody;
using test_support::ContactLog;
using test_support::PhysicsWorld;

namespace {

using test_support::count;

// One box settled asleep on the ground.
struct Settled : PhysicsWorld {
  Settled() {
    ground();
    crate = &box("Crate", {0, 0.5f, 0});
    steps(150);  // a second to settle, the sleep delay, and some spare
  }
  Rigidbody& rb() { return *crate->get_component<Rigidbody>(); }
  Object* crate;
};

TEST(Sleep, ASettledBodySleepsWhereItCameToRestAndStaysThere) {
  Settled s;
  ASSERT_TRUE(s.rb().is_sleeping());
  const glm::vec3 at = s.crate->position();
  EXPECT_NEAR(at.y, 0.5f, 0.02f);
  // The version also catches a write that puts the same position back, which comparing positions
  // would miss.
  const auto version = s.crate->transform_version();
  s.steps(100);
  EXPECT_EQ(s.crate->transform_version(), version) << "nothing rewrites a sleeping body's transform";
  EXPECT_TRUE(s.rb().is_sleeping());
  EXPECT_EQ(s.crate->position(), at) << "a sleeping body doesn't creep";
  EXPECT_EQ(s.rb().velocity(), glm::vec3(0));
}

TEST(Sleep, TurnedOffEveryBodyStaysAwake) {
  PhysicsWorld w;
  engine::physics().set_sleeping(false);
  w.ground();
  Object& b = w.box("Crate", {0, 0.5f, 0});
  // Twice as long as Settled gives the same box, so the switch and not a lack of time keeps it
  // awake.
  w.steps(300);
  EXPECT_FALSE(b.get_component<Rigidbody>()->is_sleeping());
}

TEST(Sleep, AMovingBodyNeverSleeps) {
  PhysicsWorld w;
  w.ground();
  Object& b = w.box("Slider", {0, 0.5f, 0});
  auto& rb = *b.get_component<Rigidbody>();
  // The speed is set anew before each step because friction would otherwise stop the box; y is
  // passed through so gravity and the ground still act. At full speed 200 steps cover 200 * 0.02 *
  // 0.3 = 1.2 m, and the test asks for half of that.
  for (int i = 0; i < 200; ++i) {
    rb.set_velocity({0.3f, rb.velocity().y, 0});  // slow, but well above the sleep threshold
    w.steps(1);
  }
  EXPECT_FALSE(rb.is_sleeping());
  EXPECT_GT(b.position().x, 0.6f);
}

// What wakes a sleeping box, and what it then does.
struct Wake {
  // Becomes part of the gtest name, so it can't hold spaces.
  const char* name;
  std::function<void(Settled&)> poke;
  // Runs five steps after poke returns, so its limits allow for 0.1 s of further motion.
  std::function<void(Settled&)> check;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Wake;
// without it a failure prints the struct's raw bytes.
void PrintTo(const Wake& w, std::ostream* os) { *os << w.name; }

class Wakes : public ::testing::TestWithParam<Wake> {};

TEST_P(Wakes, TheBodyAndItMovesAsAsked) {
  Settled s;
  ASSERT_TRUE(s.rb().is_sleeping());
  GetParam().poke(s);
  s.steps(5);
  EXPECT_FALSE(s.rb().is_sleeping());
  GetParam().check(s);
}

INSTANTIATE_TEST_SUITE_P(
    Sleep, Wakes,
    ::testing::Values(
        Wake{"Force",
             [](Settled& s) {
               for (int i = 0; i < 5; ++i) s.rb().add_force({0, 0, 60}), s.steps(1);
             },
             [](Settled& s) { EXPECT_GT(s.crate->position().z, 0.05f); }},
        Wake{"Velocity", [](Settled& s) { s.rb().set_velocity({2, 0, 0}); },
             [](Settled& s) { EXPECT_GT(s.crate->position().x, 0.1f); }},
        Wake{"Teleport", [](Settled& s) { s.crate->set_position({0, 3, 0}); },
             [](Settled& s) { EXPECT_LT(s.crate->position().y, 2.95f) << "falls again"; }},
        Wake{"Contact",
             [](Settled& s) {
               Object& ball = s.world.create_object("Ball");
               ball.set_position({-3, 0.5f, 0});
               ball.add_component<Rigidbody>().set_mass(5);
               ball.add_component<engine::SphereCollider>().set_radius(0.5f);
               ball.get_component<Rigidbody>()->set_velocity({8, 0, 0});
               // The gap is 3 - 0.5 - 0.5 = 2 m, which 8 m/s covers in about 13 steps, so the hit
               // falls inside these 20.
               s.steps(20);
             },
             [](Settled& s) { EXPECT_GT(s.crate->position().x, 0.3f) << "knocked along"; }},
        Wake{"KinematicMove",
             [](Settled& s) {
               Object& pusher = s.world.create_object("Pusher");
               pusher.set_position({-2, 0.5f, 0});
               pusher.add_component<Rigidbody>().set_kinematic(true);
               pusher.add_component<engine::BoxCollider>();
               // 40 moves of 0.05 m bring the pusher from x = -2 to 0, where the crate began, so
               // the crate has to give way.
               for (int i = 0; i < 40; ++i) {
                 pusher.set_position(pusher.position() + glm::vec3(0.05f, 0, 0));
                 s.steps(1);
               }
             },
             [](Settled& s) { EXPECT_GT(s.crate->position().x, 0.4f) << "pushed ahead of the pusher"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sleep, ABoxOnASleepingStackWakesTheWholeStackWhenHit) {
  PhysicsWorld w;
  w.ground();
  Object& bottom = w.box("Bottom", {0, 0.5f, 0});
  Object& top = w.box("Top", {0, 1.5f, 0});
  w.steps(200);
  ASSERT_TRUE(bottom.get_component<Rigidbody>()->is_sleeping());
  ASSERT_TRUE(top.get_component<Rigidbody>()->is_sleeping());
  // Only the top box is pushed; the bottom one has to wake through its contact with it.
  top.get_component<Rigidbody>()->add_force({0, 0, 400});
  w.steps(2);
  EXPECT_FALSE(bottom.get_component<Rigidbody>()->is_sleeping()) << "one island";
}

// ---- triggers around sleeping bodies -------------------------------------------------------------

TEST(Sleep, TriggersKeepReportingASleepingBody) {
  Settled s;
  Object& zone = s.trigger("Zone", {0, 0.5f, 0}, 1.5f);
  auto& log = zone.add_component<ContactLog>(s.journal, "zone");
  s.steps(1);
  EXPECT_EQ(count(s.journal, "zone.trigger_enter(Crate)"), 1) << "a zone shown around a sleeping body";
  s.journal.clear();
  s.steps(30);
  EXPECT_TRUE(s.rb().is_sleeping()) << "a trigger doesn't wake it";
  // One stay event for each step, although the body inside the zone sleeps throughout.
  EXPECT_EQ(count(s.journal, "zone.trigger_stay(Crate)"), 30);
  s.journal.clear();
  zone.get_component<engine::SphereCollider>()->set_enabled(false);
  s.steps(1);
  // The whole journal is compared, so a stray stay event beside the exit fails too.
  EXPECT_EQ(s.journal, (std::vector<std::string>{"zone.trigger_exit(Crate)"}));
  (void)log;
}

TEST(Sleep, AZoneMovedAwayFromASleepingBodyReportsTheExit) {
  Settled s;
  Object& zone = s.trigger("Zone", {0, 0.5f, 0}, 1.5f);
  zone.add_component<ContactLog>(s.journal, "zone");
  s.steps(3);
  s.journal.clear();
  zone.set_position({20, 0.5f, 0});
  s.steps(1);
  EXPECT_EQ(s.journal, (std::vector<std::string>{"zone.trigger_exit(Crate)"}));
}

// ---- a parked car ---------------------------------------------------------------------------------

struct ParkedCar : PhysicsWorld {
  ParkedCar() {
    wall("Road", {0, -0.5f, 0}, {400, 1, 400});
    Object& c = world.create_object("Car");
    // The road's top is at y = 0 and the box's underside at 1 - 0.4 = 0.6, so the car starts above
    // the road and drops onto its wheels.
    c.set_position({0, 1, 0});
    c.add_component<Rigidbody>().set_mass(1200);
    c.add_component<engine::BoxCollider>().set_size({1.8f, 0.8f, 4});
    car = &c.add_component<engine::CarController>();
    car->start_engine();
    car->external_control = true;
    steps(250);
  }
  Rigidbody& rb() { return *car->rigidbody(); }
  engine::CarController* car;
};

TEST(Sleep, AParkedCarSleepsOnItsWheels) {
  ParkedCar p;
  EXPECT_TRUE(p.rb().is_sleeping());
  EXPECT_EQ(p.car->wheels_on_ground(), 4) << "asleep on its wheels, not in the air";
  p.car->input.steer = 1;
  p.steps(20);
  EXPECT_TRUE(p.rb().is_sleeping()) << "turning the wheel at a standstill moves nothing";
  EXPECT_GT(p.car->steer_angle(), 5.0f) << "but the wheels turn";
}

TEST(Sleep, ASleepingCarThatAScriptPushesRollsAway) {
  ParkedCar p;
  ASSERT_TRUE(p.rb().is_sleeping());
  p.rb().add_force({0, 0, 1200 * 3.0f / 0.02f}, engine::ForceMode::force);  // 3 m/s in one step
  p.steps(30);
  EXPECT_FALSE(p.rb().is_sleeping());
  EXPECT_GT(p.car->object().position().z, 0.5f);
}

TEST(Sleep, ASleepingCarDrivesOffUnderThrottle) {
  ParkedCar p;
  ASSERT_TRUE(p.rb().is_sleeping());
  // Nothing here touches the body, so the wake has to come out of the steps that follow.
  p.car->input.throttle = 1;
  p.steps(100);
  EXPECT_GT(p.car->forward_speed(), 4);
  EXPECT_GT(p.car->object().position().z, 3);
}

// ---- determinism ------------------------------------------------------------------------------

// A pile that falls asleep, is woken by a ball, and settles again.
std::vector<float> woken_pile() {
  PhysicsWorld w;
  w.ground();
  std::vector<Object*> bodies;
  for (int i = 0; i < 16; ++i) {
    // Four columns and four rows with small gaps: box 5 stands at x = 1.05, y = 1.52, turned by 15
    // degrees.
    Object& b = w.box("B" + std::to_string(i), {float(i % 4) * 1.05f, 0.5f + float(i / 4) * 1.02f, 0});
    b.set_euler_angles({0, float(i) * 3, 0});
    bodies.push_back(&b);
  }
  w.steps(200);
  Object& ball = w.world.create_object("Ball");
  ball.set_position({-4, 1, 0});
  ball.add_component<Rigidbody>().set_mass(20);
  ball.add_component<engine::SphereCollider>().set_radius(0.5f);
  ball.get_component<Rigidbody>()->set_velocity({10, 0, 0});
  bodies.push_back(&ball);
  w.steps(250);
  std::vector<float> out;
  for (Object* b : bodies) {
    const glm::vec3 p = b->position();
    const glm::quat q = b->rotation();
    // Eight floats a body; the sleep flag is among them, so two runs that end in the same poses
    // but differ in who sleeps don't match.
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z, b->get_component<Rigidbody>()->is_sleeping() ? 1.0f : 0.0f});
  }
  return out;
}

TEST(Sleep, ThroughSleepAndWakeTheSameSceneTwiceGivesBitIdenticalPoses) {
  const std::vector<float> a = woken_pile();
  const std::vector<float> b = woken_pile();
  ASSERT_EQ(a.size(), b.size());
  // Compares bits, where == would take 0.0 and -0.0 as equal. The size check above keeps memcmp
  // from reading past the end of b.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
