/*
 * Checks the door cycle, the proximity door, the rings and the pushed obstacles, first in small
 * hand-built worlds and then on the props of the city. The small fixtures build the objects, step
 * the world by seconds or physics steps, and read back animator parameters, audio history, bodies
 * and logged errors. A component needs a frame or step after it is added before its start-up work
 * has been done, so tests step once before they measure. The city tests get into a car first and
 * then teleport it to the prop, so what they check depends on boarding having finished.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "content/city_props.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/missions/AddForce.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/DoorTrigger.h"
#include "game/missions/OpenDoor.h"
#include "tests/engine/physics_fixture.h"
#include "tests/engine/recorder.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

namespace {

using engine::Object;
using engine::Ref;

// ---- the door cycle ----------------------------------------------------------------------------

engine::AnimatorControllerRef door_bools() {
  // The single state has no transitions, so the animator never moves and the two bools read back
  // exactly as the routine left them.
  auto c = std::make_shared<engine::AnimatorController>("Door");
  c->add_bool("open").add_bool("close");
  c->add_state("Closed", 1, true);
  return engine::AnimatorControllerRef(c);
}

struct DoorCycle : ::testing::Test {
  test_support::TestWorld t;
  engine::World& world = t.world;

  // The animator reference is set before any frame runs. The door does not become OpenDoor::ins
  // here but on its first frame, so callers step the world before relying on that.
  OpenDoor& door(const std::string& name) {
    Object& o = world.create_object(name);
    auto& anim = o.add_component<engine::Animator>();
    anim.set_controller(door_bools());
    auto& d = o.add_component<OpenDoor>();
    d.DorrAnima = Ref<engine::Animator>(anim);
    return d;
  }
  // Takes an absolute world time and runs the difference, so it must not lie before the current
  // time.
  void run_until(double at) { world.run_seconds(at - world.time().now); }
  struct Moment {
    double at;  // seconds after the first start
    bool open, close;
  };
  // Moments must be in ascending order, because the world only runs forward. Each is measured from
  // t0 and not from the previous one, so frame rounding does not add up along the list.
  void expect_timeline(engine::Animator& anim, double t0, std::initializer_list<Moment> moments) {
    for (const Moment& m : moments) {
      run_until(t0 + m.at);
      EXPECT_EQ(anim.get_bool("open"), m.open) << "at " << m.at;
      EXPECT_EQ(anim.get_bool("close"), m.close) << "at " << m.at;
    }
  }
};

TEST_F(DoorCycle, OpensAfterATenthShutsAtThreePointTwoAndClearsBothAtThreePointSeven) {
  OpenDoor& d = door("Door");
  // The door's first frame passes before t0 is taken, so the cycle is timed from its own start.
  world.step_frame();
  const double t0 = world.time().now;
  d.DorrAnimation();
  // Each change is sampled 0.05 s before and after it is due: open at 0.1, close at 3.2, both
  // cleared at 3.7. Note that open stays set while close is on.
  expect_timeline(*d.DorrAnima, t0,
                  {{0.05, false, false}, {0.15, true, false}, {3.15, true, false}, {3.25, true, true},
                   {3.65, true, true}, {3.75, false, false}});
  EXPECT_EQ(d.running_routines(), 0);
}

TEST_F(DoorCycle, TwoCyclesStartedOneSecondApartInterleave) {
  OpenDoor& d = door("Door");
  world.step_frame();
  const double t0 = world.time().now;
  // Starting the routine directly gives two independent runs that write to the same two bools.
  d.start_routine(d.OpenDorr());
  run_until(t0 + 1);
  // Started at 1, this run sets open at 1.1, close at 4.2 and clears at 4.7. The first run clears
  // at 3.7, after this one has already set open, so at 4.25 close stands alone.
  d.start_routine(d.OpenDorr());
  // The first cycle's end clears the bools under the second, which then shuts an unopened door.
  expect_timeline(*d.DorrAnima, t0, {{3.75, false, false}, {4.25, false, true}, {4.75, false, false}});
}

TEST_F(DoorCycle, TheLastDoorToStartIsTheScenesDoorAndStaysSoWhenDestroyed) {
  door("First");
  OpenDoor& second = door("Second");
  // Both doors start in this one frame, and the one created later overwrites the shared static
  // reference.
  world.step_frame();
  EXPECT_EQ(OpenDoor::ins.get().try_get(), &second);
  OpenDoor& third = door("Third");
  EXPECT_EQ(OpenDoor::ins.get().try_get(), &second);  // not before its first frame
  world.step_frame();
  EXPECT_EQ(OpenDoor::ins.get().try_get(), &third);
  world.destroy(&third.object());
  world.step_frame();
  // The reference is not reset when its door dies: it is neither alive nor empty. Code that tests
  // empty() alone would take the destroyed door for a usable one.
  EXPECT_FALSE(OpenDoor::ins.get().alive());
  EXPECT_FALSE(OpenDoor::ins.get().empty());
}

// ---- the door that opens near the player -------------------------------------------------------

engine::AnimatorControllerRef door_trigger() {
  // Unlike the bool controller above, this one has a real transition, so the tests can read the
  // state reached. The trigger and the target state share the name Open but are separate things.
  auto c = std::make_shared<engine::AnimatorController>("TriggeredDoor");
  c->add_trigger("Open");
  c->add_state("Closed", 1, true);
  c->add_state("Open", 1, true);
  c->add_transition("Closed", "Open", {{"Open", engine::Condition::is_true}});
  return engine::AnimatorControllerRef(c);
}

struct NearDoor : ::testing::Test, test_support::PhysicsWorld {
  // The door stays at the origin and its animator sits on a child, reached through doorAnimator.
  // Passing false leaves that reference unset for the warning test.
  DoorTrigger& door(bool with_animator = true) {
    Object& o = world.create_object("Door");
    auto& d = o.add_component<DoorTrigger>();
    if (with_animator) {
      Object& leaf = world.create_object("Leaf", &o);
      auto& anim = leaf.add_component<engine::Animator>();
      anim.set_controller(door_trigger());
      d.doorAnimator = Ref<engine::Animator>(anim);
    }
    return d;
  }
  // Has no collider or body, so a door can notice it by tag and distance but not through its
  // trigger zone.
  Object& player_at(glm::vec3 at, const char* tag = "Player") {
    Object& p = world.create_object("Someone");
    p.set_tag(tag);
    p.set_position(at);
    return p;
  }
};

// The door is at the origin, so the length of at is the distance being tested.
struct DistanceCase {
  glm::vec3 at;
  bool opens;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter when a
// case fails, so it must stay in the namespace of DistanceCase.
void PrintTo(const DistanceCase& c, std::ostream* os) {
  *os << "player at (" << c.at.x << ", " << c.at.y << ", " << c.at.z << ")";
}

class DoorDistance : public NearDoor, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DoorDistance, OpensAtOrWithinTwoUnitsOfThePlayer) {
  DoorTrigger& d = door();
  // The distances in the cases below are chosen around these defaults, so a changed default fails
  // here first.
  EXPECT_EQ(d.openTriggerName, "Open");
  EXPECT_FLOAT_EQ(d.triggerDistance, 2);
  player_at(GetParam().at);
  steps(2);
  EXPECT_EQ(d.doorAnimator->is_in_state("Open"), GetParam().opens);
}

// Exactly 2 still opens and 2.001 does not, so the limit is inclusive. The case (0, -2, 0) shows
// that height counts, and (1.5, 1.5, 0) is about 2.12 away, so the straight-line distance decides
// and not the separate axes.
INSTANTIATE_TEST_SUITE_P(Distances, DoorDistance,
                         ::testing::Values(DistanceCase{{0, 0, 0}, true}, DistanceCase{{1.5f, 0, 0}, true},
                                           DistanceCase{{2, 0, 0}, true}, DistanceCase{{0, -2, 0}, true},
                                           DistanceCase{{2.001f, 0, 0}, false}, DistanceCase{{1.5f, 1.5f, 0}, false}));

TEST_F(NearDoor, NothingTaggedPlayerLeavesItShut) {
  DoorTrigger& d = door();
  // Well within range, so the tag is the sole reason for the door to stay shut.
  player_at({0.5f, 0, 0}, "Untagged");
  steps(3);
  EXPECT_FALSE(d.doorAnimator->is_in_state("Open"));
  // No warning either: without a tagged player the opening is not even attempted.
  EXPECT_EQ(test_support::test_log().count("Animator is not assigned."), 0);
}

TEST_F(NearDoor, WithoutAnAnimatorEachAttemptWarnsAndNothingElseHappens) {
  door(false);
  player_at({1, 0, 0});
  // A failed attempt does not count as opened, so three steps in range give three warnings.
  steps(3);  // one attempt a frame in range
  EXPECT_EQ(test_support::test_log().count("Animator is not assigned."), 3);
}

TEST_F(NearDoor, APlayerEnteringItsTriggerOpensItFromFurtherAway) {
  for (const char* tag : {"Untagged", "Player"}) {
    DoorTrigger& d = door();
    // The mover will be 3 units away, far outside this distance, so an opening must come from the
    // trigger zone.
    d.triggerDistance = 0.5f;
    // The second round is 50 units along, clear of the door and mover left behind by the first.
    d.object().set_position({tag[0] == 'P' ? 50.0f : 0.0f, 0, 0});
    auto& zone = d.object().add_component<engine::BoxCollider>();
    // Reaches 5 units to each side in x, so the mover at 3 is inside.
    zone.set_size({10, 4, 10});
    zone.set_trigger(true);
    Object& mover = box("Mover", d.object().position() + glm::vec3(3, 0, 0));
    mover.set_tag(tag);
    // Without gravity the mover stays in the zone for the whole run.
    mover.get_component<engine::Rigidbody>()->set_use_gravity(false);
    steps(3);
    EXPECT_EQ(d.doorAnimator->is_in_state("Open"), tag[0] == 'P') << tag;
  }
}

// ---- rings -------------------------------------------------------------------------------------

struct Rings : ::testing::Test, test_support::PhysicsWorld {
  engine::AudioClipRef chime = engine::make_clip("chime", 0.5f);

  // CheckPoints sits on the mover, so it is the mover that reacts to rings and plays the sound. It
  // starts at height 50, clear of the rings, so that no ring is entered before the test moves it.
  Object& mover(bool with_source = true) {
    Object& m = world.create_object("Mover");
    m.set_position({0, 50, 0});
    m.add_component<engine::Rigidbody>().set_use_gravity(false);  // moved by hand
    m.add_component<engine::BoxCollider>();
    if (with_source) m.add_component<engine::AudioSource>();
    m.add_component<CheckPoints>()._Audio = chime;
    return m;
  }
  // The tag decides whether passing counts. With drawn false the ring has a trigger but no
  // renderer, for the case where there is no sprite to put out.
  Object& ring(const std::string& name, glm::vec3 at, const char* tag = "ring", bool drawn = true) {
    Object& r = world.create_object(name);
    r.set_tag(tag);
    r.set_position(at);
    if (drawn) r.add_component<engine::Renderer>();
    auto& t = r.add_component<engine::BoxCollider>();
    t.set_size({2, 2, 2});
    t.set_trigger(true);
    return r;
  }
  // Compares the clip reference itself, so other sounds in the history are not counted.
  int chimes() {
    int n = 0;
    for (const auto& s : engine::audio().history()) n += s.clip == chime ? 1 : 0;
    return n;
  }
  // The mover is teleported, so the entry is seen only once the following steps have run.
  void pass(Object& m, Object& target) {
    m.set_position(target.position());
    steps(3);
  }
};

TEST_F(Rings, APassedRingChimesOncePutsItsSpriteOutAndChimesAgainWhenPassedAgain) {
  Object& m = mover();
  Object& ring1 = ring("Ring1", {10, 0, 0});
  Object& gate = ring("Gate", {20, 0, 0}, "Untagged");
  steps(1);
  pass(m, ring1);
  EXPECT_EQ(chimes(), 1);
  EXPECT_FALSE(ring1.get_component<engine::Renderer>()->enabled());
  steps(10);  // staying inside is no new pass
  EXPECT_EQ(chimes(), 1);
  pass(m, gate);
  EXPECT_EQ(chimes(), 1);
  EXPECT_TRUE(gate.get_component<engine::Renderer>()->enabled());
  // The move to the gate took the mover out of the ring, so this is a fresh entry. The sprite is
  // already out, which does not stop the chime, since the ring object and its trigger stay active.
  pass(m, ring1);
  EXPECT_EQ(chimes(), 2);
  EXPECT_TRUE(ring1.active_self());
}

TEST_F(Rings, TwoRingsPassedInOneStepChimeOverEachOther) {
  Object& m = mover();
  Object& a = ring("RingA", {10, 0, 0});
  // The rings are 2 wide and half a unit apart, so a mover placed at the centre of the first
  // overlaps both in the same step.
  ring("RingB", {10.5f, 0, 0});
  steps(1);
  m.set_position(a.position());
  steps(1);
  EXPECT_EQ(chimes(), 2);
  // Both plays are alive on the one source: the second did not cut off the first.
  EXPECT_EQ(m.get_component<engine::AudioSource>()->one_shots_playing(), 2);
}

TEST_F(Rings, AMissingSoundSourceOrSpriteStopsTheReactionAtThatStep) {
  Object& silent = mover(false);
  Object& ring1 = ring("Ring1", {10, 0, 0});
  steps(1);
  pass(silent, ring1);
  test_support::expect_error("CheckPoints.on_trigger_enter stopped");
  // The sound comes before the sprite, so failing at the missing source leaves the ring drawn.
  EXPECT_TRUE(ring1.get_component<engine::Renderer>()->enabled());
  world.destroy(&silent);

  Object& m = mover();
  Object& bare = ring("BareRing", {30, 0, 0}, "ring", false);
  steps(1);
  pass(m, bare);
  // Here the sound has already played when the missing renderer stops the rest. The silent mover
  // added nothing, so the count is 1.
  EXPECT_EQ(chimes(), 1);
  test_support::expect_error("CheckPoints.on_trigger_enter stopped");
}

// ---- obstacles ---------------------------------------------------------------------------------

struct Obstacle : ::testing::Test, test_support::PhysicsWorld {
  // Kept 100 units away so that it never touches the crate; hit() merely borrows its collider. The
  // initializer uses the world, which is ready because base classes are built before members.
  Object& player = wall("PlayerCar", {100, 0, 0}, glm::vec3(2));
  // Floats without gravity, so gravity being on later shows that a hit was accepted. The closing
  // step lets AddForce start before anything hits it.
  Object& obstacle(float mass = 2) {
    Object& o = world.create_object("Crate");
    o.set_position({0, 5, 0});
    o.set_euler_angles({0, 90, 0});  // forward is +x
    auto& body = o.add_component<engine::Rigidbody>();
    body.set_mass(mass);
    body.set_use_gravity(false);
    o.add_component<engine::BoxCollider>();
    o.add_component<AddForce>();
    steps(1);
    return o;
  }
  // Calls the handler directly with a collision that carries just the collider, so no real impact
  // adds speed of its own and the push can be measured alone.
  void hit(Object& o, const char* tag) {
    player.set_tag(tag);
    engine::Collision c;
    c.collider = player.get_component<engine::BoxCollider>();
    o.get_component<AddForce>()->on_collision_enter(c);
  }
};

TEST_F(Obstacle, EachHitOfThePlayerPushesItBackOnceAndGravityStaysOn) {
  Object& crate = obstacle();
  auto& body = *crate.get_component<engine::Rigidbody>();
  hit(crate, "Player");
  EXPECT_TRUE(body.use_gravity());
  steps(1);
  // 600 along -forward for one 0.02 s step on 2 kg.
  EXPECT_NEAR(body.velocity().x, -6, 1e-4);
  EXPECT_NEAR(body.velocity().z, 0, 1e-4);
  EXPECT_LT(body.velocity().y, 0);
  steps(1);
  EXPECT_NEAR(body.velocity().x, -6, 1e-4);  // once, not every step
  // A second hit adds the same 6 units per second again, giving -12.
  hit(crate, "Player");
  steps(1);
  EXPECT_NEAR(body.velocity().x, -12, 1e-4);
  EXPECT_TRUE(body.use_gravity());
}

TEST_F(Obstacle, OtherHitsLeaveItHanging) {
  Object& crate = obstacle();
  auto& body = *crate.get_component<engine::Rigidbody>();
  hit(crate, "Untagged");
  steps(5);
  EXPECT_FALSE(body.use_gravity());
  // Exact comparison is fine because nothing has acted on the body at all.
  EXPECT_EQ(body.velocity(), glm::vec3(0));
  EXPECT_EQ(crate.position(), glm::vec3(0, 5, 0));
}

TEST_F(Obstacle, ARealHitByThePlayerPushesItOnceAndKnocksItDown) {
  for (const char* tag : {"Untagged", "Player"}) {
    // Hit from the side, without friction: only the push moves it along its own forward axis.
    Object& crate = obstacle();
    // Turned so that forward is +z. The ball's knock then shows in x and the push in z, where 600
    // * 0.02 / 2 again gives -6.
    crate.set_euler_angles({0, 0, 0});
    crate.get_component<engine::BoxCollider>()->set_friction(0);
    Object& ball = box(std::string("Ball") + tag, {-3, 5, 0}, glm::vec3(0.5f), 1);
    ball.set_tag(tag);
    ball.get_component<engine::BoxCollider>()->set_friction(0);
    ball.get_component<engine::Rigidbody>()->set_use_gravity(false);
    ball.get_component<engine::Rigidbody>()->set_velocity({10, 0, 0});
    // The ball needs at most 0.3 s for 3 units at speed 10, and 30 steps last 0.6 s.
    steps(30);
    auto& body = *crate.get_component<engine::Rigidbody>();
    EXPECT_GT(body.velocity().x, 1) << tag;  // the ball's knock
    EXPECT_NEAR(body.velocity().z, tag[0] == 'P' ? -6 : 0, 1e-3) << tag;
    EXPECT_EQ(body.use_gravity(), tag[0] == 'P') << tag;
    // The next round builds its crate and ball in the same place, so these must be gone first.
    world.destroy(&crate);
    world.destroy(&ball);
    steps(1);
  }
}

TEST_F(Obstacle, WithoutARigidBodyTheHitStopsThere) {
  Object& post = wall("Post", {0, 5, 0}, glm::vec3(1));
  auto& push = post.add_component<AddForce>();
  steps(1);
  // The body is looked up at the start, and finding none is not an error until a hit needs it.
  EXPECT_TRUE(push.rigidbody.empty());
  Object& ball = box("Ball", {-3, 5, 0}, glm::vec3(0.5f), 1);
  ball.set_tag("Player");
  ball.get_component<engine::Rigidbody>()->set_use_gravity(false);
  ball.get_component<engine::Rigidbody>()->set_velocity({10, 0, 0});
  steps(30);
  test_support::expect_error("AddForce.on_collision_enter stopped");
}

// ---- the props in the city ---------------------------------------------------------------------

struct Props : test_support::City {
  void open_city() {
    open();
    // The props come with the city; a city built without them gets them here.
    if (!world.find_including_inactive("Garage").alive()) content::add_city_props(world, find("Environment"));
    // Lets the props start, which is when the kiosk door becomes OpenDoor::ins.
    world.step_frame();
  }
  void drive(int n) {
    world.prefs().set_int("Car" + std::to_string(n), 1);
    approach(n);
    press("GameControl.GetInVehicle");
    // Getting in takes about three seconds; before that the car is not yet under the player's
    // control.
    world.run_seconds(3.1);
  }
  // Dereferences the active vehicle unchecked, so call it after drive().
  Object& vehicle() { return engine::vehicle_manager().active_player_vehicle()->object(); }
};

TEST_F(Props, TheKioskDoorIsTheScenesDoorAndSwingsOpenAndShut) {
  open_city();
  ASSERT_TRUE(OpenDoor::ins.get().alive());
  OpenDoor& door = *OpenDoor::ins.get();
  EXPECT_EQ(door.object().name(), "Kiosk");
  Object& hinge = door.DorrAnima->object();
  const glm::quat shut = hinge.local_rotation();
  door.start_routine(door.OpenDorr());
  // At 1.5 s the cycle is between its opening at 0.1 and its shutting at 3.2; three seconds more
  // take it past the clearing at 3.7.
  world.run_seconds(1.5);
  EXPECT_TRUE(door.DorrAnima->is_in_state("Open"));
  // The dot product of two unit quaternions is the cosine of half the angle between them, so below
  // 0.9 means turned by more than about 52 degrees. The absolute value is needed because q and -q
  // are the same rotation.
  EXPECT_LT(std::abs(glm::dot(hinge.local_rotation(), shut)), 0.9f);  // swung out
  world.run_seconds(3);
  EXPECT_TRUE(door.DorrAnima->is_in_state("Closed"));
  EXPECT_GT(std::abs(glm::dot(hinge.local_rotation(), shut)), 0.9999f);
}

TEST_F(Props, TheGarageDoorLiftsForTheDrivenCarOnlyAndShutsAfterItLeaves) {
  open_city();
  Object& roller = *world.find("GarageRoller");
  auto& anim = *roller.get_component<engine::Animator>();
  const float shut_y = roller.local_position().y;
  walker().object().set_position({-3, 0.2f, 120});  // on foot: the character is no player vehicle
  world.run_seconds(1);
  EXPECT_TRUE(anim.is_in_state("Closed"));
  // The character leaves the doorway again before boarding, so the lift below can be put down to
  // the car.
  walker().object().set_position(gc().VehiclesPositon[10]->position());
  world.run_frames(3);

  drive(0);
  vehicle().set_position({-3, 1, 120});
  world.run_seconds(1.5);
  EXPECT_TRUE(anim.is_in_state("Open"));
  // The state alone would not show that the animation moves the roller, so its height is checked
  // too.
  EXPECT_GT(roller.local_position().y, shut_y + 4);
  world.run_seconds(3);  // held open while the car is near
  EXPECT_TRUE(anim.is_in_state("Open"));
  vehicle().set_position({60, 1, -120});
  world.run_seconds(3.5);
  EXPECT_TRUE(anim.is_in_state("Closed"));
  EXPECT_FLOAT_EQ(roller.local_position().y, shut_y);
}

TEST_F(Props, AStreetRingChimesOnceForACarThatCarriesTheChime) {
  open_city();
  drive(0);
  // Added only when the car has none, as a second component would chime a second time.
  if (vehicle().get_component<CheckPoints>().empty()) content::add_ring_chime(vehicle());
  engine::Object& ring = *world.find("StreetRing1");
  // Boarding and driving may have played sounds already, so counting starts from here.
  int before = int(engine::audio().history().size());
  vehicle().set_position(ring.position());
  world.run_frames(10);
  int chimes = 0;
  const auto& history = engine::audio().history();
  for (std::size_t i = std::size_t(before); i < history.size(); ++i)
    chimes += history[i].clip && history[i].clip->name == "ring chime" ? 1 : 0;
  EXPECT_EQ(chimes, 1);
  EXPECT_FALSE(ring.get_component<engine::Renderer>()->enabled());
}

TEST_F(Props, ACrateIsKnockedOnAndFallsWhenTheCarHitsIt) {
  open_city();
  drive(0);
  Object& crate = *world.find("Crate1");
  const glm::vec3 was = crate.position();
  // Six units short of the crate and facing +x, so at speed 12 the car arrives after about half a
  // second, well within the one second run.
  vehicle().set_position(was + glm::vec3(-6, 0.6f, 0));
  vehicle().set_euler_angles({0, 90, 0});
  vehicle().get_component<engine::Rigidbody>()->set_velocity({12, 0, 0});
  world.run_seconds(1);
  EXPECT_TRUE(crate.get_component<engine::Rigidbody>()->use_gravity());
  EXPECT_GT(crate.position().x, was.x + 1);
}

TEST_F(Props, SinInCarPlaysTheScenesDoorCycle) {
  open_city();
  OpenDoor& door = *OpenDoor::ins.get();
  gc().SinInCar();
  // 0.2 s is past the opening at 0.1, and the 3.6 s that follow reach 3.8, just past the clearing
  // at 3.7.
  world.run_seconds(0.2);
  EXPECT_TRUE(door.DorrAnima->get_bool("open"));
  world.run_seconds(3.6);
  EXPECT_TRUE(door.DorrAnima->is_in_state("Closed"));
}

}  // namespace
