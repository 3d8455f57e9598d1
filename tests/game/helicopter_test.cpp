// The helicopter's flight model, its autopilot and touchdown, and the paid flight around it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/gameplay/FollowTargetCamera.h"
#include "game/gameplay/HeliRotorController.h"
#include "game/gameplay/HelicopterController.h"
#include "game/gameplay/Landed.h"
#include "game/services/RewardedVideoAdz.h"
#include "game/shared/motion.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

namespace {

using NewHelicopter::HelicopterController;

// A flying player from the city's own template, standing on open ground away from the streets.
struct Heli : test_support::City {
  // Set by spawn() and owned by the world. The helpers below go through it, so they need spawn()
  // first.
  engine::Object* flyer = nullptr;

  HelicopterController& spawn(glm::vec3 at = {-100, 0.1f, -100}) {
    open();
    // The pose is the position plus a rotation of (1, 0, 0, 0), the identity, so the flyer starts
    // facing along world z.
    flyer = &world.instantiate(gc().FlyingPlayer, engine::Pose{at, {1, 0, 0, 0}});
    heli().set_enabled(true);  // the template's controller waits for the take-off
    world.run_frames(1);       // its first frame takes the autopilot target
    return heli();
  }
  // Walks the template's tree by position: the controller sits on the third child of the flyer's
  // first child. Reordering the children would break this path.
  HelicopterController& heli() { return *flyer->child(0).child(2).get_component<HelicopterController>(); }
  engine::Object& body() { return heli().object(); }
  engine::Rigidbody& rigidbody() { return *heli().HelicopterModel; }
  /// Runs frames until exactly `n` more physics steps have run (a frame is shorter than a step).
  void steps(int n) {
    // Counts from the present number of steps. A single frame may run no physics step at all, so
    // counting frames would give fewer steps than asked for.
    const std::int64_t until = world.fixed_steps() + n;
    while (world.fixed_steps() < until) world.step_frame();
  }
  /// The body floats where it is: no gravity, no drag, so one step's velocity shows the forces.
  void weightless() {
    rigidbody().set_use_gravity(false);
    rigidbody().set_drag(0);
    // Clears the speed left from an earlier case, so that the next reading comes from one step
    // alone.
    rigidbody().set_velocity(glm::vec3(0));
  }
};

// ---- engine force, rotors and sound -------------------------------------------------------------

struct ThrottleCase {
  // Describes one run of the throttle: the starting force, the two inputs and the force after each
  // step. The length of `expected` also sets how many steps are run.
  const char* name;
  float start;
  bool forward;
  float lift;  // the "Jump" axis
  std::vector<float> expected;  // engine force after each step
};

TEST_F(Heli, EngineForceClimbsByTwoBelowOneHundredAndFallsBySevenTenthsDownToTen) {
  HelicopterController& hc = spawn();
  std::vector<float> from_zero, from_five;
  // From 0, fifty steps of 2 reach exactly 100, and the extra entry checks that it stays there.
  for (int i = 1; i <= 50; ++i) from_zero.push_back(2.0f * float(i));
  from_zero.push_back(100);
  // From 5 the values are odd: the 47th step gives 99, still below 100, so one more step lifts it
  // to 101. The limit decides whether to add and does not clip the result.
  for (int i = 1; i <= 48; ++i) from_five.push_back(5.0f + 2.0f * float(i));
  from_five.push_back(101);
  from_five.push_back(101);
  // The falling case shows the same kind of limit at the bottom: 10.7 goes to 10.0 and then to
  // 9.3, where it stops because it is no longer at least 10.
  const ThrottleCase cases[] = {
      {"Forward from rest", 0, true, 0, from_zero},
      {"Forward after a disable", 5, true, 0, from_five},
      {"lift input alone", 98, false, 1, {100, 100}},
      {"no lift, falling", 10.7f, false, 0, {10.0f, 9.3f, 9.3f}},
  };
  for (const ThrottleCase& c : cases) {
    SCOPED_TRACE(c.name);
    hc.EngineForce(c.start);
    hc.Forward = c.forward;
    hc.Once = false;  // no touchdown in this test
    engine::input().set_axis("Jump", c.lift);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      // Called directly, so one call is one step and no frame of the world comes in between.
      hc.fixed_update();
      ASSERT_NEAR(hc.EngineForce(), c.expected[i], 1e-4f) << "after step " << i + 1;
    }
  }
  engine::input().set_axis("Jump", 0);
  hc.Forward = false;
  hc.EngineForce(100);
  int falling = 0;
  // 128 steps of 0.7 take off 89.6 and leave 10.4; the 129th gives 9.7 and ends the loop.
  while (hc.EngineForce() >= 10) {
    hc.fixed_update();
    ++falling;
  }
  EXPECT_EQ(falling, 129) << "from 100 down to below 10";
}

