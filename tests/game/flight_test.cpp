// The flight levels: placing the craft, the stage trigger, the water, and the gate and landing
// sequences a mover starts.
#include <gtest/gtest.h>

#include <memory>

#include "content/craft_flight.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/follow_camera.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/missions/PlanLevel.h"
#include "game/missions/jetpark.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

namespace {

// Tests call board() first: level(), follow(), enter() and leave() use the craft, its camera or
// its level without checking that they exist.
struct Flight : test_support::City {
  /// Into craft 8 the way the player gets in, with its level laid out.
  engine::Object& board() {
    open({{"SetPref", 1}, {"Car8", 1}});
    approach(8);
    press("GameControl.GetInVehicle");
    world.run_seconds(3.1);
    return *gc().ActivePlayer;
  }
  // The tests pick its children by index: 0 is the start point, 1 the water and 2 the landing
  // strip. Reordering the level breaks them.
  engine::Object& level() { return *gc().InstantiatedLevel; }
  engine::FollowCamera& follow() { return *gc().CraftCamera->child(0).get_component<engine::FollowCamera>(); }
  /// Puts the craft into a trigger of the level and lets physics see it.
  void enter(engine::Object& trigger) {
    // Uses the centre of the box and not the object's position, since a collider can be offset
    // from its object.
    gc().ActivePlayer->set_position(trigger.get_component<engine::BoxCollider>()->world_center());
    world.run_frames(3);
  }
  // Goes far above the level, so that the next enter() counts as a new entry and not as staying
  // inside.
  void leave() {
    gc().ActivePlayer->set_position({0, 300, 0});
    world.run_frames(3);
  }
  // Matches by clip name, and skips history entries that have no clip.
  int splashes() {
    int n = 0;
    for (const auto& s : engine::audio().history())
      if (s.clip && s.clip->name == "splash") ++n;
    return n;
  }
};

TEST_F(Flight, TheStartCopyReadsTheQuaternionOfItsStartPointAsAngles) {
  engine::Object& craft = board();
  // The craft has been flying since it was placed, hence the loose tolerance of 2.
  EXPECT_LT(glm::distance(craft.position(), level().child(0).position()), 2) << "placed, then flown on a little";
  EXPECT_TRUE(active("TypingDlgBar2"));
  EXPECT_EQ(TypingText::ins->textMessage, level().get_component<PlanLevel>()->objective);

  engine::Object& point = world.create_object("StartPoint45");
  point.set_euler_angles({0, 45, 0});  // vector part (0, 0.3827, 0)
  point.set_position({10, 60, 10});
  auto& copy = world.create_object("Copy").add_component<PlanLevel>();
  copy.Position.emplace_back(point);
  copy.ChangePosition = true;
  copy.AddFectore = 90;
  // Adding the component enabled it once while its fields were still empty. Switching it off and
  // on runs the placing again with the fields set.
  copy.set_enabled(false);
  copy.set_enabled(true);
  EXPECT_EQ(craft.position(), point.position());
  const glm::vec3 e = craft.euler_angles();
  EXPECT_NEAR(e.x, 0, 1e-3);
  // The quaternion's y component, sin(22.5 degrees) = 0.3827, is taken as if it were degrees and
  // AddFectore's 90 is added, giving 90.3827. Real angles would give 45 + 90 = 135.
  EXPECT_NEAR(e.y, 90.3827f, 1e-3) << "not the start point's 135";
  EXPECT_NEAR(e.z, 0, 1e-3);
  EXPECT_EQ(PlanLevel::ins.get().try_get(), &copy) << "the copy enabled last";
}

TEST_F(Flight, TheStageCompletesOnceHoldsTheDiveAndSlowsTheCamera) {
  board();
  engine::Object& strip = level().child(2);
  enter(strip);
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(world.prefs().get_int("Car8"), 1);
  EXPECT_FALSE(strip.child(0).active_self()) << "the strip lights go out";
  // With its collider off the strip cannot report another entry, which is what keeps the stage
  // from completing twice.
  EXPECT_FALSE(strip.get_component<engine::BoxCollider>()->enabled());
  EXPECT_FLOAT_EQ(engine::input().axis("Vertical"), -1);
  EXPECT_FLOAT_EQ(follow().move_speed, 1);

  // Hidden by hand, so that a second completion would show by bringing it back.
  gc().ShowPopUpNextMission->set_active(false);
  leave();
  enter(strip);
  EXPECT_FALSE(active("ShowPopUpNextMission")) << "a stage fires once";
}

TEST_F(Flight, HeldDownAtItsLowestTheCraftBrakesToAStop) {
  engine::Object& craft = board();
  auto& fly = *craft.get_component<content::CraftFlight>();
  // Already low, so holding the stick down brakes the craft instead of sinking it further.
  craft.set_position({0, 2, 0});
  engine::input().set_axis("Vertical", -1);
  world.run_seconds(1);
  // The speed falls from 18 by 6 each second, so it is 12 after one second and 0 after three. The
  // check for standing still therefore starts at 3.5 s.
  EXPECT_NEAR(fly.speed, 18 - 6, 0.2f);
  world.run_seconds(2.5);
  const glm::vec3 stopped = craft.position();
  world.run_seconds(0.5);
  // Compared exactly: stopped means no creeping at all.
  EXPECT_EQ(craft.position(), stopped);
  engine::input().set_axis("Vertical", 0.5f);
  world.run_seconds(0.5);
  EXPECT_GT(craft.position().y, 2) << "it can take off again";
}

TEST_F(Flight, EverySplashFailsAgainTwoSecondsLater) {
  board();
  // A chase camera that still follows an earlier car is switched off at the splash.
  engine::Object& earlier = world.instantiate(world.load("Cars/0Taxi"));
  earlier.set_position({-100, 1, -100});
  auto& chase = *gc().Motr_camera->get_component<engine::ChaseCamera>();
  chase.set_target(earlier.get_component<engine::CarController>());
  engine::vehicle_manager().set_active_player_camera(engine::Ref<engine::ChaseCamera>(chase));
  engine::Object& lake = level().child(1);
  // Guards the index used above, so a reordered level fails here and not in the splash checks.
  ASSERT_EQ(lake.name(), "WaterPlane");

  enter(lake);
  EXPECT_EQ(splashes(), 1);
  EXPECT_FALSE(active("CraftControl"));
  EXPECT_FLOAT_EQ(follow().move_speed, 0);
  EXPECT_FLOAT_EQ(engine::input().axis("Vertical"), -1);
  EXPECT_FALSE(chase.enabled());
  EXPECT_TRUE(lake.get_component<engine::BoxCollider>()->enabled()) << "the water stays armed";
  // Together with the three frames in enter() this is still short of the two seconds.
  world.run_seconds(1.9);
  EXPECT_FALSE(active("FailPanel"));
  leave();
  // Unlike the strip, the water keeps its collider, so coming back splashes again while the first
  // fail call is still waiting.
  enter(lake);
  EXPECT_EQ(splashes(), 2);
  // Now the first splash is just over two seconds old, so this panel is its doing.
  world.run_seconds(0.1);
  EXPECT_TRUE(active("FailPanel"));
  // Hidden by hand so that the second splash's call can be told from the first one's.
  gc().FailPanel->set_active(false);
  world.run_seconds(1.9);
  EXPECT_TRUE(active("FailPanel")) << "the second splash's own call";
  EXPECT_FALSE(active("ShowPopUpNextMission"));
}

// ---- the gate and landing sequences ---------------------------------------------------------------

struct Sequences : test_support::City {
  // Has no transitions, so each bool stays as the sequences set it and can be read at leisure.
  std::shared_ptr<engine::AnimatorController> doors = [] {
    auto c = std::make_shared<engine::AnimatorController>("CargoDoor");
    c->add_bool("gateopen").add_bool("Back").add_bool("fly");
    c->add_state("Shut", 1, true);
    return c;
  }();
  // These pointers are filled in SetUp() and own nothing. The landing ends by reloading the city,
  // after which none of them may be used.
  engine::Animator* anim = nullptr;
  engine::Object* mover = nullptr;
  engine::Object* drop = nullptr;
  engine::Object* land = nullptr;
  engine::Object* mission_car = nullptr;

