// The flying car of vehicle 1: the take-off pad hands the car to the helicopter controller, the
// landing pad and the touchdown hand it back.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/physics.h"
#include "game/gameplay/FanRotate.h"
#include "game/gameplay/HeliRotorController.h"
#include "game/gameplay/HelicopterController.h"
#include "game/missions/Fly.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

namespace {

using NewHelicopter::HelicopterController;

// The accessors dereference without checking, so board() or airborne() has to run before they are
// used.
struct FlyingCar : test_support::City {
  /// Into vehicle 1 the way the player gets in, with the heli-car level laid out.
  void board() {
    open({{"SetPref", 1}, {"Car1", 1}});
    approach(1);
    press("GameControl.GetInVehicle");
    world.run_seconds(3.2);  // the car, then the pads' first frames
  }
  engine::Object& car() { return *gc().Motr_SpawnedPlayer; }
  HelicopterController& heli() { return *car().get_component<HelicopterController>(); }
  engine::CarController& controller() { return *car().get_component<engine::CarController>(); }
  engine::Rigidbody& body() { return *car().get_component<engine::Rigidbody>(); }
  // Shares its object with the main rotor controller. The two take turns: the fan turns in car
  // mode, the rotor controller in flight.
  FanRotate& idle() { return *heli().MainRotorController->object().get_component<FanRotate>(); }
  Fly& pad(const char* name) { return *world.find(name)->get_component<Fly>(); }
  // Moves the car over the pad's centre but at the given height, so a test can arrive on the
  // ground or in the air. Two frames let the trigger see it.
  void onto(const char* name, float height) {
    glm::vec3 at = world.find(name)->position();
    at.y = height;
    car().set_position(at);
    world.run_frames(2);
  }
  /// The car taken off from its pad and flying.
  void airborne() {
    board();
    onto("TakeOffPad", 1.1f);
    // Covers the one second freeze and the short gap after it before the helicopter controller
    // comes on.
    world.run_seconds(1.2);
  }
};

TEST_F(FlyingCar, TheTakeOffPadFreezesLiftsAndHandsTheCarToTheHelicopter) {
  board();
  // Both pads write ins when they start and the later one keeps it. The touchdown call goes
  // through ins, so the landing pad has to be the holder.
  ASSERT_EQ(Fly::ins.get().try_get(), &pad("LandingPad")) << "the landing column starts last";
  onto("TakeOffPad", 1.1f);
  EXPECT_FALSE(active("motr_canvas"));
  EXPECT_TRUE(active("Helicontrol"));
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_FALSE(controller().engine_running);
  EXPECT_FALSE(controller().can_control);
  EXPECT_FALSE(pad("TakeOffPad").pick);
  EXPECT_FALSE(pad("TakeOffPad").get_component<engine::BoxCollider>()->enabled());
  // Taken after the freeze, so the kinematic car can be compared with it exactly.
  const float ground_y = car().position().y;

  world.run_seconds(0.95);
  EXPECT_EQ(car().position().y, ground_y) << "still for a second";
  world.run_seconds(0.05);
  EXPECT_NEAR(car().position().y, ground_y + 2, 0.05f) << "lifted at once, falling since";
  // For about a tenth of a second neither controller is on: the car has been let go and the
  // helicopter has not yet taken over.
  EXPECT_FALSE(controller().enabled());
  EXPECT_FALSE(heli().enabled());
  world.run_seconds(0.1);
  EXPECT_TRUE(heli().enabled());
  EXPECT_TRUE(heli().Forward);
  EXPECT_FLOAT_EQ(heli().TurnForce, 5);
  EXPECT_FLOAT_EQ(heli().ForwardForce, 10);
  EXPECT_FALSE(heli().IsOnGround);
  EXPECT_TRUE(heli().MainRotorController->enabled());
  EXPECT_TRUE(heli().SubRotorController->enabled());
  EXPECT_FALSE(idle().enabled());
  EXPECT_TRUE(car().get_component<engine::CapsuleCollider>()->enabled());
  EXPECT_TRUE(car().get_component<engine::AudioSource>()->enabled());
  // Flight uses a mass of 10; the landing pad later puts back 1400 along with the car's drag
  // values.
  EXPECT_FLOAT_EQ(body().mass(), 10);
  EXPECT_FLOAT_EQ(body().drag(), 1);
  EXPECT_FLOAT_EQ(body().angular_drag(), 4);
  EXPECT_FALSE(body().is_kinematic());
  world.run_seconds(2);
  EXPECT_GT(car().position().y, ground_y + 4) << "climbing";
}

TEST_F(FlyingCar, APadTakesOnlyTheDrivenVehicleAndActsOnce) {
  board();
  Fly& take_off = pad("TakeOffPad");
  // Has a body and a collider like the car but is not the driven vehicle, so the pad must stay
  // armed with pick still set.
  engine::Object& stray = world.create_object("Stray");
  stray.set_position(take_off.object().position());
  stray.add_component<engine::Rigidbody>().set_use_gravity(false);
  stray.add_component<engine::BoxCollider>();
  world.run_frames(2);
  EXPECT_TRUE(take_off.pick);
  EXPECT_TRUE(take_off.get_component<engine::BoxCollider>()->enabled());
  world.destroy(&stray);

  // The stray has not used up the pad, so the real car can still take off from it.
  onto("TakeOffPad", 1.1f);
  world.run_seconds(1.2);
  onto("TakeOffPad", 3);  // back over the same pad
  world.run_seconds(1.2);
  EXPECT_FALSE(body().is_kinematic()) << "no second take-off";
  EXPECT_TRUE(heli().enabled());
}

TEST_F(FlyingCar, TheLandingPadStopsTheFlightAndTheTouchdownGivesTheCarBackFourSecondsLater) {
  airborne();
  // Arrives at height 10, so the landing settings apply in the air and the car still has to come
  // down by itself.
  onto("LandingPad", 10);
  EXPECT_FLOAT_EQ(heli().ForwardForce, 0);
  EXPECT_FLOAT_EQ(heli().TurnForce, 0);
  EXPECT_FALSE(heli().Forward);
  // Armed by the landing pad and cleared by the touchdown, which is how one landing leads to one
  // call. It is static, so it outlives any single car.
  EXPECT_TRUE(HelicopterController::Once);
  EXPECT_FLOAT_EQ(body().mass(), 1400);
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  EXPECT_FLOAT_EQ(body().angular_drag(), 0.5f);
  EXPECT_FALSE(heli().SubRotorController->enabled());
  EXPECT_TRUE(heli().MainRotorController->enabled());
  EXPECT_FALSE(active("Helicontrol"));
  EXPECT_TRUE(pad("LandingPad").pick);
  EXPECT_TRUE(heli().enabled()) << "it keeps flying until the touchdown";

  engine::LogCapture log;
  double touched = -1;
  // How long the descent takes is not fixed, so the loop steps frame by frame until the touchdown
  // logs its line, for 600 frames at most. If touched stays at -1, it never came.
  for (int i = 0; i < 600 && touched < 0; ++i) {
    world.step_frame();
    if (log.contains("is working here??")) touched = world.time().now;
  }
  ASSERT_GE(touched, 0) << "the touchdown call came";
  EXPECT_FALSE(HelicopterController::Once);
  EXPECT_LT(heli().EngineForce(), 10);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_FALSE(controller().engine_running);

  // The return runs in steps after the touchdown: rotors off and fan on after 1 s, body released
  // and engine running after 3 s, car controller and canvas back after 4 s. The waits add up to
  // 1.05, 3.05 and 4.05 s.
  world.run_seconds(1.05);
  EXPECT_FALSE(heli().enabled());
  EXPECT_TRUE(idle().enabled());
  EXPECT_FALSE(heli().MainRotorController->enabled());
  world.run_seconds(2);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_TRUE(controller().engine_running);
  EXPECT_TRUE(controller().can_control);
  // The engine already runs, but the component is still off, so the player cannot drive for
  // another second.
  EXPECT_FALSE(controller().enabled());
  EXPECT_FALSE(active("motr_canvas"));
  world.run_seconds(1);
  EXPECT_TRUE(controller().enabled());
  EXPECT_TRUE(active("motr_canvas"));
  EXPECT_FALSE(pad("LandingPad").enabled());

  // Down again later: Once is clear, so no second call.
  heli().set_enabled(true);
  heli().IsOnGround = true;
  // A new capture is needed because the earlier one already holds the touchdown line.
  engine::LogCapture later;
  world.run_seconds(0.5);
  EXPECT_FALSE(later.contains("is working here??"));
}

TEST_F(FlyingCar, AfterTheTouchdownItDrivesOnItsWheelsWithTheFlightCapsuleStillOn) {
  airborne();
  onto("LandingPad", 10);
  engine::LogCapture log;
  for (int i = 0; i < 600 && !log.contains("is working here??"); ++i) world.step_frame();
  ASSERT_TRUE(log.contains("is working here??"));
  // Past the fourth second, when the car controller is switched on again.
  world.run_seconds(4.5);
  ASSERT_TRUE(controller().enabled());
  EXPECT_TRUE(car().get_component<engine::CapsuleCollider>()->enabled());
  // A capsule reaching below the wheels would carry the car and lift them off the ground.
  EXPECT_EQ(controller().wheels_on_ground(), 4) << "on its wheels, not on the capsule";

  const glm::vec3 from = car().position();
  engine::input().set_axis("Vertical", 1);
  world.run_seconds(3);
  // The axis is released before the checks so that the throttle is not left held.
  engine::input().set_axis("Vertical", 0);
  EXPECT_GT(glm::distance(from, car().position()), 10) << "drives off";
  EXPECT_GT(controller().speed, 30);
  EXPECT_EQ(controller().wheels_on_ground(), 4);
}

TEST_F(FlyingCar, TheTouchdownCallGoesToFlyInsWhosePickChoosesTheSteps) {
  airborne();
  Fly& take_off = pad("TakeOffPad");
  Fly::ins = engine::Ref<Fly>(take_off);  // its pick is clear since the take-off
  // Frozen so that the car stays put while the conditions for a touchdown are set by hand.
  body().set_kinematic(true);
  car().set_position({80, 1.1f, -3});
  heli().Forward = false;
  // Low enough to count as touched down; the landing test finds the force under 10 at that moment
  // too.
  heli().EngineForce(5);
  heli().IsOnGround = true;
  HelicopterController::Once = true;
  const float y = car().position().y;
  world.run_frames(2);
  // Once being cleared shows that the call was made, now to the take-off pad.
  EXPECT_FALSE(HelicopterController::Once);
  EXPECT_TRUE(body().is_kinematic());
  world.run_seconds(1.05);
  // The rise of 2 after one second belongs to the take-off steps, so a clear pick selected them
  // although the car was landing.
  EXPECT_NEAR(car().position().y, y + 2, 0.1f) << "the take-off steps again";
}

TEST_F(FlyingCar, HelicalledReturnsToCarModeAtOnceLeavingTheRest) {
  airborne();
  Fly& landing = pad("LandingPad");
  // Frozen by hand so that the release shows. No time passes between the call and the checks, so
  // these changes do not wait for the timed steps.
  body().set_kinematic(true);
  landing.Helicalled();
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_TRUE(idle().enabled());
  EXPECT_FALSE(heli().MainRotorController->enabled());
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  EXPECT_FALSE(heli().enabled());
  // The call leaves pick, the car controller and the flight controls on screen untouched, so it is
  // not a full substitute for the timed return.
  EXPECT_TRUE(landing.pick);
  EXPECT_FALSE(controller().enabled()) << "the car controller is left as it was";
  EXPECT_TRUE(active("Helicontrol"));
}

}  // namespace