TEST_F(Heli, RotorsCapAtThreeThousandAndThePitchAtOnePointTwo) {
  HelicopterController& hc = spawn();
  const struct {
    float force, main, tail, pitch;
  } cases[] = {{5, 400, 200, 0.125f}, {37.5f, 3000, 1500, 0.9375f}, {48, 3000, 1920, 1.2f},
               {75, 3000, 3000, 1.2f}, {100, 3000, 3000, 1.2f},      {-3, 0, 0, 0}};
  // The rows follow from three factors: 80 per unit of force for the main rotor, 40 for the tail
  // and 1/40 for the pitch. Force 48 gives 3840 capped to 3000, 1920, and 1.2. Force 37.5 is where
  // the main rotor reaches its cap, and 75 where the tail does.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.force);
    hc.EngineForce(c.force);
    EXPECT_FLOAT_EQ(hc.MainRotorController->RotarSpeed(), c.main);
    EXPECT_FLOAT_EQ(hc.SubRotorController->RotarSpeed(), c.tail);
    EXPECT_FLOAT_EQ(hc.HelicopterSound->pitch(), c.pitch);
    // The caps apply to the rotors and the sound. The force itself is kept as it was set, even
    // when it is -3.
    EXPECT_FLOAT_EQ(hc.EngineForce(), c.force);
  }
  hc.EngineForce(80);
  // Disabling drops the force to 5, and the rotor follows at once with 5 * 80 = 400.
  hc.set_enabled(false);
  EXPECT_FLOAT_EQ(hc.EngineForce(), 5) << "a disabled controller idles";
  EXPECT_FLOAT_EQ(hc.MainRotorController->RotarSpeed(), 400);
}

TEST_F(Heli, ARotorTurnsAboutItsAxisAndAReversedOneStaysBetweenMinus360AndZero) {
  HelicopterController& hc = spawn();
  HeliRotorController& main = *hc.MainRotorController;  // spins about Y
  HeliRotorController& tail = *hc.SubRotorController;   // about X
  // Reverses the tail only, so the two rotors can be compared at the same speed.
  tail.InverceRotate = true;
  main.RotarSpeed(3000);
  tail.RotarSpeed(3000);
  world.run_frames(10);  // 50 degrees a frame: 500 in all
  // 3000 degrees a second is 50 per frame, and 500 - 360 = 140. The stored angle is wrapped so
  // that it does not grow with the length of the flight.
  EXPECT_NEAR(main.rotateDegree, 140, 1e-2);
  EXPECT_NEAR(tail.rotateDegree, -140, 1e-2);
  EXPECT_NEAR(main.object().local_euler_angles().y, 140, 1e-2);
  // The angle of a quaternion has no sign, so a turn by -140 reads as 140 here.
  EXPECT_NEAR(glm::degrees(glm::angle(tail.object().local_rotation())), 140, 1e-2);
  // Speeds outside the range are pulled to its nearer end: 5000 becomes 3000 and -1 becomes 0.
  main.RotarSpeed(5000);
  EXPECT_FLOAT_EQ(main.RotarSpeed(), 3000);
  main.RotarSpeed(-1);
  EXPECT_FLOAT_EQ(main.RotarSpeed(), 0);
}

// ---- lift, ground and tilt ----------------------------------------------------------------------

