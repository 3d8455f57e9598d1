// The travel steps: walk-to, drive-to and fly-to get there by the control axes alone, and fail
// saying how far, how fast and whether stuck; goto and expect near follow what the player controls.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/street_graph.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/scenario.h"
#include "physics_fixture.h"

namespace {

using engine::Object;
using engine::Rigidbody;
using test_support::PhysicsWorld;

// A craft that flies as the game's crafts do: always forward, turning by "Horizontal" and
// climbing or diving by "Vertical".
class TestCraft : public engine::Behaviour<TestCraft> {
 public:
  // Flies at 12 m/s and can't stop; at full turn, 90 degrees a second, its circle has a radius of
  // about 7.6 m. It turns before it moves, so each step already follows the new heading.
  void fixed_update() override {
    const float dt = engine::time().delta;
    Object& o = object();
    o.rotate({0, engine::input().axis("Horizontal") * 90 * dt, 0});
    o.set_position(o.position() + o.forward() * 12.0f * dt + glm::vec3(0, engine::input().axis("Vertical") * 5 * dt, 0));
  }
};

// A craft flown by its body, as the helicopters are: "Vertical" pushes forward, "Jump" lifts and
// without it the craft sinks, "Horizontal" turns.
class TestHelicopter : public engine::Behaviour<TestHelicopter> {
 public:
  // Sets the whole velocity anew each step, so the craft has no momentum and gravity must be off.
  // A negative "Vertical" counts as 0: it can't fly backwards and has to turn towards a target
  // behind it. Holding height means switching "Jump" on and off, since it either climbs at 4 or
  // sinks at 2.
  void fixed_update() override {
    Rigidbody& rb = *get_component<Rigidbody>();
    const engine::Input& in = engine::input();
    const glm::vec3 push = object().forward() * std::max(0.0f, in.axis("Vertical")) * 15.0f;
    rb.set_velocity(push + glm::vec3(0, in.axis("Jump") > 0 ? 4.0f : -2.0f, 0));
    rb.set_angular_velocity({0, in.axis("Horizontal") * 1.5f, 0});
  }
};

// A flat world with its road surface at height 0, reaching 300 m from the origin each way. The
// step types are registered here, before any play() parses a scenario.
struct Streets : PhysicsWorld {
  Streets() {
    wall("Road", {0, -0.5f, 0}, {600, 1, 600});
    engine::scenario::register_core_steps();
    engine::scenario::register_physics_steps();
  }
  // Returns a car at rest with its engine running and the player at the wheel. It settles before
  // it is handed over, so the drop onto its springs isn't part of the drive being tested.
  engine::CarController& car(glm::vec3 at) {
    Object& c = world.create_object("Car");
    c.set_position(at);
    c.add_component<Rigidbody>().set_mass(1200);
    c.add_component<engine::BoxCollider>().set_size({1.8f, 0.8f, 4});
    auto& cc = c.add_component<engine::CarController>();
    steps(30);  // settle on the springs
    engine::vehicle_manager().register_player_vehicle(cc);
    cc.start_engine();
    cc.can_control = true;
    return cc;
  }
  // The capsule is 1.8 m high with its centre at 0.9, so the object's position is at the feet.
  // Rotation is locked on all axes to keep it from toppling. Without a camera the controller's
  // reference is left unset.
  Object& walker(glm::vec3 at, Object* camera) {
    Object& p = world.create_object("Player");
    p.set_position(at);
    auto& rb = p.add_component<Rigidbody>();
    rb.set_rotation_lock({true, true, true});
    auto& cap = p.add_component<engine::CapsuleCollider>();
    cap.set_radius(0.3f);
    cap.set_height(1.8f);
    cap.set_center({0, 0.9f, 0});
    auto& walk = p.add_component<engine::ThirdPersonController>();
    if (camera) walk.camera = engine::Ref<Object>(*camera);
    return p;
  }
  // A block of the given footprint, 10 m high, standing on the road.
  Object& block(const std::string& name, glm::vec2 centre, glm::vec2 size) {
    return wall(name, {centre.x, 5, centre.y}, {size.x, 10, size.y});
  }
  engine::StreetGraph& streets() { return world.create_object("StreetGraph").add_component<engine::StreetGraph>(); }

