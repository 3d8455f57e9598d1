/*
 * Runs the gameplay components in a small simulated world and checks where things end up after a
 * counted number of steps. Each test builds its own City, adds the components it needs, feeds them
 * through shared engine state such as the input axes and the vehicle manager, and then reads
 * positions, modes or lists. A step lasts 0.02 s, so 50 steps make a second and the expected
 * distances are speed times that time. Registering a car with the vehicle manager makes it the one
 * that receives the driver's input and the chase camera; without one, the walker is the player.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/follow_camera.h"
#include "engine/packages/minimap.h"
#include "engine/packages/mobile_controls.h"
#include "engine/packages/spline_walker.h"
#include "engine/packages/traffic.h"
#include "engine/scenario.h"
#include "tests/engine/physics_fixture.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::Rigidbody;
using test_support::PhysicsWorld;

namespace {

// A flat static road with builders for the two kinds of player, a car and a person on foot. It
// inherits the stepping and the other body helpers from PhysicsWorld.
struct City : PhysicsWorld {
  // The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0, so a height in a
  // test is a height above the road.
  City() { wall("Road", {0, -0.5f, 0}, {600, 1, 600}); }
  // Returns the controller, and the object is reached through it. The box is 0.8 m tall, so a car
  // placed at y = 1 starts with its underside at 0.6 m and drops; a test that needs it at rest
  // must run some steps first.
  engine::CarController& car(const std::string& name, glm::vec3 at) {
    Object& c = world.create_object(name);
    c.set_position(at);
    c.add_component<Rigidbody>().set_mass(1200);
    c.add_component<engine::BoxCollider>().set_size({1.8f, 0.8f, 4});
    return c.add_component<engine::CarController>();
  }
  // Placed at y = 1, the 1.8 m capsule has its foot 0.1 m above the road, which a few steps are
  // enough to close.
  Object& walker(glm::vec3 at) {
    Object& p = world.create_object("Player");
    p.set_position(at);
    auto& rb = p.add_component<Rigidbody>();
    // With every rotation axis locked, contacts and friction can't tip the capsule over, and the
    // facing is left to the controller.
    rb.set_rotation_lock({true, true, true});
    auto& cap = p.add_component<engine::CapsuleCollider>();
    cap.set_radius(0.3f);
    cap.set_height(1.8f);
    p.add_component<engine::ThirdPersonController>();
    return p;
  }
};

// ---- on-screen controls -------------------------------------------------------------------------

TEST(MobileControls, PedalsAndTheWheelDriveTheCarByTheControlType) {
  City c;
  auto& car = c.car("Car", {0, 1, 0});
  // 1.2 s for the car to drop and settle before it is driven.
  c.steps(60);
  engine::vehicle_manager().register_player_vehicle(car);
  car.start_engine();
  car.can_control = true;
  Object& canvas = c.world.create_object("motr_canvas");
  auto& gas = c.world.create_object("Gas", &canvas).add_component<engine::PedalButton>(engine::Pedal::gas);
  auto& right = c.world.create_object("Right", &canvas).add_component<engine::PedalButton>(engine::Pedal::right);
  auto& wheel = c.world.create_object("Wheel", &canvas).add_component<engine::SteeringWheel>();
  // No test code hands the buttons to the manager: creating them is enough, and the newest one,
  // the right button, is the last it remembers.
  EXPECT_EQ(engine::vehicle_manager().last_pedal_button().try_get(), &right);

  // The button and the wheel are held in opposite directions on purpose. Both stay held while the
  // control type changes, so the sign of the steer value tells which of them was read: 1 for the
  // button, -1 for the wheel.
  gas.press();
  right.press();
  wheel.hold(-1);
  engine::vehicle_manager().set_control_type(engine::MobileControlType::touch_buttons);
  engine::DriverInput in = engine::vehicle_manager().driver_input();
  EXPECT_EQ(in.throttle, 1);
  EXPECT_EQ(in.steer, 1) << "the right button steers with touch buttons";
  engine::vehicle_manager().set_control_type(engine::MobileControlType::steering_wheel);
  EXPECT_EQ(engine::vehicle_manager().driver_input().steer, -1) << "the wheel steers in wheel mode";

  // Two seconds of full throttle in wheel mode. The car starts facing +z, so a left turn takes it
  // towards negative x.
  c.steps(100);
  EXPECT_GT(car.forward_speed(), 4);
  EXPECT_LT(car.object().position().x, -1) << "turned left with the wheel";
  // A pedal stays pressed until released, even with its canvas hidden; clearing it lets go.
  canvas.set_active(false);
  // Read without running a frame, so this is the pedal's own held state and not a value left from
  // an earlier update.
  EXPECT_EQ(engine::vehicle_manager().driver_input().throttle, 1);
  gas.release();
  EXPECT_EQ(engine::vehicle_manager().driver_input().throttle, 0);
}

// ---- chase camera -------------------------------------------------------------------------------

TEST(ChaseCamera, FollowsAtDistanceAndHeightAndSwitchesViews) {
  City c;
  auto& car = c.car("Car", {0, 1, 0});
  car.object().set_euler_angles({0, 90, 0});  // facing +x
  Object& cam = c.world.create_object("Motr_camera");
  auto& chase = cam.add_component<engine::ChaseCamera>();
  chase.tps_distance = 8.88f;
  chase.tps_height = 1.7f;
  // With orbiting off, the resting place depends on the car's heading alone and can be worked out
  // below.
  chase.orbit = false;
  engine::vehicle_manager().register_player_vehicle(car);
  // The camera was given no target here; registering the player's car is what sets it.
  ASSERT_EQ(chase.target.try_get(), &car);
  // Four seconds, enough for the car to land and the camera to settle. Facing +x, the car has its
  // back towards -x, so the camera rests at x - 8.88 and 1.7 m up.
  c.steps(200);
  // Taken after the steps, because the car has dropped from its starting height by then.
  const glm::vec3 at = car.object().position();
  EXPECT_NEAR(cam.position().x, at.x - 8.88f, 0.05f);
  EXPECT_NEAR(cam.position().y, at.y + 1.7f, 0.05f);
  EXPECT_GT(glm::dot(cam.forward(), glm::vec3(1, 0, 0)), 0.9f) << "looking at the car";

  chase.change_to_top();
  EXPECT_EQ(chase.mode(), engine::ChaseMode::top);
  c.steps(200);
  EXPECT_NEAR(cam.position().x, at.x, 0.05f);
  EXPECT_NEAR(cam.forward().y, -1, 1e-3f) << "straight down";
  // Asking for the top view again while in it must not keep the later switch from reaching the
  // follow view.
  chase.change_to_top();
  chase.change_to_tps();
  EXPECT_EQ(chase.mode(), engine::ChaseMode::tps);
  EXPECT_TRUE(chase.call("change_to_top"));
  EXPECT_EQ(chase.mode(), engine::ChaseMode::top) << "switches can be bound by name";
}

// ---- the walking character ----------------------------------------------------------------------

TEST(ThirdPerson, WalksFromTheAxesOnlyWhileEnabled) {
  City c;
  Object& p = c.walker({0, 1, 0});
  c.steps(30);
  EXPECT_EQ(engine::vehicle_manager().player_object().try_get(), &p) << "on foot, the player is the walker";
  engine::input().set_axis("Vertical", 1);
  c.steps(50);
  // The tolerance of 0.4 m leaves room for getting up to speed.
  EXPECT_NEAR(p.position().z, 4, 0.4f) << "4 m/s for a second";
  EXPECT_GT(glm::dot(p.forward(), glm::vec3(0, 0, 1)), 0.99f);
  // The first axis has to be let go, or the two together would give a diagonal and the walker
  // would not end up facing +x.
  engine::input().set_axis("Vertical", 0);
  engine::input().set_axis("Horizontal", 1);
  c.steps(25);
  EXPECT_GT(p.position().x, 1);
  EXPECT_GT(glm::dot(p.forward(), glm::vec3(1, 0, 0)), 0.99f) << "turned to face the way it walks";
  // The horizontal axis is still held at 1, so standing still from here on shows that a disabled
  // controller ignores it.
  p.get_component<engine::ThirdPersonController>()->set_enabled(false);
  const glm::vec3 at = p.position();
  c.steps(25);
  EXPECT_LT(glm::distance(p.position(), at), 0.05f);
}

// A held key keeps the direction it was pressed in while the camera swings round; a new key, or a
// turn of the stick wider than the relatch angle, reads the camera afresh. The autopilot's inverse
// gives back the axes of a direction.
TEST(ThirdPerson, AHeldKeyKeepsItsMeaningWhileTheCameraSwings) {
  City c;
  Object& p = c.walker({0, 1, 0});
  Object& cam = c.world.create_object("Camera");
  auto& walk = *p.get_component<engine::ThirdPersonController>();
  // The walker reads its axes relative to this object's heading.
  walk.camera = engine::Ref<Object>(cam);
  c.steps(10);
  engine::input().set_axis("Horizontal", 1);  // right, with the camera looking north: east
  c.steps(5);
  // Were the camera read on every step, its right would now be -z and the walker would bend south.
  cam.set_euler_angles({0, 90, 0});  // the camera eases round behind the character, now facing east
  // With the 5 steps before the swing this is 1.1 s, or at most 4.4 m at 4 m/s, so more than 3 m
  // east means the direction held nearly throughout.
  c.steps(50);
  EXPECT_GT(p.position().x, 3) << "still east";
  EXPECT_LT(std::abs(p.position().z), 0.3f) << "not bent south by the swing";
  // The heading is the camera yaw taken when the key went down, in degrees: still 0 although the
  // camera stands at 90.
  EXPECT_NEAR(walk.input_heading(), 0, 1e-3f);

  engine::input().set_axis("Vertical", 1);  // right and forward: 45 degrees, a new direction
  c.steps(1);
  EXPECT_NEAR(walk.input_heading(), 90, 1e-3f) << "a new direction reads the camera as it is";
  // Both axes rest for one step so that the next press counts as a new one and takes the heading
  // from the camera again.
  engine::input().set_axis("Horizontal", 0);
  engine::input().set_axis("Vertical", 0);
  c.steps(1);
  engine::input().set_axis("Vertical", 1);
  c.steps(1);
  EXPECT_NEAR(walk.input_heading(), 90, 1e-3f);
  // The argument holds the horizontal axis, then the vertical. Forward under a heading of 90
  // degrees is +x.
  const glm::vec3 east = walk.walk_direction({0, 1});
  EXPECT_NEAR(east.x, 1, 1e-4f);
  EXPECT_NEAR(east.z, 0, 1e-4f);

  // Directions to send through axes_towards and back through walk_direction while the heading is
  // 90 degrees. The last one has a height and isn't of unit length: the height is dropped and (-3,
  // 4) is divided by 5, giving (-0.6, 0, 0.8).
  const struct {
    glm::vec3 dir;
  } cases[] = {{{1, 0, 0}}, {{0, 0, -1}}, {{0.6f, 0, 0.8f}}, {{-3, 0.5f, 4}}};
  for (const auto& k : cases) {
    glm::vec2 axes = walk.axes_towards(k.dir);
    glm::vec3 back = walk.walk_direction(axes);
    glm::vec3 want = glm::normalize(glm::vec3(k.dir.x, 0, k.dir.z));  // at full speed
    EXPECT_LT(glm::distance(back, want), 1e-4f) << k.dir.x << "," << k.dir.z;
  }
  engine::input().set_axis("Vertical", 0);
}

// A pad holds its axis while pressed and lets go when released or hidden under the thumb.
TEST(AxisPad, HoldsItsAxisWhilePressedAndLetsGoWhenHidden) {
  City c;
  Object& o = c.world.create_object("Up");
  auto& pad = o.add_component<engine::AxisPad>("Jump", 1.0f);
  // The call goes by name, as a bound button would make it, and returns true when the method was
  // found.
  EXPECT_TRUE(pad.call("press"));
  EXPECT_EQ(engine::input().axis("Jump"), 1);
  EXPECT_EQ(pad.held(), 1);
  o.set_active(false);
  EXPECT_EQ(engine::input().axis("Jump"), 0) << "hidden, it lets go";
  EXPECT_FALSE(pad.pressed);
  o.set_active(true);
  pad.press();
  engine::input().set_axis("Jump", 0.5f);  // something else took the axis meanwhile
  // Release brings the axis to zero even though it no longer holds the value the pad gave it. A
  // second release changes nothing.
  pad.release();
  EXPECT_EQ(engine::input().axis("Jump"), 0);
  pad.release();
  EXPECT_EQ(engine::input().axis("Jump"), 0);
}

// ---- traffic --------------------------------------------------------------------------------------

TEST(Traffic, DrivesAFewCarsAroundThePlayerAndLetsOneGo) {
  City c;
  Object& ctl = c.world.create_object("GameControl");
  auto& traffic = ctl.add_component<engine::Traffic>();
  // Sixteen waypoints on a circle of 60 m round the player, about 23 m apart, in order from +x
  // towards +z. Number 4, for instance, is at a quarter turn: (0, 0, 60).
  for (int i = 0; i < 16; ++i) {
    const float a = float(i) / 16 * 6.2831853f;
    Object& w = c.world.create_object("WP" + std::to_string(i));
    w.set_position({std::cos(a) * 60, 0, std::sin(a) * 60});
    traffic.waypoints.emplace_back(w);
  }
  // The template is a plain car without children, so the handle looked for below has to come from
  // the traffic itself. It must be registered before load can find it by its path.
  c.world.add_template("Traffic/Sedan", [](Object& root) {
    root.add_component<Rigidbody>().set_mass(1200);
    root.add_component<engine::BoxCollider>().set_size({1.8f, 0.8f, 4});
    root.add_component<engine::CarController>();
  });
  traffic.car_template = c.world.load("Traffic/Sedan");
  traffic.max_cars = 3;
  c.walker({0, 1, 0});
  c.steps(200);
  ASSERT_EQ(traffic.cars().size(), 3u);
  for (const auto& r : traffic.cars()) {
    Object& car = *r;
    bool handle = false;
    // The tag is tested first, so a child without a collider isn't asked for one unless it carries
    // the handle's tag.
    for (Object* ch : car.children()) handle = handle || (ch->tag() == "HandleTraffic" && ch->get_component<engine::Collider>()->is_trigger());
    EXPECT_TRUE(handle) << car.name();
    EXPECT_GT(car.get_component<engine::CarController>()->forward_speed(), 3) << car.name() << " drives";
  }
  // Bound to the object and not to the list entry, since after the removal index 0 belongs to
  // another car.
  Object& first = *traffic.cars()[0];
  EXPECT_TRUE(traffic.call("remove_from_traffic", engine::Ref<Object>(first)));
  EXPECT_EQ(traffic.cars().size(), 2u);
  // With this flag off, the car is no longer steered from outside its own controller.
  EXPECT_FALSE(first.get_component<engine::CarController>()->external_control);
  traffic.set_enabled(false);
  for (const auto& r : traffic.cars()) EXPECT_FALSE(r->active_self()) << "hidden with the traffic";
  EXPECT_TRUE(first.active_self()) << "the removed car is no longer traffic's to hide";
}

// ---- minimap --------------------------------------------------------------------------------------

TEST(Minimap, FollowsTheActivePlayerAndKeepsItsHighlightedItems) {
  City c;
  Object& map = c.world.create_object("Map");
  auto& mm = map.add_component<engine::Minimap>();
  Object& p = c.walker({10, 1, 5});
  p.set_euler_angles({0, 90, 0});
  mm.set_active_player(engine::Ref<Object>(p));
  Object& level = c.world.create_object("Level");
  Object& stop = c.world.create_object("Stop", &level);
  stop.set_position({10, 0, 25});
  auto& item = stop.add_component<engine::MinimapItem>();
  mm.add_highlighted_item(item);
  // Adding the same item twice must leave one entry, which the size check below relies on.
  mm.add_highlighted_item(item);
  c.steps(1);
  EXPECT_NEAR(map.position().x, 10, 0.01f);
  // Compared with the walker's present height, since it drops a little during the step.
  EXPECT_NEAR(map.position().y, p.position().y + mm.height, 0.01f);
  ASSERT_EQ(mm.highlighted_items().size(), 1u);
  // The player faces +x, so a stop 20 m to the north is 20 m to its left on the map.
  const glm::vec2 on_map = mm.map_position(stop.position());
  EXPECT_NEAR(on_map.x, -20, 0.05f);
  EXPECT_NEAR(on_map.y, 0, 0.05f);
  // The item goes with its object, and after one more frame the map must have let go of it.
  c.world.destroy(engine::Ref<Object>(stop));
  c.steps(1);
  EXPECT_TRUE(mm.highlighted_items().empty());
}

// ---- spline walker --------------------------------------------------------------------------------

TEST(SplineWalker, WalksItsPathFromTheStartAndStopsAtTheEnd) {
  City c;
  Object& path = c.world.create_object("Path");
  auto& container = path.add_component<engine::PathContainer>();
  for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 4), glm::vec3(4, 0, 4)}) c.world.create_object("P", &path).set_position(p);
  Object& man = c.world.create_object("Passenger");
  // Far from the path, so the later positions show that starting puts the walker on the path's
  // first point.
  man.set_position({50, 0, 50});
  auto& walker = man.add_component<engine::SplineWalker>();
  // Switched off while the path is set, because it is the switching on that starts the walk.
  walker.set_enabled(false);
  walker.speed = 2;
  walker.set_path(engine::Ref<engine::PathContainer>(container));
  walker.set_enabled(true);  // starts by itself
  EXPECT_TRUE(walker.moving());
  c.steps(50);
  EXPECT_NEAR(walker.distance(), 2, 0.05f);
  // One second at 2 m/s covers 2 m along the curve. The curve bows slightly sideways, so z comes
  // out a little under 2.
  EXPECT_NEAR(man.position().z, 1.95f, 0.1f);
  EXPECT_LT(std::abs(man.position().x), 0.3f) << "on the curve towards the second point";
  // Five seconds in all would allow 10 m, against 8 m for the two straight legs, so the walker has
  // time to reach the end and must stop there.
  c.steps(200);
  EXPECT_TRUE(walker.finished());
  EXPECT_LT(glm::distance(man.position(), glm::vec3(4, 0, 4)), 1e-3f);
  walker.reset_to_start();
  EXPECT_EQ(man.position(), glm::vec3(0, 0, 0));
  EXPECT_FALSE(walker.moving());
  c.steps(10);
  EXPECT_EQ(man.position(), glm::vec3(0, 0, 0)) << "waits to be started";
  walker.start_moving();
  // A fifth of a second at 2 m/s, about 0.4 m from the start.
  c.steps(10);
  EXPECT_GT(man.position().z, 0.3f);

  auto& idle = c.world.create_object("Idle").add_component<engine::SplineWalker>();
  idle.auto_start = false;
  // Goes through the same off and on that started the first walker, this time with automatic
  // starting turned off.
  idle.set_enabled(false);
  idle.set_enabled(true);
  EXPECT_FALSE(idle.moving());
}

// ---- follow camera --------------------------------------------------------------------------------

TEST(FollowCamera, ClosesOnItsTargetAtItsMoveSpeedAndStandsAtZero) {
  City c;
  Object& craft = c.world.create_object("Craft");
  craft.set_tag("Player");
  craft.set_position({10, 0, 0});
  Object& rig = c.world.create_object("CraftCamera");
  auto& follow = rig.add_component<engine::FollowCamera>();
  follow.set_move_speed(1);
  c.steps(1);
  // In one step the camera closes a share of the gap equal to speed times step time: 10 m * 1 *
  // 0.02 = 0.2 m.
  EXPECT_NEAR(rig.position().x, 10 * 0.02f, 1e-4f) << "found the player by its tag";
  follow.set_move_speed(0);
  const glm::vec3 at = rig.position();
  c.steps(20);
  // Compared exactly: at speed zero there must be no drift at all, though the target is still
  // almost 10 m away.
  EXPECT_EQ(rig.position(), at);
}

// ---- scenario steps -------------------------------------------------------------------------------

TEST(ScenarioSteps, GotoPutsTheDrivenCarOrTheWalkerInsideTheKthActiveTrigger) {
  City c;
  // The step words have to be registered before a script that uses them is parsed.
  engine::scenario::register_core_steps();
  engine::scenario::register_physics_steps();
  Object& p = c.walker({0, 1, 0});
  // Stop0, Stop1 and Stop2 stand at x = 20, 40 and 60 under one tag, so the walker's x tells which
  // one was chosen.
  for (int i = 0; i < 3; ++i) {
    Object& t = c.trigger("Stop" + std::to_string(i), {20.0f * float(i + 1), 1, 0}, 2);
    t.set_tag("BusPick");
  }
  c.world.find("Stop0")->get_component<engine::Collider>()->set_enabled(false);  // not active: skipped
  c.world.create_object("Ring").add_component<engine::SphereCollider>().set_trigger(true);
  c.world.find("Ring")->add_component<engine::MinimapItem>();
  c.world.find("Ring")->set_position({0, 1, 70});
  std::vector<std::string> seen;
  c.world.find("Stop2")->add_component<test_support::ContactLog>(seen, "stop2");

  engine::scenario::Runner run(c.world);
  ASSERT_TRUE(run.parse("goto BusPick 2\nframes 1\n"));
  EXPECT_EQ(run.run(), 0);
  EXPECT_NEAR(p.position().x, 60, 1e-3f) << "the second active one is Stop2";
  // The single frame after the move is enough for both an enter and a stay.
  EXPECT_EQ(seen.size(), 2u) << "entered and stayed: " << (seen.empty() ? "" : seen[0]);

  engine::scenario::Runner run2(c.world);
  ASSERT_TRUE(run2.parse("goto-component MinimapItem\ngoto-name Stop1\ngoto BusPick 3\ngoto Nowhere\n"));
  // The result counts the steps that failed. A failure doesn't end the script, and unknown names
  // parse well because they are looked up when the step runs.
  EXPECT_EQ(run2.run(), 2) << "no third active BusPick, no Nowhere";
  // The two failed steps left the walker where goto-name had put it, at Stop1.
  EXPECT_NEAR(p.position().x, 40, 1e-3f);

  auto& car = c.car("Car", {0, 1, -30});
  // From here on the goto steps move the car and not the walker.
  engine::vehicle_manager().register_player_vehicle(car);
  engine::scenario::Runner run3(c.world);
  ASSERT_TRUE(run3.parse("goto-name Ring\n"));
  EXPECT_EQ(run3.run(), 0);
  EXPECT_NEAR(car.object().position().z, 70, 1e-3f) << "driving, the car goes";
  EXPECT_NEAR(p.position().x, 40, 1e-3f) << "and the walker stays";
}

}  // namespace