TEST_F(Heli, LiftFadesWithHeightAndNeedsMoreThanThirty) {
  HelicopterController& hc = spawn();
  find("Ground").get_component<engine::PlaneCollider>()->set_enabled(false);  // free to float below 0
  hc.Forward = true;  // +2 before the lift: 28 -> 30, 98 -> 100
  const struct {
    float force_before;
    float height;
    float rise;  // m/s gained in one 0.02 s step
  } cases[] = {{98, 20, 1.0f}, {98, 30, 0.5f}, {98, 40, 0}, {98, 60, 0}, {98, -10, 2.0f}, {28, 5, 0}};
  // At force 100 the full lift adds 100 * 0.02 = 2 m/s in a step, scaled by 1 - height / 40.
  // Height 20 leaves half, 30 a quarter, and from 40 up nothing. Below 0 the share stays at 1, so
  // -10 gives 2.0 and not 2.5. The last row reaches a force of exactly 30, which does not lift
  // yet.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    body().set_position({-100, c.height, -100});
    // Levels the body again, so that the whole lift goes along y.
    body().set_rotation({1, 0, 0, 0});
    weightless();
    hc.EngineForce(c.force_before);
    steps(1);
    EXPECT_NEAR(rigidbody().velocity().y, c.rise, 1e-3f);
  }
}

TEST_F(Heli, TheGroundRayLandsAtTwoUnitsOnlyWithoutForwardAndAMissKeepsTheLastHit) {
  HelicopterController& hc = spawn();
  // Exactly 2 units counts as landed and 2.1 does not. The second row repeats the height of 2 with
  // Forward held, which keeps the helicopter in the air.
  const struct {
    float height;
    bool forward, grounded;
  } cases[] = {{2, false, true}, {2, true, false}, {2.1f, false, false}, {0.5f, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.height << (c.forward ? " forward" : ""));
    body().set_position({-100, c.height, -100});
    hc.Forward = c.forward;
    // Cleared for each row, so a true afterwards must come from this call.
    hc.IsOnGround = false;
    hc.fixed_update();
    EXPECT_NEAR(hc.DistanceToGround(), c.height, 1e-4f);
    EXPECT_EQ(hc.IsOnGround, c.grounded);
  }
  body().set_position({-100, 400, -100});  // beyond the ray's 300 units
  hc.IsOnGround = false;
  hc.fixed_update();
  // 0.5 is the distance from the last row of the table. With no hit the ray has nothing new to
  // store, so the old distance and point remain.
  EXPECT_NEAR(hc.DistanceToGround(), 0.5f, 1e-4f);
  EXPECT_NEAR(hc.PointToGround().y, 0, 1e-4f);
  EXPECT_FALSE(hc.IsOnGround) << "a miss never changes the ground state";
}

TEST_F(Heli, PullingBackTiltsTheNoseTheOtherWayWithoutABackwardPush) {
  HelicopterController& hc = spawn();
  for (float v : {1.0f, -1.0f}) {
    SCOPED_TRACE(v);
    body().set_position({-100, 20, -100});
    body().set_rotation({1, 0, 0, 0});
    // The tilt builds up from step to step, so it starts from zero for both directions.
    hc.hTilt = glm::vec2(0);
    weightless();
    hc.IsOnGround = false;
    engine::input().set_axis("Vertical", v);
    steps(1);
    // 20 a second for one 0.02 s step makes 0.4, with the sign of the input.
    EXPECT_FLOAT_EQ(hc.hTilt.y, 20 * v * 0.02f);
    const float pitch = body().local_euler_angles().x;
    // Euler angles come back between 0 and 360, so a tilt of -0.4 reads as 359.6 and has to be
    // folded back before the comparison.
    EXPECT_NEAR(pitch > 180 ? pitch - 360 : pitch, 20 * v * 0.02f, 1e-3f);
    const float push = glm::dot(rigidbody().velocity(), body().forward());
    // Pushing forward gains 10 * 0.02 = 0.2 m/s along the nose. Pulling back changes the tilt but
    // adds no speed.
    if (v > 0) EXPECT_NEAR(push, 10 * 0.02f, 1e-3f);
    else EXPECT_NEAR(push, 0, 1e-5f);
  }
}