  // Runs the scenario text; returns the failures and keeps what the runner wrote.
  int play(const std::string& text) {
    engine::scenario::Runner run(world);
    // An EXPECT, because ASSERT can't be used in a function that returns a value. Parsing comes
    // before the capture, so errors holds only what the run itself wrote, and each call replaces
    // it.
    EXPECT_TRUE(run.parse(text));
    testing::internal::CaptureStderr();
    const int failed = run.run();
    errors = testing::internal::GetCapturedStderr();
    return failed;
  }
  std::string errors;
};

// Distance over the ground: height is ignored, as targets are often placed above the road.
float flat(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// The block covers x 10 to 40 and z 0 to 30. The straight line to the trigger is at x 13 when z is
// 15, inside the block, so only the street north to z 45 and then east gets there undamaged.
TEST(Travel, ACarDrivesRoundACornerByTheStreetsToATriggerSixtyMetresAway) {
  Streets s;
  auto& car = s.car({0, 1, 0});
  // The block on the inside of the corner stands in the straight line; the streets go round it.
  s.block("Block", {25, 15}, {30, 30});
  auto& graph = s.streets();
  graph.add_street({{0, 0, -20}, {0, 0, 45}, {60, 0, 45}});
  Object& stop = s.trigger("Stop", {40, 1, 45}, 3);
  ASSERT_NEAR(glm::distance(stop.position(), car.object().position()), 60, 1);
  std::vector<std::string> seen;
  stop.add_component<test_support::ContactLog>(seen, "stop");

  EXPECT_EQ(s.play("drive-to name:Stop 40\n"), 0) << s.errors;
  // The car's collider is 4 m long, so its nose enters the trigger while its centre is still about
  // 2 m short; the 2.5 m allow for that.
  EXPECT_LT(flat(car.object().position(), stop.position()), 3 + 2.5f) << "ended on the entry";
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), "stop.trigger_enter(Car)");
  EXPECT_EQ(car.damage, 0) << "never touched the block";
  EXPECT_EQ(engine::input().axis("Horizontal"), 0) << "hands off the wheel";
  // May be negative, as the brake can still be held when the step ends.
  EXPECT_LE(engine::input().axis("Vertical"), 0) << "off the throttle";
  EXPECT_LT(std::abs(car.forward_speed()), 1.0f) << "braked to rest";
}

// Drives the same road without and with a speed to keep. Without one the car slows before the
// target; with 90 km/h it must pass the edge above 75 and brake only afterwards. A speed of 0 is
// refused, since the car would never arrive.
TEST(Travel, ASpeedToKeepIsHeldIntoTheTargetAsAtARunUp) {
  for (const char* kmh : {"", " 90"}) {
    Streets s;
    auto& car = s.car({0, 1, 0});
    Object& stop = s.trigger("Stop", {0, 1, 150}, 3);
    float at_entry = -1;
    std::vector<std::string> seen;
    stop.add_component<test_support::ContactLog>(seen, "stop").react = [&](test_support::ContactLog&, const std::string& what) {
      // Only the first entry counts, which is why at_entry starts at -1. The factor 3.6 turns m/s
      // into km/h.
      if (what == "trigger_enter" && at_entry < 0) at_entry = car.forward_speed() * 3.6f;
    };
    EXPECT_EQ(s.play(std::string("drive-to name:Stop 40") + kmh + "\n"), 0) << s.errors;
    if (*kmh) EXPECT_GT(at_entry, 75) << "through at the speed kept";
    else EXPECT_LT(at_entry, 30) << "slowed into the stop";
    EXPECT_LT(std::abs(car.forward_speed()), 1.0f) << "braked to rest after it";
  }
  Streets s;
  s.car({0, 1, 0});
  s.trigger("Stop", {0, 1, 30}, 3);
  EXPECT_EQ(s.play("drive-to name:Stop 40 0\n"), 1);
  EXPECT_NE(s.errors.find("the speed to keep must be positive"), std::string::npos) << s.errors;
}

