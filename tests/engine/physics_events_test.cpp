/*
 * Pins down which contact callbacks the physics sends, to whom, in what order and on which step.
 * Objects carry ContactLog components that write into one shared journal; a test moves or changes
 * something, runs a counted number of steps and compares the lines. Where the order matters the
 * whole journal is compared, and where stays would mix in, single lines are counted. The journal
 * is often cleared between phases, so that each check sees just what the last change caused.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/physics_fixture.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::Rigidbody;
using test_support::ContactLog;
using test_support::PhysicsWorld;

namespace {

using test_support::count;

// A kinematic probe that the test moves by hand into and out of a trigger zone.
struct TriggerScene : PhysicsWorld {
  // The zone is a sphere of radius 1 and the probe a 0.5 m box at x = 5, so its near face is at
  // 4.75, well outside. Both logs share the journal, which makes the order between the two objects
  // visible. Being kinematic, the probe stays where it is put and doesn't fall.
  TriggerScene() {
    Object& z = trigger("Zone", {0, 0, 0}, 1);
    zone_log = &z.add_component<ContactLog>(journal, "zone");
    zone = &z;
    Object& p = box("Probe", {5, 0, 0}, glm::vec3(0.5f));
    p.get_component<Rigidbody>()->set_kinematic(true);
    probe_log = &p.add_component<ContactLog>(journal, "probe");
    probe = &p;
  }
  Object* zone;
  Object* probe;
  ContactLog* zone_log;
  ContactLog* probe_log;
};

// The step that begins an overlap gives the enter to both sides first and then a stay to both, so
// a receiver gets two calls on that step. The zone's side comes before the probe's in each pair.
TEST(Triggers, EnterOnceThenStayEveryStepAtRestThenExit) {
  TriggerScene s;
  s.steps(2);
  EXPECT_TRUE(s.journal.empty());
  s.probe->set_position({0.2f, 0, 0});
  s.steps(1);
  EXPECT_EQ(s.journal, (std::vector<std::string>{"zone.trigger_enter(Probe)", "probe.trigger_enter(Zone)",
                                                 "zone.trigger_stay(Probe)", "probe.trigger_stay(Zone)"}));
  s.journal.clear();
  s.steps(40);  // resting inside: a stay on each step for both sides
  EXPECT_EQ(count(s.journal, "zone.trigger_stay(Probe)"), 40);
  EXPECT_EQ(count(s.journal, "probe.trigger_stay(Zone)"), 40);
  // Two lines on each of the 40 steps, which rules out a repeated enter.
  EXPECT_EQ(s.journal.size(), 80u);
  s.journal.clear();
  s.probe->set_position({5, 0, 0});
  // The second step shows that the exit comes once and that no stay follows it.
  s.steps(2);
  EXPECT_EQ(s.journal, (std::vector<std::string>{"zone.trigger_exit(Probe)", "probe.trigger_exit(Zone)"}));
}

// Unlike the probe, this crate is simulated, so the physics may put it to sleep once it rests.
// Stays must go on all the same, as code that waits inside a zone counts on them.
TEST(Triggers, ADynamicBodyRestingInAZoneStaysEveryStep) {
  PhysicsWorld w;
  w.ground();
  Object& pad = w.world.create_object("Pad");
  auto& box = pad.add_component<engine::BoxCollider>();
  box.set_trigger(true);
  // Centred at the origin, the pad reaches up to y = 1 and so overlaps the crate resting on the
  // ground at y = 0.5.
  box.set_size({4, 2, 4});
  pad.add_component<ContactLog>(w.journal, "pad");
  w.box("Crate", {0, 0.5f, 0});
  w.steps(300);  // long enough for any sleeping to set in
  w.journal.clear();
  w.steps(10);
  EXPECT_EQ(count(w.journal, "pad.trigger_stay(Crate)"), 10);
}

// One way to end an overlap: act is run while the probe is inside the zone, and expected is the
// entire journal of the step after it, in order.
struct ExitCase {
  const char* name;
  std::function<void(TriggerScene&)> act;
  std::vector<std::string> expected;
};

// The fixture carries nothing but the case; the scene is built anew inside the test.
class TriggerExit : public ::testing::TestWithParam<ExitCase> {};

// Starts from an overlap that is already established, so the enter is out of the journal before
// the case acts. Exits are delivered on the next step, not at the moment of the change.
TEST_P(TriggerExit, ComesWhenThePairCanNoLongerTouch) {
  TriggerScene s;
  s.probe->set_position({0, 0, 0});
  s.steps(3);
  s.journal.clear();
  GetParam().act(s);
  s.steps(1);
  EXPECT_EQ(s.journal, GetParam().expected);
  s.journal.clear();
  s.steps(3);
  EXPECT_TRUE(s.journal.empty()) << "no stays after the exit";
}

// What decides who hears the exit is whether the receiver's object is active. A disabled collider
// or a disabled log leaves both sides listening, while hiding the probe silences its own log and
// leaves only the zone's line.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerExit,
    ::testing::Values(
        ExitCase{"zone_collider_disabled",
                 [](TriggerScene& s) { s.zone->get_component<engine::Collider>()->set_enabled(false); },
                 // the zone's own components still hear it: its object is active
                 {"zone.trigger_exit(Probe)", "probe.trigger_exit(Zone)"}},
        ExitCase{"probe_collider_disabled",
                 [](TriggerScene& s) { s.probe->get_component<engine::Collider>()->set_enabled(false); },
                 {"zone.trigger_exit(Probe)", "probe.trigger_exit(Zone)"}},
        ExitCase{"probe_hidden",
                 [](TriggerScene& s) { s.probe->set_active(false); },
                 {"zone.trigger_exit(Probe)"}},
        ExitCase{"receiver_disabled_still_hears",
                 [](TriggerScene& s) {
                   // The log is disabled before the probe leaves, so its line shows that a
                   // disabled component still gets trigger callbacks.
                   s.zone_log->set_enabled(false);
                   s.probe->set_position({5, 0, 0});
                 },
                 {"zone.trigger_exit(Probe)", "probe.trigger_exit(Zone)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching a collider off in the middle of delivery cuts off the rest of that step: the second
// log on the zone and the probe hear no enter, and no stays follow. On the next step all three get
// an exit, so a receiver must cope with an exit that had no enter before it.
TEST(Triggers, ACallbackThatSwitchesTheColliderOffEndsItsCallbacksForTheStep) {
  TriggerScene s;
  // The first receiver on the zone disables the zone's collider, as a one-shot stop does.
  s.zone_log->react = [&](ContactLog&, const std::string& what) {
    // Acts on the enter alone, so the exit on the next step passes through without touching the
    // collider again.
    if (what == "trigger_enter") s.zone->get_component<engine::Collider>()->set_enabled(false);
  };
  // Added after the first log and therefore called after it, which is why the switch can keep the
  // enter from reaching it.
  auto& second = s.zone->add_component<ContactLog>(s.journal, "zone2");
  (void)second;
  s.probe->set_position({0, 0, 0});
  s.steps(1);
  EXPECT_EQ(s.journal, (std::vector<std::string>{"zone.trigger_enter(Probe)"}));
  s.journal.clear();
  s.steps(1);
  EXPECT_EQ(s.journal, (std::vector<std::string>{"zone.trigger_exit(Probe)", "zone2.trigger_exit(Probe)",
                                                 "probe.trigger_exit(Zone)"}));
}

// The trigger sits on a child, 3 m from its car and clear of the car's own 1 m box, so a line from
// the car's log can only come from the handle. Both bodies are kinematic to keep them from falling
// apart.
TEST(Triggers, ATriggerOnABodyReportsToTheBodyObjectToo) {
  PhysicsWorld w;
  Object& car = w.box("Car", {0, 0, 0});
  car.get_component<Rigidbody>()->set_kinematic(true);
  car.add_component<ContactLog>(w.journal, "car");
  Object& handle = w.world.create_object("Handle", &car);
  handle.set_local_position({3, 0, 0});
  handle.add_component<ContactLog>(w.journal, "handle");
  auto& t = handle.add_component<engine::SphereCollider>();
  t.set_trigger(true);
  t.set_radius(0.5f);
  Object& person = w.box("Person", {3, 0, 0}, glm::vec3(0.4f));
  person.get_component<Rigidbody>()->set_kinematic(true);
  w.steps(1);
  EXPECT_EQ(count(w.journal, "handle.trigger_enter(Person)"), 1);
  EXPECT_EQ(count(w.journal, "car.trigger_enter(Person)"), 1);
  // The handle rides with its car.
  w.journal.clear();
  // Carries the handle from x = 3 to x = 23, away from the person, who is then moved there to
  // enter it again.
  car.set_position({20, 0, 0});
  w.steps(1);
  EXPECT_EQ(count(w.journal, "handle.trigger_exit(Person)"), 1);
  person.set_position({23, 0, 0});
  w.steps(1);
  EXPECT_EQ(count(w.journal, "handle.trigger_enter(Person)"), 1);
}

// Neither object has a Rigidbody. Two such colliders make no pair even when they overlap
// completely, so a zone needs something with a body to enter it.
TEST(Triggers, AStaticTriggerIgnoresAStaticCollider) {
  PhysicsWorld w;
  w.trigger("Zone", {0, 0, 0}, 1).add_component<ContactLog>(w.journal, "zone");
  w.wall("Rock", {0, 0, 0}, glm::vec3(0.5f));
  w.steps(2);
  EXPECT_TRUE(w.journal.empty());
}

// ---- collisions -------------------------------------------------------------------------------

TEST(Collisions, ALandingReportsEnterWithItsSpeedThenStaysThenExitsWhenLifted) {
  PhysicsWorld w;
  w.ground().add_component<ContactLog>(w.journal, "ground");
  Object& b = w.box("Crate", {0, 5, 0});
  auto& log = b.add_component<ContactLog>(w.journal, "crate");
  // The fall takes about 0.96 s, or 48 steps, which leaves some 32 for resting: enough for the
  // more than 20 stays asked for below.
  w.steps(80);
  EXPECT_EQ(count(w.journal, "crate.collision_enter(Ground)"), 1);
  EXPECT_EQ(count(w.journal, "ground.collision_enter(Crate)"), 1);
  EXPECT_GT(count(w.journal, "crate.collision_stay(Ground)"), 20);
  // It fell 4.5 m: about 9.4 m/s, the ground coming up at it, before the step stopped it.
  EXPECT_NEAR(log.last.relative_velocity.y, std::sqrt(2 * 9.81f * 4.5f), 0.5f);
  // The log keeps the collision from the enter, so these values describe the landing and not a
  // later stay.
  ASSERT_GE(log.last.contact_count, 1);
  EXPECT_NEAR(log.last.contact(0).normal.y, 1, 1e-3f) << "from the ground towards the crate";
  EXPECT_EQ(log.last.tag(), "Untagged");
  EXPECT_FALSE(log.last.rigidbody.alive()) << "the ground has no body";
  w.journal.clear();
  // Made kinematic so that it can be lifted by hand and held clear of the ground.
  b.get_component<Rigidbody>()->set_kinematic(true);
  b.set_position({0, 3, 0});
  w.steps(1);
  EXPECT_EQ(w.journal, (std::vector<std::string>{"ground.collision_exit(Crate)", "crate.collision_exit(Ground)"}));
}

// The truck has a body but no shape of its own; its two children supply them. Each child hears
// about its own contact, while the truck hears about both, so code on a body must expect several
// enters for one landing.
TEST(Collisions, AShapeOnAChildReportsToItsObjectAndTheBodyObject) {
  PhysicsWorld w;
  w.ground();
  Object& truck = w.world.create_object("Truck");
  truck.set_position({0, 2, 0});
  truck.add_component<Rigidbody>();
  truck.add_component<ContactLog>(w.journal, "truck");
  Object& front = w.world.create_object("Front", &truck);
  front.set_local_position({0, 0, 1});
  front.add_component<engine::BoxCollider>();
  front.add_component<ContactLog>(w.journal, "front");
  Object& back = w.world.create_object("Back", &truck);
  back.set_local_position({0, 0, -1});
  back.add_component<engine::BoxCollider>();
  back.add_component<ContactLog>(w.journal, "back");
  w.steps(60);
  EXPECT_EQ(count(w.journal, "front.collision_enter(Ground)"), 1);
  EXPECT_EQ(count(w.journal, "back.collision_enter(Ground)"), 1);
  EXPECT_EQ(count(w.journal, "truck.collision_enter(Ground)"), 2) << "one per touching part";
  // The half-height of the child boxes: the truck rests on them although it has no collider
  // itself.
  EXPECT_NEAR(truck.position().y, 0.5f, 0.03f);
}

// The crate is left on its starting layer, 0, and the glass is on 8. With that pair switched off,
// the crate falls through the glass at y = 0 and rests on the ground at -5, its centre half a
// metre higher.
TEST(Collisions, LayersThatDontCollidePassThrough) {
  PhysicsWorld w;
  engine::physics().set_layer_collision(0, 8, false);
  Object& floor = w.wall("Glass", {0, 0, 0}, {4, 0.2f, 4});
  floor.set_layer(8);
  w.ground(-5);
  Object& b = w.box("Crate", {0, 2, 0});
  w.steps(100);
  EXPECT_NEAR(b.position().y, -4.5f, 0.05f);
}

// An exception from one component's callback is caught and logged, and the next component on the
// same object still gets its call. The throwing log comes first, so the second one's line proves
// that delivery went on.
TEST(Collisions, AFailingCallbackEndsOnlyItselfWithOneErrorLine) {
  PhysicsWorld w;
  w.ground();
  Object& b = w.box("Crate", {0, 1, 0});
  auto& log = b.add_component<ContactLog>(w.journal, "crate");
  log.react = [](ContactLog&, const std::string& what) {
    if (what == "collision_enter") throw engine::MissingReference("reference not set");
  };
  b.add_component<ContactLog>(w.journal, "after");
  w.steps(40);
  test_support::expect_error("ContactLog.on_collision_enter stopped");
  EXPECT_EQ(count(w.journal, "after.collision_enter(Ground)"), 1);
}

}  // namespace