TEST_F(Heli, OnTheGroundTheAxesAreNotReadSoAHeldInputKeepsPushing) {
  HelicopterController& hc = spawn();
  hc.IsOnGround = true;
  // Keeps the touchdown out of the way, as the helicopter is on the ground for this step.
  hc.Once = false;
  hc.hMove = {0, 1};
  engine::input().set_axis("Vertical", 0);
  hc.fixed_update();
  EXPECT_EQ(hc.hMove, glm::vec2(0, 1)) << "held from before the touchdown";
  // The body still stands close to the ground, where the ray marks it as landed, so the flag has
  // to be cleared right before this call for the axes to be read.
  hc.IsOnGround = false;
  engine::input().set_axis("Horizontal", -0.5f);
  hc.fixed_update();
  // Both parts are replaced: x takes the new -0.5, and y falls to 0 because the released axis is
  // finally read.
  EXPECT_EQ(hc.hMove, glm::vec2(-0.5f, 0));
}

// ---- touchdown and autopilot ---------------------------------------------------------------------

struct TouchdownCase {
  // Separates two questions: whether the touchdown is looked at, and whether it is carried out.
  // The first depends on `once`, the second on `land` as well.
  const char* name;
  bool land;
  bool once;
  bool lands;  // the landing step runs
  bool asks;   // the touchdown was considered ("call heli fun?")
};

class Touchdown : public Heli, public testing::WithParamInterface<TouchdownCase> {};

TEST_P(Touchdown, LandsOnlyWithLandArmedAndOnceSetAndTurnsAtMostFiveDegrees) {
  const TouchdownCase& c = GetParam();
  HelicopterController& hc = spawn();
  world.prefs().set_int("Fly", 1);
  // Hidden beforehand, so that finding it shown later proves the landing brought it back.
  gc().GetFlyButton->set_active(false);
  // A kinematic body is not pulled down by gravity, so the height and the rotation change only
  // through the controller.
  rigidbody().set_kinematic(true);
  body().set_position({-100, 1, -100});
  body().set_euler_angles({0, 90, 0});
  hc.EngineForce(5);
  hc.IsOnGround = true;
  // The first call is there to measure the ground. With Once set it could already land, before the
  // case has put its own flags in place.
  hc.Once = false;
  hc.fixed_update();  // the ray finds the ground 1 unit below
  hc.land = c.land;
  hc.Once = c.once;
  // Begins after the preparation, so messages from the first call are not counted.
  engine::LogCapture log;
  steps(1);
  EXPECT_EQ(log.contains("call heli fun?"), c.asks);
  // The body starts a quarter turn from the landing pose, so 90 minus the angle that is left is
  // what this step has turned.
  const float turned = 90 - motion::angle_between(body().rotation(), hc.pos->rotation());
  if (c.lands) {
    EXPECT_NEAR(turned, 5, 1e-3f) << "250 degrees a second for one 0.02 s step";
    EXPECT_EQ(world.prefs().get_int("Fly"), 0) << "Landing used the flight up";
    EXPECT_TRUE(gc().GetFlyButton->active_self());
    EXPECT_TRUE(flyer->get_component<engine::Animator>()->get_bool("back"));
    EXPECT_FALSE(hc.land);
    EXPECT_FALSE(hc.Once);
  } else {
    EXPECT_NEAR(turned, 0, 1e-3f);
    EXPECT_EQ(world.prefs().get_int("Fly"), 1);
    // With the landing refused, the key, the button and Once must keep the values they were given
    // above.
    EXPECT_FALSE(gc().GetFlyButton->active_self());
    EXPECT_EQ(bool(hc.Once), c.once);
  }
  EXPECT_FALSE(log.contains("in function?")) << "no flying car in the city";
}

// "land_clear" is the row that tells the two flags apart: the touchdown is considered and then
// dropped because land is false.
INSTANTIATE_TEST_SUITE_P(Table, Touchdown,
                         testing::Values(TouchdownCase{"armed", true, true, true, true},
                                         TouchdownCase{"land_clear", false, true, false, true},
                                         TouchdownCase{"once_clear", true, false, false, false}),
                         [](const testing::TestParamInfo<TouchdownCase>& i) { return std::string(i.param.name); });