TEST(Travel, OnlyTheControlsMoveThePlayer) {
  // A car that doesn't take the player's input goes nowhere: nothing but the axes moved it.
  Streets s;
  auto& car = s.car({0, 1, 0});
  car.can_control = false;
  s.trigger("Stop", {0, 1, 30}, 3);
  EXPECT_EQ(s.play("drive-to name:Stop 10\n"), 1);
  EXPECT_NE(s.errors.find("stuck"), std::string::npos) << s.errors;
  // A step that placed the car itself, without using the axes, would fail here.
  EXPECT_LT(flat(car.object().position(), {0, 0, 0}), 0.5f);
}

// Each row is one way to fail, with the pieces its message must contain. The wall stands at z 10,
// between the car and the trigger at z 40. Two seconds are too few because 40 m would need an
// average of 20 m/s from rest. With stop_z at 0 the car is in the trigger from the start, which is
// an error and not a success.
TEST(Travel, FailuresNameTheDistanceTheSpeedAndStuck) {
  struct Case {
    const char* name;
    bool wall;
    float stop_z;
    const char* step;
    const char* says[3];
  } cases[] = {
      {"a wall across the road", true, 40, "drive-to name:Stop 20", {"stuck", "m left", "speed 0."}},
      {"too little time", false, 40, "drive-to name:Stop 2", {"not reached in 2.0 s", "m left", "speed "}},
      {"no such trigger", false, 40, "drive-to name:Nowhere", {"no active trigger number 1 with name \"Nowhere\"", "", ""}},
      {"a bad target", false, 40, "drive-to Stop", {"is not tag:T, name:N, component:C or vehicle:N", "", ""}},
      {"on foot, not driving", false, 40, "walk-to name:Stop", {"not on foot", "", ""}},
      {"inside already", false, 0, "drive-to name:Stop", {"already inside name:Stop", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Streets s;
    s.car({0, 1, 0});
    if (c.wall) s.block("Wall", {0, 10}, {20, 2});
    s.trigger("Stop", {0, 1, c.stop_z}, 3);
    s.steps(2);
    EXPECT_EQ(s.play(std::string(c.step) + "\n"), 1);
    for (const char* text : c.says) EXPECT_NE(s.errors.find(text), std::string::npos) << s.errors;
    // The axes must be released on failure as well, or the next step would begin with the throttle
    // still held.
    EXPECT_EQ(engine::input().axis("Vertical"), 0) << "let go after failing";
  }
}

// The door is straight ahead in the world while the camera is turned by 120 degrees, so pushing
// the stick forward would walk the wrong way. The crate spans x -1.5 to 1.5 at z 6, right across
// the direct path.
TEST(Travel, TheCharacterWalksToADoorRelativeToItsCameraAndRoundACrate) {
  Streets s;
  Object& cam = s.world.create_object("FootCamera");
  cam.set_euler_angles({0, 120, 0});  // walking "up" the stick goes where the camera looks
  Object& p = s.walker({0, 0.1f, 0}, &cam);
  s.wall("Crate", {0, 0.75f, 6}, {3, 1.5f, 1});
  Object& door = s.trigger("Door", {0, 1, 12}, 0.8f);

  // The last check is meant to fail: the crate is 6 m from the door. Exactly one failure therefore
  // means that the walk and the door check both passed.
  EXPECT_EQ(s.play("walk-to name:Door 20\nexpect near Door 2\nexpect near Crate 1\n"), 1) << s.errors;
  EXPECT_LT(flat(p.position(), door.position()), 1.5f);
  EXPECT_NE(s.errors.find("\"Player\" is "), std::string::npos) << "only the crate check fails: " << s.errors;
  EXPECT_EQ(s.errors.find("walk-to"), std::string::npos) << s.errors;
  EXPECT_EQ(engine::input().axis("Vertical"), 0);
  EXPECT_EQ(engine::input().axis("Horizontal"), 0);
}

// Turns stick axes into a direction and back for several camera headings. The pairs tried all have
// a length of about 1, and the camera is also tilted by 10 degrees, which must not affect the
// result.
TEST(Travel, WalkAxesAndDirectionsAreInverses) {
  Streets s;
  Object& cam = s.world.create_object("FootCamera");
  Object& p = s.walker({0, 0.1f, 0}, &cam);
  auto& walk = *p.get_component<engine::ThirdPersonController>();
  for (float heading : {0.0f, 35.0f, 90.0f, 200.0f, -75.0f}) {
    cam.set_euler_angles({10, heading, 0});
    for (glm::vec2 axes : {glm::vec2(0, 1), glm::vec2(1, 0), glm::vec2(-0.6f, 0.8f), glm::vec2(0.707f, -0.707f)}) {
      const glm::vec3 dir = walk.walk_direction(axes);
      const glm::vec2 back = walk.axes_towards(dir);
      EXPECT_NEAR(back.x, axes.x, 1e-3f) << heading;
      EXPECT_NEAR(back.y, axes.y, 1e-3f) << heading;
    }
  }
  // A round trip would also pass if both conversions were wrong in the same way, so this pins one
  // direction: heading 90 is +x.
  cam.set_euler_angles({0, 90, 0});
  const glm::vec3 fwd = walk.walk_direction({0, 1});
  EXPECT_NEAR(fwd.x, 1, 1e-4f) << "forward on the stick walks where the camera faces";
}

// The checkpoint is 64 m away over the ground, behind the start and 15 m higher. Climbing alone
// takes nearly 4 s at 4 m/s, so turning, pushing and lifting all have to work within the 30 s.
TEST(Travel, AHelicopterFliesToACheckpointByPushLiftAndTurn) {
  Streets s;
  Object& heli = s.world.create_object("Helicopter");
  heli.set_position({0, 20, 0});
  heli.add_component<engine::BoxCollider>().set_size({2, 2, 5});
  auto& rb = heli.add_component<Rigidbody>();
  rb.set_use_gravity(false);
  // Leaves only the turn about the vertical axis free, so "Horizontal" steers and nothing can tip
  // the craft.
  rb.set_rotation_lock({true, false, true});
  heli.add_component<TestHelicopter>();
  engine::vehicle_manager().set_player_craft(heli);
  s.trigger("Check", {50, 35, -40}, 6).set_tag("AirChecks");

  EXPECT_EQ(s.play("fly-to tag:AirChecks 30\nexpect near Check 9\n"), 0) << s.errors;
  EXPECT_EQ(engine::input().axis("Jump"), 0) << "let go of the lift";
  EXPECT_EQ(engine::input().axis("Vertical"), 0);
}

// Both a walker and a craft are in the world, and the steps must act on the one the player
// controls. The walker's object stays active with only its controller disabled, so it could be
// moved by mistake; its position is checked after each step.
TEST(Travel, ACraftFliesToARingAndGotoMovesTheCraftNotTheWalker) {
  Streets s;
  Object& walker = s.walker({0, 0.1f, 0}, nullptr);
  walker.get_component<engine::ThirdPersonController>()->set_enabled(false);  // seated, as in the game
  Object& craft = s.world.create_object("Craft");
  craft.set_position({0, 30, 0});
  craft.add_component<TestCraft>();
  craft.add_component<engine::SphereCollider>().set_radius(1.5f);
  craft.add_component<Rigidbody>().set_kinematic(true);
  engine::vehicle_manager().set_player_craft(craft);
  Object& ring = s.trigger("Ring", {-60, 40, 20}, 4);  // behind and to the left, higher

  EXPECT_EQ(s.play("fly-to name:Ring 30\nexpect near Ring 6\n"), 0) << s.errors;
  EXPECT_LT(glm::distance(walker.position(), glm::vec3(0, 0.1f, 0)), 0.2f);

  s.trigger("Airstrip", {300, 5, 300}, 10);
  EXPECT_EQ(s.play("goto-name Airstrip\nexpect near Airstrip 1\n"), 0) << s.errors;
  EXPECT_NEAR(craft.position().x, 300, 1e-3f) << "the flown craft went";
  EXPECT_LT(flat(walker.position(), {0, 0, 0}), 0.2f) << "and the walker stayed";

  // Once the craft is gone, the walker is the player again.
  craft.set_active(false);
  // The craft was only deactivated, not unregistered, and the walker's controller is still
  // disabled, so the choice of player turns on whether the craft is active.
  EXPECT_EQ(s.play("goto-name Ring\nexpect near Ring 1\n"), 0) << s.errors;
  EXPECT_NEAR(walker.position().x, ring.position().x, 1e-3f);
}

}  // namespace

namespace {

// Checks that streets join at shared corners and that routes take the shorter way while leaving
// out nodes they don't need. Sight is a function passed in by the caller, so no physics is
// involved.
TEST(StreetGraph, RoutesRoundABlockByTheShortestStreetsAndSkipsNodesAlreadyInSight) {
  PhysicsWorld w;
  auto& g = w.world.create_object("Streets").add_component<engine::StreetGraph>();
  // A square of streets round a block at the origin, and a long way round to the east.
  g.add_street({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, {-10, 0, -10}});
  // Joins the square at two of its corners and adds two new ones, hence six nodes. This way round
  // is 80 m against 20 m along the square's east side, so no route should use it.
  g.add_street({{10, 0, -10}, {40, 0, -10}, {40, 0, 10}, {10, 0, 10}});
  EXPECT_EQ(g.nodes.size(), 6u) << "shared corners are one node";
  // Sight is blocked only across the block, |x| < 10 and |z| < 10.
  auto across_block = [](glm::vec3 a, glm::vec3 b) {
    // Tests 19 points between the ends. The limit is 9.5 and not 10, so that a line along the
    // streets at the block's edge counts as clear.
    for (int i = 1; i < 20; ++i) {
      const glm::vec3 p = a + (b - a) * (float(i) / 20);
      if (std::abs(p.x) < 9.5f && std::abs(p.z) < 9.5f) return true;
    }
    return false;
  };
  auto clear = [&](glm::vec3 a, glm::vec3 b) { return !across_block(a, b); };
  using V = std::vector<glm::vec3>;
  // The expected way leaves out the start and ends with the target itself. Going west from x -3 is
  // about 34 m against 46 m by the east, and x 3 mirrors it.
  struct Case {
    const char* name;
    glm::vec3 from, to;
    V way;
  } cases[] = {
      {"in sight: straight", {-12, 0, -12}, {-12, 0, 12}, V{{-12, 0, 12}}},
      {"across the block: one corner", {-10, 0, -12}, {12, 0, 10}, V{{-10, 0, 10}, {12, 0, 10}}},
      {"to the opposite side: the shorter way, west", {-3, 0, -11}, {-3, 0, 11}, V{{-10, 0, -10}, {-10, 0, 10}, {-3, 0, 11}}},
      {"to the opposite side: the shorter way, east", {3, 0, -11}, {3, 0, 11}, V{{10, 0, -10}, {10, 0, 10}, {3, 0, 11}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const V way = g.route(c.from, c.to, clear);
    // Ends the test on a different length, because the loop below indexes both lists together.
    ASSERT_EQ(way.size(), c.way.size());
    for (std::size_t i = 0; i < way.size(); ++i) EXPECT_LT(glm::distance(way[i], c.way[i]), 1e-3f) << i;
  }
}

}  // namespace