  void SetUp() override {
    open({{"SetPref", 1}, {"Mode_Select", 0}});
    gc().RegisterNewCar({}, 8);  // the mission car the landing puts away
    // Taken now, so the test can still look at this car after the landing has put it away.
    mission_car = &*pool().OtherObject;
    engine::Object& level = world.create_object("CargoLevel");
    anim = &world.create_object("Door", &level).add_component<engine::Animator>();
    anim->set_controller(doors);
    // PlanLevel registers itself as ins as soon as it is added, with no frame in between, as the
    // check below shows.
    auto& copy = level.add_component<PlanLevel>();
    copy.Anima = engine::Ref<engine::Animator>(*anim);
    EXPECT_EQ(PlanLevel::ins.get().try_get(), &copy);
    // Each entry carries the address of the member to fill, so one loop sets both drop and land.
    // The zones are 30 units apart and 4 wide, so the mover is never in both.
    for (auto [zone, tag, x] : {std::tuple{&drop, "Drop", 60.0f}, std::tuple{&land, "Land", 90.0f}}) {
      *zone = &world.create_object(tag, &level);
      (*zone)->set_tag(tag);
      (*zone)->set_position({x, 1, -120});
      kit_trigger(**zone);
    }
    mover = &world.create_object("Trolley");
    mover->set_position({30, 1, -120});
    auto& body = mover->add_component<engine::Rigidbody>();
    body.set_use_gravity(false);
    mover->add_component<engine::BoxCollider>();
    mover->add_component<jetpark>();
  }
  static void kit_trigger(engine::Object& o) {
    auto& c = o.add_component<engine::BoxCollider>();
    c.set_size({4, 4, 4});
    c.set_trigger(true);
  }
  // Teleports the mover, then gives physics three frames to report the entry.
  void reach(engine::Object& zone) {
    mover->set_position(zone.position());
    world.run_frames(3);
  }
};

TEST_F(Sequences, DropOpensTheGateAndLandPutsTheCarAwayMarksVehicleFourAndReloads) {
  reach(*drop);
  EXPECT_FALSE(drop->active_self()) << "each zone acts once";
  EXPECT_TRUE(mover->get_component<engine::Rigidbody>()->is_kinematic());
  EXPECT_TRUE(anim->get_bool("gateopen"));
  EXPECT_FALSE(active("motr_canvas"));
  auto& chase = *gc().Motr_camera->get_component<engine::ChaseCamera>();
  // Frozen by hand, so that the release two seconds into the gate sequence can be seen.
  engine::vehicle_manager().active_player_vehicle()->rigidbody()->set_kinematic(true);
  world.run_seconds(2);
  EXPECT_TRUE(active("motr_canvas"));
  EXPECT_FALSE(engine::vehicle_manager().active_player_vehicle()->rigidbody()->is_kinematic());
  EXPECT_FALSE(chase.enabled());

  reach(*land);
  EXPECT_FALSE(land->active_self());
  EXPECT_FLOAT_EQ(mover->get_component<engine::Rigidbody>()->drag(), 100);
  EXPECT_TRUE(anim->get_bool("Back"));
  // Just short of the landing's first wait of two seconds; the 0.2 s after it crosses that mark.
  world.run_seconds(1.9);
  EXPECT_TRUE(mission_car->active_self());
  world.run_seconds(0.2);
  EXPECT_TRUE(gc().destroy);
  EXPECT_FALSE(mission_car->active_self());
  auto& car = *mission_car->get_component<engine::CarController>();
  EXPECT_FALSE(car.engine_running);
  EXPECT_FALSE(car.can_control);
  EXPECT_TRUE(anim->get_bool("fly"));
  // The unlock is not saved together with putting the car away. It comes with the reload, about
  // two seconds later.
  EXPECT_EQ(world.prefs().get_int("Car4"), 0);
  world.run_seconds(1.9);  // the reload: nothing of the old city is left to look at but the keys
  EXPECT_EQ(world.prefs().get_int("Car4"), 1);
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels1"), 1);
  // gc() is looked up afresh here, so it gives the controller of the reloaded city.
  EXPECT_FALSE(gc().destroy) << "a fresh city";
}

TEST_F(Sequences, ALandingDuringTheGatesFirstTwoSecondsIsCutOffByTheGate) {
  reach(*drop);
  // The landing begins half a second into the gate's wait. Its own two second step would fall at
  // about 2.5 s, but the gate acts at 2 s and ends it before that.
  world.run_seconds(0.5);
  reach(*land);
  // Set at the moment of landing, so it stands even though the rest of the sequence never comes.
  EXPECT_TRUE(anim->get_bool("Back"));
  // Long enough for both the car's removal and the reload, had they still been due.
  world.run_seconds(6);
  EXPECT_EQ(world.prefs().get_int("Car4"), 0) << "no reload";
  EXPECT_FALSE(gc().destroy);
  EXPECT_TRUE(mission_car->active_self());
  EXPECT_FALSE(anim->get_bool("fly"));
}

}  // namespace