TEST_F(Heli, TheAutopilotStopsExactlyAtTheTargetFacingItOnTheWay) {
  HelicopterController& hc = spawn();
  rigidbody().set_kinematic(true);
  hc.pos = engine::Ref<engine::Object>(world.create_object("Target"));  // away from the landing spot
  const glm::vec3 target{-60, 20, -100};
  hc.pos->set_position(target);
  // The start is 20 across and 9 up, about 21.9 units away. At 3 units a step seven steps cover
  // 21, and the eighth has less than one unit to go.
  body().set_position(target + glm::vec3(-20, 9, 0));
  hc.fyling = true;
  float last = glm::distance(body().position(), target);
  steps(1);
  // 150 units a second times 0.02 s is 3 units, measured as distance gained on the target.
  EXPECT_NEAR(last - glm::distance(body().position(), target), 3, 1e-3f) << "150 units a second";
  const glm::vec3 to_target = glm::normalize(target - body().position());
  // The dot product of two unit vectors is 1 when they agree, so this demands a heading within
  // about one degree of the target.
  EXPECT_GT(glm::dot(body().forward(), to_target), 0.9999f);
  for (int i = 0; i < 20; ++i) {
    steps(1);
    const float d = glm::distance(body().position(), target);
    // A last step of full length would carry the body beyond the target and make the distance grow
    // again.
    ASSERT_LE(d, last) << "never past it";
    last = d;
  }
  EXPECT_EQ(body().position(), target);
}

// ---- rings, checkpoints and the landing spot ------------------------------------------------------

TEST_F(Heli, ARingIsCollectedWithAChimeAndACheckpointStopsTheFlightAndOffersAVehicleOnce) {
  HelicopterController& hc = spawn();
  // Rings and checkpoints are placed by hand here. In a paid flight the take-off brings them in.
  engine::Object& rings = world.instantiate(world.load("OtherObjects/2nsOpenEnvChecks"));
  engine::Object& checks = world.instantiate(world.load("OtherObjects/1stVehicelsPlaces"));
  // Without gravity the body stays where the test puts it while the trigger contacts are worked
  // out.
  rigidbody().set_use_gravity(false);

  engine::Object& ring = rings.child(0);
  // Moved straight onto the ring; the following physics step is what reports the contact.
  body().set_position(ring.position());
  steps(1);
  EXPECT_TRUE(test_support::test_log().contains("ring"));
  EXPECT_FALSE(ring.active_self());
  engine::AudioSource& chime = *body().get_component<engine::AudioSource>();
  EXPECT_EQ(chime.clip(), hc.otheraudio);
  EXPECT_TRUE(chime.is_playing());

  // Both are set as in flight, so the checks below can see the checkpoint clear them.
  hc.Forward = true;
  hc.fyling = true;
  engine::Object& check = checks.child(1);
  body().set_position(check.position());
  steps(1);
  EXPECT_TRUE(rigidbody().is_kinematic()) << "the helicopter stops where it is";
  EXPECT_FALSE(hc.Forward);
  EXPECT_FALSE(hc.fyling);
  EXPECT_TRUE(hc.land);
  EXPECT_FALSE(check.get_component<engine::BoxCollider>()->enabled());
  // The checkpoint's first child marks where the character is put down and its second where the
  // offered vehicle goes.
  EXPECT_EQ(walker().object().position(), check.child(0).position());
  EXPECT_TRUE(active("ShowMsg"));
  // The vehicle is drawn at run time, so the test reads which one was offered instead of assuming
  // a number.
  int offered = gc().runtimenum;
  engine::Object& parked = *pool().PooledObjects.at(std::size_t(offered));
  EXPECT_EQ(parked.position(), check.child(1).position());
  EXPECT_EQ(parked.get_components<engine::Rigidbody>().size(), 1u);

  engine::LogCapture again;
  // Leaves the checkpoint by 30 units for a step and comes back, so there is a new entry that
  // could fire it. The collider switched off above prevents that.
  body().set_position(check.position() + glm::vec3(0, 30, 0));
  steps(1);
  body().set_position(check.position());
  steps(1);
  EXPECT_FALSE(again.contains("no of calls?")) << "a checkpoint fires once";
}

