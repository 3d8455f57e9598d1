/*
 * Steps small hand-built worlds frame by frame and compares what the vehicle parts do with turns,
 * colours, velocities and sounds worked out in the tests. Bare loads one scene made by the test's
 * own callback, which hands out raw pointers so that fields can be set and read between frames.
 * The fan, siren and grip tests run one body over a table of cases, while the bike tests share a
 * builder for bike, seat and rider. The parts act by physics step, clock or frame number, so how
 * far the world is run is part of what each test asserts. The last tests look at the same parts
 * inside the city.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/gameplay/BikeComponents.h"
#include "game/gameplay/FanRotate.h"
#include "game/gameplay/HandleTyreGrip.h"
#include "game/gameplay/SirenBlink.h"
#include "game/gameplay/VehiclePackage.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

namespace {

/// A world whose one scene is whatever the test builds.
struct Bare : ::testing::Test {
  engine::World world;
  // Loads the scene before returning, so pointers that the callback fills in can be used straight
  // after. It loads index 0, so a second call in one test would load the first scene again, not
  // the new one.
  void build(std::function<void(engine::World&)> fn) {
    world.add_scene("S", std::move(fn));
    world.load_scene_now(0);
  }
};

struct TyreGrip : Bare {};
struct Bikes : Bare {};
struct ChaseViews : Bare {};

// A quaternion and its negative are the same rotation, hence the absolute value. The dot product
// of unit quaternions is the cosine of half the angle between them, so this limit lets through
// about 0.16 degrees.
bool same_rotation(glm::quat a, glm::quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; }

// ---- FanRotate ----------------------------------------------------------------------------------

struct FanCase {
  const char* name;
  FanRotate::Axis axis;
  float speed;
  float frame;  // seconds a frame: the turn must follow physics steps, not frames
  int frames;   // 50 physics steps in every case
  glm::vec3 local_axis;
};

class Fan : public Bare, public ::testing::WithParamInterface<FanCase> {};

TEST_P(Fan, TurnsSpeedDegreesPerPhysicsStepAboutItsOwnAxis) {
  const FanCase& c = GetParam();
  engine::Object* blades = nullptr;
  // The parent is turned and the blades are tilted inside it, so the world's axes, the roof's axes
  // and the blades' own axes all differ. A turn about the wrong set would not give the expected
  // rotation.
  build([&](engine::World& w) {
    auto& roof = w.create_object("Roof");
    roof.set_euler_angles({0, 40, 0});
    blades = &w.create_object("Blades", &roof);
    blades->set_local_euler_angles({20, 30, 0});
    auto& fan = blades->add_component<FanRotate>();
    fan.speed = c.speed;
    fan.RotateAxis = c.axis;
  });
  world.step_frame(c.frame);  // first frame: nothing turns before it
  // Taken after the first frame, so only the counted steps lie between this and the final
  // rotation. The expected turn is multiplied on the right of it, which applies it in the blades'
  // own frame; on the left it would turn about the roof's axes.
  const glm::quat before = blades->local_rotation();
  const std::int64_t steps = world.fixed_steps();
  for (int i = 0; i < c.frames; ++i) world.step_frame(c.frame);
  // Guards the table itself: 50 frames of 0.02 s, 25 of 0.04 s and 100 of 0.01 s must all come to
  // one second of 50 steps, or the expected angle would be wrong.
  ASSERT_EQ(world.fixed_steps() - steps, 50);
  // speed 2 at 0.02 s a step: 100 degrees in the second, about the blades' own axis.
  const glm::quat want = before * glm::angleAxis(glm::radians(c.speed * 50), c.local_axis);
  EXPECT_TRUE(same_rotation(blades->local_rotation(), want)) << glm::degrees(glm::angle(blades->local_rotation()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Fan,
    ::testing::Values(FanCase{"x", FanRotate::Axis::X, 2, 0.02f, 50, {1, 0, 0}},
                      FanCase{"y", FanRotate::Axis::Y, 2, 0.02f, 50, {0, 1, 0}},
                      FanCase{"z", FanRotate::Axis::Z, 2, 0.02f, 50, {0, 0, 1}},
                      FanCase{"backwards", FanRotate::Axis::Y, -2, 0.02f, 50, {0, 1, 0}},
                      FanCase{"two_steps_a_frame", FanRotate::Axis::Z, 2, 0.04f, 25, {0, 0, 1}},
                      FanCase{"a_step_every_other_frame", FanRotate::Axis::X, 2, 0.01f, 100, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- SirenBlink ---------------------------------------------------------------------------------

struct SirenCase {
  const char* name;
  std::optional<engine::Color> emission;  // of the shared material at the start; unset reads transparent black
  bool lit_first;
};

class Siren : public Bare, public ::testing::WithParamInterface<SirenCase> {};

TEST_P(Siren, FirstCallLightsOnlyFromOffColorThenTogglesEveryBlinkSpeed) {
  const SirenCase& c = GetParam();
  SirenBlink* siren = nullptr;
  engine::MaterialRef shared = engine::make_material("Lamp", engine::Color::white());
  // Left unset when the case gives no colour, because an absent property and a stored black are
  // separate cases.
  if (c.emission) shared->set_color("_EmissionColor", *c.emission);
  build([&](engine::World& w) {
    auto& lamp = w.create_object("Lamp");
    auto& rend = lamp.add_component<engine::Renderer>();
    rend.set_shared_material(shared);
    siren = &lamp.add_component<SirenBlink>();
    // The component gets its renderer from this field, so it is filled in while the scene is
    // built, before the first frame runs.
    siren->rend = engine::Ref<engine::Renderer>(rend);
  });
  auto lit = [&] { return siren->mat->get_color("_EmissionColor") == siren->onColor; };
  auto dark = [&] { return siren->mat->get_color("_EmissionColor") == siren->offColor; };
  // Stops at the first frame whose time has reached t, so it may overshoot by less than one 0.05 s
  // frame.
  auto run_to = [&](double t) {
    while (world.time().now < t) world.step_frame(0.05f);
  };
  world.step_frame(0.05f);  // first frame: the first call comes at once
  EXPECT_EQ(lit(), c.lit_first);
  EXPECT_EQ(dark(), !c.lit_first);
  run_to(0.3);  // 0.25 s after the first call
  EXPECT_EQ(lit(), c.lit_first);
  // The first toggle has to fall between 0.25 s and 0.35 s after the first call. At 0.7 s, 0.65 s
  // after that call, a second toggle must have brought the starting state back.
  run_to(0.4);
  EXPECT_EQ(lit(), !c.lit_first);
  EXPECT_EQ(dark(), c.lit_first);
  run_to(0.7);
  EXPECT_EQ(lit(), c.lit_first);

  // Only the renderer's own copy blinks.
  EXPECT_EQ(siren->mat, siren->rend->drawn_material());
  // Blinking the shared material would light every object that uses it, so the component must hold
  // a different instance, and the shared one must still read as it did at the start.
  EXPECT_NE(siren->mat, shared);
  EXPECT_EQ(shared->get_color("_EmissionColor"), c.emission.value_or(engine::Color::clear()));
}

// The first call compares the colour with the off colour loosely: 1e-6 away still counts as off
// and lights up, 1e-4 away does not and goes dark. A colour never set reads with alpha 0 rather
// than 1, so it counts as not off and also goes dark first.
INSTANTIATE_TEST_SUITE_P(
    Table, Siren,
    ::testing::Values(SirenCase{"at_off_color", engine::Color{0, 0, 0, 1}, true},
                      SirenCase{"a_hair_from_off_color", engine::Color{1e-6f, 0, 0, 1}, true},
                      SirenCase{"clearly_not_off_color", engine::Color{1e-4f, 0, 0, 1}, false},
                      SirenCase{"never_set", std::nullopt, false},
                      SirenCase{"already_lit", engine::Color{3, 0, 0, 3}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- HandleTyreGrip -----------------------------------------------------------------------------

struct GripCase {
  const char* name;
  float air_time;
  int tyres;
  glm::vec3 local_velocity;
  // Velocity change over one 0.02 s step of a 1000 kg body, from its right and up directions.
  std::function<glm::vec3(glm::vec3 right, glm::vec3 up)> change;
};

class Grip : public Bare, public ::testing::WithParamInterface<GripCase> {};

TEST_P(Grip, GripAndDownforceWhileDownExtraGravityOnlyPastAirTimeOfPointThree) {
  const GripCase& c = GetParam();
  engine::Object* o = nullptr;
  HandleTyreGrip* grip = nullptr;
  build([&](engine::World& w) {
    o = &w.create_object("Body");
    o->set_position({0, 50, 0});
    o->set_euler_angles({0, 90, 25});  // its own frame differs from the world's
    o->add_component<engine::SphereCollider>();
    auto& rb = o->add_component<engine::Rigidbody>();
    rb.set_mass(1000);
    rb.set_use_gravity(false);  // the only force is the component's
    grip = &o->add_component<HandleTyreGrip>();
  });
  // Lets the component go through its first frame before the velocity and counters are written;
  // otherwise that frame would already have changed them.
  world.step_frame(0.02f);
  engine::Rigidbody& rb = *o->get_component<engine::Rigidbody>();
  // The case gives the velocity in the body's frame and the rigidbody takes it in the world's. The
  // xVel and zVel checks below expect the component to turn it back.
  const glm::vec3 v0 = o->transform_direction(c.local_velocity);
  rb.set_velocity(v0);
  grip->airTime = c.air_time;
  // There is no car on this body to count wheels, so the test writes the count itself. The
  // component uses it in the step and then clears it, which is why 0 is expected afterwards even
  // in the case that starts with 2.
  grip->tiresOnGround = c.tyres;
  world.step_frame(0.02f);  // one physics step, and the counters move on with it
  const glm::vec3 dv = rb.velocity() - v0;
  // Grip and downforce follow the tilted body's own right and up, while the extra gravity points
  // straight down the world's y: 2 × 9.81 × 0.02 s = 0.392 m/s in one step.
  const glm::vec3 want = c.change(o->right(), o->up());
  EXPECT_NEAR(dv.x, want.x, 1e-3f);
  EXPECT_NEAR(dv.y, want.y, 1e-3f);
  EXPECT_NEAR(dv.z, want.z, 1e-3f);
  EXPECT_NEAR(grip->xVel, c.local_velocity.x, 1e-4f);
  EXPECT_NEAR(grip->zVel, c.local_velocity.z, 1e-4f);
  EXPECT_EQ(grip->tiresOnGround, 0);
  // The time grows by one step even when tyres are down: 5 becomes 5.02 in the case with two
  // tyres. The component alone does not restart it; the car test below covers that.
  EXPECT_FLOAT_EQ(grip->airTime, c.air_time + 0.02f);
}

// 1 m/s sideways: 2800 N against the slide; 20 m/s forward: 22000 N of downforce (Δv = F·dt/m).
INSTANTIATE_TEST_SUITE_P(
    Table, Grip,
    ::testing::Values(
        GripCase{"sliding_in_the_first_moments", 0, 0, {1, 0, 0}, [](glm::vec3 r, glm::vec3) { return r * -0.056f; }},
        GripCase{"forward_pressed_down", 0.29f, 0, {0, 0, 20}, [](glm::vec3, glm::vec3 u) { return u * -0.44f; }},
        GripCase{"backing_pressed_down_too", 0, 0, {0, 0, -20}, [](glm::vec3, glm::vec3 u) { return u * -0.44f; }},
        GripCase{"tyres_down_long_after_creation", 5, 2, {1, 0, 0}, [](glm::vec3 r, glm::vec3) { return r * -0.056f; }},
        GripCase{"airborne_past_point_three", 0.31f, 0, {1, 0, 20},
                 [](glm::vec3, glm::vec3) { return glm::vec3(0, 2 * -9.81f * 0.02f, 0); }},
        GripCase{"exactly_point_three_adds_neither", 0.3f, 0, {1, 0, 20}, [](glm::vec3, glm::vec3) { return glm::vec3(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses a real car controller instead of hand-written counters, so it checks that the controller
// and the grip component work together.
TEST_F(TyreGrip, OnACarTouchingDownStartsTheAirTimeAgainSoOnlyAJumpFallsHeavier) {
  engine::Object* o = nullptr;
  HandleTyreGrip* grip = nullptr;
  build([&](engine::World& w) {
    w.create_object("Ground").add_component<engine::PlaneCollider>();
    o = &w.create_object("Car");
    o->set_position({0, 1.1f, 0});
    o->add_component<engine::BoxCollider>().set_size({2, 1.5f, 4.4f});
    o->add_component<engine::Rigidbody>().set_mass(1200);
    o->add_component<engine::CarController>();
    grip = &o->add_component<HandleTyreGrip>();
  });
  world.run_seconds(2);
  // After two seconds the time would be near 2 if touching the ground did not restart it. Staying
  // under 0.3 is also what keeps grip on and extra gravity off for a car at rest.
  EXPECT_LT(grip->airTime, 0.3f);
  EXPECT_EQ(o->get_component<engine::CarController>()->wheels_on_ground(), 4);
  EXPECT_GT(o->up().y, 0.999f);

  // Off a ramp: 0.3 s of normal fall, then three times the weight.
  o->set_position({0, 60, 0});
  // Clears whatever speed the settled car had, so the fall starts from rest. From 60 m it drops
  // only a few metres in half a second and can't land before the check.
  o->get_component<engine::Rigidbody>()->set_velocity({0, 0, 0});
  world.run_seconds(0.5);
  EXPECT_GT(grip->airTime, 0.45f);
  const float vy = o->get_component<engine::Rigidbody>()->velocity().y;
  // Normal gravity for 0.5 s gives 4.905 m/s and the extra double weight over the last 0.2 s gives
  // 3.924, together about 8.83 down. The tolerance covers the extra weight starting a step early
  // or late, which is worth 0.39.
  EXPECT_NEAR(vy, -9.81f * 0.5f - 2 * 9.81f * 0.2f, 0.6f);
}

// ---- BikeComponents -----------------------------------------------------------------------------

struct Bike {
  // Plain pointers into the world, which owns the objects. They dangle once an object is
  // destroyed, so a test that outlives its rider keeps an engine::Ref instead.
  BikeComponents* bike = nullptr;
  engine::Object* seat = nullptr;
  engine::Object* rider = nullptr;
  engine::Object* limb = nullptr;

  /// A bike with its seat and a rider sitting on it whose limb is a kinematic body with a switched-off collider.
  Bike(engine::World& w, const std::string& name, std::vector<engine::AudioClipRef> clips, bool driving, int interval = 3) {
    auto& root = w.create_object(name);
    bike = &root.add_component<BikeComponents>();
    // Seat and rider are both children of the root, not of each other, so moving the seat does not
    // carry the rider along. Only the component can bring them together.
    seat = &w.create_object("Seat", &root);
    seat->set_local_position({0, 1, 0});
    rider = &w.create_object("Rider", &root);
    rider->add_component<engine::AudioSource>();
    limb = &w.create_object("Limb", rider);
    // Set opposite to what a release leaves behind, so a limb that has become dynamic with its
    // collider on proves the release reached it.
    limb->add_component<engine::Rigidbody>().set_kinematic(true);
    limb->add_component<engine::BoxCollider>().set_enabled(false);
    bike->sitPoint = engine::Ref<engine::Object>(*seat);
    bike->driver = engine::Ref<engine::Object>(*rider);
    bike->deathSoundClips = std::move(clips);
    bike->driving = driving;
    bike->interval = interval;
  }
};

std::vector<engine::AudioClipRef> death_clips() {
  return {engine::make_clip("cry 0"), engine::make_clip("cry 1"), engine::make_clip("cry 2")};
}

/// Clips the source started, oldest first.
std::vector<engine::AudioClipRef> started_on(const engine::Object& o) {
  std::vector<engine::AudioClipRef> out;
  // Entries are matched by the object that owns the source. One whose source no longer exists is
  // skipped, so a rider's cries have to be read while the rider is still there.
  for (const auto& s : engine::audio().history())
    if (s.source.try_get() && &s.source->object() == &o) out.push_back(s.clip);
  return out;
}

class BikeSeat : public Bare, public ::testing::WithParamInterface<int> {};

TEST_P(BikeSeat, PutsTheRiderOnTheSeatOnlyOnFramesThatAreMultiplesOfTheInterval) {
  const int interval = GetParam();
  std::optional<Bike> b;
  // Driving is true here, so the bike only keeps its rider seated and never releases it; the empty
  // sound list at the end confirms that.
  build([&](engine::World& w) { b.emplace(w, "Bike", death_clips(), true, interval); });
  int moved = 0;
  for (int i = 0; i < 12; ++i) {
    const glm::vec3 was = b->rider->position();
    // A new place and heading every frame, so a rider left over from an earlier frame can't match
    // the seat by chance.
    b->seat->set_position({float(i), 1, 2});
    b->seat->set_euler_angles({0, float(10 * i), 0});
    world.step_frame();
    // Interval 0 must be tested first, since a remainder by zero is undefined. In that case the
    // component is expected never to move the rider.
    const bool acts = interval != 0 && world.time().frame % interval == 0;
    moved += acts;
    if (acts) {
      EXPECT_EQ(b->rider->position(), b->seat->position()) << "frame " << world.time().frame;
      EXPECT_TRUE(same_rotation(b->rider->rotation(), b->seat->rotation()));
    } else {
      EXPECT_EQ(b->rider->position(), was) << "frame " << world.time().frame;
    }
  }
  if (interval != 0) {
    // Makes sure the acting branch was really taken. Twelve frames in a row hold 12 / interval
    // multiples, for example 3 for interval 4, and one fewer is allowed.
    EXPECT_GE(moved, 12 / interval - 1);
  }
  EXPECT_TRUE(started_on(*b->rider).empty());
}

INSTANTIATE_TEST_SUITE_P(Intervals, BikeSeat, ::testing::Values(3, 1, 4, 0));

TEST_F(Bikes, ReleaseDropsTheRiderOnceWithOneDeathCryAndRemovesItHalfASecondLater) {
  std::optional<Bike> b;
  const auto clips = death_clips();
  build([&](engine::World& w) { b.emplace(w, "Bike", clips, false); });
  // A Ref can still be asked whether the object is alive after it is destroyed. The bike's own
  // reference is no use for this, as the release empties it.
  engine::Ref<engine::Object> rider(*b->rider);
  // Runs at least one frame and then stops on the first multiple of 3, the default interval, which
  // is the frame on which the release happens.
  do world.step_frame();
  while (world.time().frame % 3 != 0);

  EXPECT_TRUE(b->bike->driver.empty());
  EXPECT_EQ(rider->parent(), nullptr);
  EXPECT_FALSE(b->limb->get_component<engine::Rigidbody>()->is_kinematic());
  EXPECT_TRUE(b->limb->get_component<engine::BoxCollider>()->enabled());
  auto cries = started_on(*rider);
  ASSERT_EQ(cries.size(), 1u);
  // The clip is picked at random, so any of the three is accepted, but it must be the same one
  // that the source holds and is playing.
  EXPECT_NE(std::find(clips.begin(), clips.end(), cries[0]), clips.end());
  EXPECT_EQ(rider->get_component<engine::AudioSource>()->clip(), cries[0]);
  EXPECT_TRUE(rider->get_component<engine::AudioSource>()->is_playing());

  world.run_seconds(0.4);
  ASSERT_TRUE(rider.alive());
  EXPECT_EQ(started_on(*rider).size(), 1u) << "the release happens once";
  // Together with the 0.4 s above this makes 0.55 s since the release, just past the half second
  // after which the rider goes.
  world.run_seconds(0.15);
  EXPECT_FALSE(rider.alive());
}

TEST_F(Bikes, ReleasePicksAmongEveryDeathClip) {
  std::vector<Bike> bikes;
  const auto clips = death_clips();
  build([&](engine::World& w) {
    // With three equally likely clips, the chance that 30 bikes miss a given one is (2/3)^30,
    // about 5 in a million, so a random run practically never fails here.
    for (int i = 0; i < 30; ++i) bikes.emplace_back(w, "Bike" + std::to_string(i), clips, false);
  });
  std::map<const engine::AudioClip*, int> picks;
  for (const Bike& b : bikes) {
    ASSERT_EQ(b.rider->get_component<engine::AudioSource>()->clip(), nullptr);
  }
  // Three frames in a row include exactly one multiple of the default interval 3, so each bike has
  // released its rider, and too little time has passed for the riders to be removed.
  world.run_frames(3);
  for (const Bike& b : bikes) ++picks[b.rider->get_component<engine::AudioSource>()->clip().get()];
  for (const auto& clip : clips) EXPECT_GT(picks[clip.get()], 0) << clip->name;
  // A rider that was never given a clip would have been counted under the null key.
  EXPECT_EQ(picks[nullptr], 0);
}

TEST_F(Bikes, AGoneOrMissingRiderLeavesTheBikeIdle) {
  std::optional<Bike> gone, missing;
  build([&](engine::World& w) {
    gone.emplace(w, "Gone", death_clips(), false);
    missing.emplace(w, "Missing", death_clips(), true);
  });
  // Two ways to have no rider: here the object is destroyed while the bike still refers to it and
  // is due to release it; below, the reference is emptied on a bike that is being driven.
  world.destroy(engine::Ref<engine::Object>(*gone->rider));
  missing->bike->driver = {};
  const glm::vec3 at = missing->rider->position();
  missing->seat->set_position({5, 5, 5});
  // Nine frames hold three multiples of the interval, so both bikes get several chances to act on
  // the absent rider.
  world.run_frames(9);  // errors would fail the test
  EXPECT_EQ(missing->rider->position(), at);
  EXPECT_TRUE(started_on(*missing->rider).empty());
}

TEST_F(Bikes, ReleaseWithoutADeathClipStopsAtThePick) {
  std::optional<Bike> b;
  build([&](engine::World& w) { b.emplace(w, "Bike", std::vector<engine::AudioClipRef>{}, false); });
  // Exactly one of these three frames is a multiple of the interval, so the release is tried once.
  world.run_frames(3);
  test_support::expect_error("BikeComponents.update stopped: missing reference");
  EXPECT_FALSE(b->limb->get_component<engine::Rigidbody>()->is_kinematic());  // the steps before it stay done
  // The reference is cleared only after the clip is picked. With an empty list the release stops
  // before that, so the bike still refers to its rider.
  EXPECT_FALSE(b->bike->driver.empty());
}

// ---- the chase camera's view switches -----------------------------------------------------------

TEST_F(ChaseViews, TopThenThirdPersonLeavesTheChaseCameraInThirdPerson) {
  engine::ChaseCamera* cam = nullptr;
  build([&](engine::World& w) { cam = &w.create_object("Cam").add_component<engine::ChaseCamera>(); });
  // The view functions get the camera from the vehicle manager, while the checks read the one made
  // in the scene, so this also shows that creating a chase camera makes it the active one.
  vehicle_package::ChnageMyCamTop(*engine::vehicle_manager().active_player_camera());
  EXPECT_EQ(cam->mode(), engine::ChaseMode::top);
  vehicle_package::ChnageMyCamTps(*engine::vehicle_manager().active_player_camera());
  EXPECT_EQ(cam->mode(), engine::ChaseMode::tps);
}

// ---- the effects in the city --------------------------------------------------------------------

using test_support::City;

TEST_F(City, TheRoofFanTurnsAndTheJeepsSirensAlternate) {
  open();
  engine::Object& fan = find("RoofFan");
  const glm::quat before = fan.local_rotation();
  const std::int64_t steps = world.fixed_steps();
  world.run_seconds(0.1);
  // The roof fan turns 6 degrees a physics step. Steps are counted rather than assumed: five steps
  // would make 30 degrees.
  const float turned = 6.0f * float(world.fixed_steps() - steps);
  EXPECT_TRUE(same_rotation(fan.local_rotation(), before * glm::angleAxis(glm::radians(turned), glm::vec3(0, 1, 0))));

  engine::Object& jeep = *pool().PooledObjects.at(6);
  auto lit = [&](const char* light) {
    SirenBlink& s = *jeep.find_child(light)->get_component<SirenBlink>();
    EXPECT_TRUE(s.mat) << light << " has not started";
    // An EXPECT does not end the test, so the null check comes first again to keep a siren that
    // has not started from being dereferenced.
    return s.mat && s.mat->get_color("_EmissionColor") == s.onColor;
  };
  EXPECT_NE(lit("SirenRed"), lit("SirenBlue"));
  const bool red = lit("SirenRed");
  // Long enough for one toggle but not two. Red must change, and since the lights must still
  // differ, blue has changed with it.
  world.run_seconds(0.3);
  EXPECT_NE(lit("SirenRed"), red);
  EXPECT_NE(lit("SirenRed"), lit("SirenBlue"));
}

TEST_F(City, ADrivenCarHoldsTheRoadWithoutLosingPace) {
  open();
  approach(0);
  press("GameControl.GetInVehicle");
  // Waits for the driver to get in; only then is the car read as the active vehicle.
  world.run_seconds(3.1);
  engine::CarController& car = *engine::vehicle_manager().active_player_vehicle();
  ASSERT_FALSE(car.object().get_component<HandleTyreGrip>().empty());
  engine::input().set_axis("Vertical", 1);
  world.run_seconds(3);
  // The axis keeps its value until it is set again. No frame runs after this, so the checks see
  // the car as it was under full throttle.
  engine::input().set_axis("Vertical", 0);
  EXPECT_GT(car.speed, 40);  // km/h after 3 s at full throttle
  EXPECT_EQ(car.wheels_on_ground(), 4);
  // Past 0.3 the component would stop gripping and add weight instead, so the time has to stay
  // below that while driving.
  EXPECT_LT(car.object().get_component<HandleTyreGrip>()->airTime, 0.3f);
}

}  // namespace