TEST_F(Heli, TheLandingSpotTakesOnlyAHelicopterAndTurnsTheCityBackToDay) {
  HelicopterController& hc = spawn();
  // Starts at night, because the switch back to day would not show in a city that is already
  // light.
  gc().NightMode("010101", true);
  engine::Object& spot = *world.find("LandingSpot");
  hc.fyling = true;
  hc.Forward = true;
  rigidbody().set_kinematic(true);

  // A driven car is tagged "Player" too: it leaves the spot armed.
  engine::Object& car = world.instantiate(world.load("Cars/0Taxi"));
  car.set_position(spot.position() + glm::vec3(0, 1, 0));
  steps(2);
  EXPECT_TRUE(spot.get_component<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(engine::render_settings().fog);
  // Takes the car away before the helicopter arrives, so the second half has one visitor only.
  world.destroy(car);
  world.run_frames(1);

  body().set_position(spot.position());
  steps(1);
  EXPECT_FALSE(spot.get_component<engine::BoxCollider>()->enabled());
  // The spot remembers who landed, and this must be the helicopter's body and not the flyer object
  // above it.
  EXPECT_EQ(Landed::ins->otherobj.try_get(), &body());
  EXPECT_FALSE(hc.fyling);
  EXPECT_FALSE(hc.Forward);
  // The flight is over but the landing is not: land is armed here, and the touchdown step carries
  // it out later.
  EXPECT_TRUE(hc.land);
  EXPECT_FALSE(engine::render_settings().fog);
  EXPECT_TRUE(active("Directional Light"));
  EXPECT_TRUE(pool().PooledObjects.at(0)->active_self());
}

TEST_F(Heli, TheFlightCameraEasesOntoItsPointAndLooksAlongTheLevelHeading) {
  spawn();
  engine::Object& cam = flyer->child(0).child(0);
  FollowTargetCamera& follow = *cam.get_component<FollowTargetCamera>();
  engine::Object& point = *follow.Target;
  cam.set_position(point.position() + glm::vec3(10, 0, 0));
  cam.set_rotation({1, 0, 0, 0});
  body().set_euler_angles({-90, 0, 0});  // nose straight up: the heading has no level part
  rigidbody().set_kinematic(true);
  // Taken after the body has been turned, since the camera point may have moved along with it.
  const glm::vec3 before = cam.position(), goal = point.position();
  steps(1);
  // The camera covers 5 * 0.02 = a tenth of the remaining way in a step, so it slows down as it
  // gets closer.
  EXPECT_NEAR(glm::distance(cam.position(), before), glm::distance(goal, before) * 5 * 0.02f, 1e-3f);
  // With no level part in the heading there is nothing to aim along, so a fixed direction has to
  // take its place.
  EXPECT_GT(glm::dot(cam.forward(), glm::vec3(0, 0, 1)), 0.9999f) << "the world forward";
}

// ---- the paid flight --------------------------------------------------------------------------------

struct PaidFlight : test_support::City {
  // Looks the controller up afresh at each call through the flyer the game itself made. It can be
  // used only between take-off and the removal of that flyer.
  HelicopterController& heli() {
    return *gc().InstantiatedFlyer->child(0).child(2).get_component<HelicopterController>();
  }
  void steps(int n) {
    const std::int64_t until = world.fixed_steps() + n;
    while (world.fixed_steps() < until) world.step_frame();
  }
  /// Starts a stored flight from the phone and flies the helicopter into vehicle checkpoint k.
  void fly_to_check(int k) {
    press("GameControl.PlayerFyling");
    // 3.1 s passes both the start of the flight at about 2 s and the change to night after it. The
    // checkpoints used on the next line do not exist before the take-off.
    world.run_seconds(3.1);
    engine::Object& check = gc().InstantiateChecks->child(k);
    heli().object().set_position(check.position());
    steps(1);
  }
};

TEST_F(PaidFlight, WithoutAStoredFlightTheButtonAsksForTheVideoAndTheRewardHidesIt) {
  open();
  auto& broker = *RewardedVideoAdz::Ins.get();
  press("GameControl.PlayerFyling");
  // The press must not start a flight; it only notes which reward the video is to pay, which
  // GiveReward() then reads.
  EXPECT_EQ(broker.rewardType, "Fly");
  EXPECT_FALSE(gc().InstantiatedFlyer.alive());
  EXPECT_TRUE(active("playercanvas"));

  broker.GiveReward();  // the video paid
  EXPECT_EQ(world.prefs().get_int("Fly"), 1);
  EXPECT_FALSE(active("GetFlyButton"));
  EXPECT_TRUE(active("FlyIcon")) << "the phone's button starts the stored flight";
}

TEST_F(PaidFlight, TakeOffCarriesTheCharacterUpAndTurnsTheCityDark) {
  open({{"SetPref", 1}, {"Fly", 1}});
  engine::Object& me = walker().object();
  // Copied before the press, because taking off moves the character away and the flyer has to
  // appear where the character stood.
  const engine::Pose was = me.pose();
  // Once is shared by the whole class, so it is cleared here to make sure the true found below was
  // set by this take-off.
  HelicopterController::Once = false;
  press("GameControl.PlayerFyling");
  engine::Object& flyer = *gc().InstantiatedFlyer;
  EXPECT_EQ(flyer.position(), was.position);
  EXPECT_FALSE(me.active_self());
  // While flying, the hidden character waits at placement 9.
  EXPECT_EQ(me.position(), gc().VehiclesPositon.at(9)->position());
  EXPECT_TRUE(HelicopterController::Once);
  EXPECT_TRUE(active("FylingControl"));
  EXPECT_FALSE(active("PlayerCamera"));
  EXPECT_FALSE(active("playercanvas"));
  EXPECT_FALSE(heli().enabled());

  // 1.95 s is just before the controller takes over and 2.05 s just after it.
  world.run_seconds(1.95);
  EXPECT_FALSE(heli().Forward);
  world.run_seconds(0.1);
  EXPECT_TRUE(heli().Forward);
  EXPECT_TRUE(heli().enabled());
  EXPECT_TRUE(gc().InstantiateChecks.alive());
  EXPECT_TRUE(gc().InstantiateCircle.alive());
  // The parked vehicles are still shown at this moment; they disappear with the night, which has
  // arrived by 3.05 s.
  EXPECT_TRUE(pool().PooledObjects.at(0)->active_self());
  world.run_seconds(1);
  EXPECT_TRUE(engine::render_settings().fog);
  EXPECT_FALSE(active("Directional Light"));
  EXPECT_FALSE(pool().PooledObjects.at(0)->active_self());
  EXPECT_GT(heli().object().position().y, 5) << "in the air";
}

TEST_F(PaidFlight, TheOfferedVehicleIsNeverNumberNine) {
  open({{"SetPref", 1}, {"Fly", 1}});
  engine::Object& spot = world.create_object("Spot");
  // Ten counters for the numbers 0 to 9. at() throws on a number beyond that, so a wild draw ends
  // the test.
  std::vector<int> seen(10, 0);
  // 300 draws over nine numbers give each about 33 hits, so a count of zero points to a number
  // that cannot be drawn.
  for (int i = 0; i < 300; ++i) {
    gc().FetchVehicleNum(engine::Ref<engine::Object>(spot));
    ++seen.at(std::size_t(gc().runtimenum));
  }
  EXPECT_EQ(seen[9], 0);
  for (int n = 0; n < 9; ++n) EXPECT_GT(seen[std::size_t(n)], 0) << n;
  // Vehicles are offered many times over in this loop, and each must still have a single body.
  for (int n = 0; n < 9; ++n) EXPECT_EQ(pool().PooledObjects.at(std::size_t(n))->get_components<engine::Rigidbody>().size(), 1u);
}

TEST_F(PaidFlight, EndingAtTheCheckpointKeepsTheStoredFlightAndFlyingOnFreesTheHelicopter) {
  open({{"SetPref", 1}, {"Fly", 1}});
  fly_to_check(0);
  ASSERT_TRUE(active("ShowMsg"));
  // Kept now, because the next checkpoint draws again and overwrites runtimenum.
  const int offered = gc().runtimenum;

  press("GameControl.Not_Claimed");
  EXPECT_FALSE(active("ShowMsg"));
  EXPECT_FALSE(heli().get_component<engine::Rigidbody>()->is_kinematic());
  EXPECT_TRUE(heli().Forward);
  EXPECT_FALSE(heli().land);
  // The declined vehicle loses the body it was given for the offer and is an ordinary parked copy
  // again.
  EXPECT_TRUE(pool().PooledObjects.at(std::size_t(offered))->get_component<engine::Rigidbody>().empty());

  engine::Object& next = gc().InstantiateChecks->child(1);
  // Copied by value: the checkpoints are destroyed before the position is compared.
  const glm::vec3 comes_down = next.child(0).position();
  heli().object().set_position(next.position());
  steps(1);
  ASSERT_TRUE(active("ShowMsg"));
  press("GameControl.Missionok");
  EXPECT_FALSE(engine::render_settings().fog);
  // Removal takes effect with the next frame, so the rings and checkpoints are looked at after it.
  world.run_frames(1);
  EXPECT_FALSE(gc().InstantiateChecks.alive());
  EXPECT_FALSE(gc().InstantiateCircle.alive());
  // Brackets the 2 s wait: the flyer is still there at about 1.9 s and gone at about 2.1 s.
  world.run_seconds(1.9);
  EXPECT_TRUE(gc().InstantiatedFlyer.alive());
  world.run_seconds(0.2);
  EXPECT_FALSE(gc().InstantiatedFlyer.alive());
  EXPECT_TRUE(walker().object().active_self());
  // Only x and z are compared, since the character may have settled to a different height on the
  // ground.
  EXPECT_NEAR(walker().object().position().x, comes_down.x, 1e-4f);
  EXPECT_NEAR(walker().object().position().z, comes_down.z, 1e-4f);
  EXPECT_TRUE(active("PlayerCamera"));
  EXPECT_TRUE(active("playercanvas"));
  EXPECT_FALSE(active("FylingControl"));
  EXPECT_EQ(world.prefs().get_int("Fly"), 1) << "the next flight needs no video";
}

TEST_F(PaidFlight, TheAutopilotFliesHomeLandsAndUsesTheFlightUp) {
  open({{"SetPref", 1}, {"Fly", 1}});
  gc().GetFlyButton->set_active(false);  // as the reward left it
  fly_to_check(0);
  press("GameControl.LandCheckTrue");
  EXPECT_TRUE(heli().fyling);
  bool stored_before_gone = false;
  // Ends as soon as the flyer is gone. The limit of 600 frames makes a landing that never happens
  // fail the next check instead of hanging.
  for (int i = 0; i < 600 && gc().InstantiatedFlyer.alive(); ++i) {
    world.step_frame();
    // Looks for a frame in which the key is already 0 while the flyer still exists. Checking after
    // the loop could not tell which came first.
    if (world.prefs().get_int("Fly") == 0 && gc().InstantiatedFlyer.alive()) stored_before_gone = true;
  }
  EXPECT_FALSE(gc().InstantiatedFlyer.alive());
  EXPECT_TRUE(stored_before_gone) << "Landing stores the key before its 2 s wait";
  EXPECT_TRUE(test_support::test_log().contains("call heli fun?"));
  EXPECT_TRUE(active("GetFlyButton"));
  EXPECT_FALSE(HelicopterController::Once);
  EXPECT_TRUE(walker().object().active_self());
  EXPECT_FALSE(engine::render_settings().fog);
}

TEST_F(PaidFlight, TheOfferButtonsWithNoFlightStopAtTheHelicopter) {
  open();
  // Shown by hand, as the message normally comes from a checkpoint and no flight has been started.
  gc().ShowMsg->set_active(true);
  press("GameControl.Not_Claimed");
  test_support::expect_error("GameControl.Not_Claimed stopped: missing reference");
  // Shown again, so the second button can be pressed whatever the first press did to the message.
  gc().ShowMsg->set_active(true);
  press("GameControl.LandCheckTrue");
  test_support::expect_error("GameControl.LandCheckTrue stopped: missing reference");
}

}  // namespace
