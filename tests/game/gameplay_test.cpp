/*
 * Plays the open city on foot and by car and checks the start of the scene, the parked vehicles,
 * getting in and getting out. Tests on City open the scene with chosen preference keys, act
 * through approach(), press() or direct calls on gc(), let simulated time run and then read the
 * state of gc(), pool() and walker(). PoolWorld and the WalkToSeat tests build small worlds of
 * their own, so that one component can be watched with few objects around it. GameControl::driving
 * and DriveVehicle::container are reached without an object, so they are state shared across
 * objects; driving has to be set before the walk to the seat.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/animator.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/minimap.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/missions/CarComponents.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

using test_support::City;

namespace {

// ---- scene start --------------------------------------------------------------------------------

struct IntroCase {
  // Stored under "SetPref" before the scene opens, because the choice of start is made while it
  // opens.
  int set_pref;
  const char* log;
  const char* bar;
  double typed_after;  // seconds until the first character shows
};

class Intro : public City, public ::testing::WithParamInterface<IntroCase> {};

// The branch follows typed_after: zero means the bar is typing as soon as open() returns, any
// other value means the cut scene has to run out first.
TEST_P(Intro, SetPrefOneSkipsTheCutSceneAnyOtherValueWaitsTwelveSeconds) {
  const IntroCase& c = GetParam();
  open({{"SetPref", c.set_pref}});
  EXPECT_TRUE(test_support::test_log().contains(c.log));
  auto& bar = *find(c.bar).get_component<TypingText>();
  if (c.typed_after == 0) {
    EXPECT_FALSE(active("CutSceneCamera"));
    // One visible character is enough to prove that typing has begun without running more time.
    EXPECT_GE(bar.DlgBar_Text->length16(), 1);
  } else {
    EXPECT_TRUE(active("CutSceneCamera"));
    // Brackets the switch: with 12 the bar is still hidden at 11.9 s and shown at 12.1 s, and the
    // cut scene camera has to be gone by then too.
    world.run_seconds(c.typed_after - 0.1);
    EXPECT_FALSE(active(c.bar));
    world.run_seconds(0.2);
    EXPECT_TRUE(active(c.bar));
    EXPECT_FALSE(active("CutSceneCamera"));
  }
  // The whole message is compared, not the part typed so far, so this holds in both branches.
  EXPECT_EQ(bar.textMessage, c.set_pref == 1 ? gc().Objective2 : gc().Objective);
}

// 0 and 2 lie on both sides of 1, so a start that tested for "not zero" or "at least one" would
// fail one of the rows.
INSTANTIATE_TEST_SUITE_P(Table, Intro,
                         ::testing::Values(IntroCase{1, "one", "TypingDlgBar3", 0}, IntroCase{0, "two", "TypingDlgBar", 12},
                                           IntroCase{2, "two", "TypingDlgBar", 12}));

TEST_F(City, PhoneIconsShowTheUnlockedSpriteOnlyForCarKeysOfExactlyOne) {
  open({{"SetPref", 1}, {"Car0", 0}, {"Car1", 1}, {"Car2", 2}});
  // The position in MobileLockImages is the car number, so sprite(2) belongs to the key "Car2".
  auto sprite = [&](int n) { return gc().MobileLockImages.at(std::size_t(n))->get_component<engine::Image>()->sprite(); };
  EXPECT_NE(sprite(0), gc().myImage);
  EXPECT_EQ(sprite(1), gc().myImage);
  EXPECT_NE(sprite(2), gc().myImage);
}

TEST_F(City, NightModeSwitchesSkyFogLightAndParkedVehicles) {
  open();
  // The colour is six hex digits without a leading #: "01" three times gives 1 of 255 in each
  // channel.
  gc().NightMode("010101", true);
  auto& look = engine::render_settings();
  EXPECT_EQ(look.skybox->get_color("_Tint"), engine::Color::from_rgba8(1, 1, 1));
  EXPECT_TRUE(look.fog);
  EXPECT_FLOAT_EQ(look.fog_density, 0.008f);
  EXPECT_FALSE(active("Directional Light"));
  for (auto& parked : pool().PooledObjects) EXPECT_FALSE(parked->active_self());

  // Hex 7B is 7 * 16 + 11 = 123, which is the value expected for the tint and for the fog colour.
  gc().NightMode("7B7B7B", false);
  EXPECT_EQ(look.skybox->get_color("_Tint"), engine::Color::from_rgba8(123, 123, 123));
  EXPECT_FALSE(look.fog);
  // The fog colour is set even when fog is switched off.
  EXPECT_EQ(look.fog_color, engine::Color::from_rgba8(123, 123, 123));
  EXPECT_TRUE(active("Directional Light"));
  for (auto& parked : pool().PooledObjects) EXPECT_TRUE(parked->active_self());

  // An unparsable colour leaves the tint; fog, light and vehicles still follow.
  gc().NightMode("zz!", true);
  // 123 is left over from the day call above. The order of the three calls matters: straight after
  // the first one the leftover would be 1.
  EXPECT_EQ(look.skybox->get_color("_Tint"), engine::Color::from_rgba8(123, 123, 123));
  EXPECT_TRUE(look.fog);
  EXPECT_FALSE(active("Directional Light"));
  EXPECT_TRUE(test_support::test_log().contains("Pool length_[Parked0Taxi(Clone), Parked1HeliCar(Clone)"));
}

// ---- the parked pool ----------------------------------------------------------------------------

struct PoolWorld : ::testing::Test {
  engine::World world;
  // Points at a component the world owns. It is null until build() has loaded the scene.
  ObjectsPool* pool = nullptr;
  // Makes `templates` vehicles named P0, P1 and so on, and one spot for each placement. The two
  // counts may differ, which is how a test gets a pool that runs out of places.
  void build(std::vector<glm::quat> placements, int templates) {
    for (int i = 0; i < templates; ++i) world.add_template("SpawnCar/P" + std::to_string(i), [](engine::Object&) {});
    world.add_scene("S", [&, placements](engine::World& w) {
      auto& p = w.create_object("Pool").add_component<ObjectsPool>();
      for (std::size_t i = 0; i < placements.size(); ++i) {
        auto& spot = w.create_object("Spot" + std::to_string(i));
        // Spots stand 10 units apart along x: spot 0 at (0, 0, 5), spot 1 at (10, 0, 5).
        spot.set_position({float(i) * 10, 0, 5});
        spot.set_local_rotation(placements[i]);
        p.VehiclesPositon.emplace_back(spot);
      }
      pool = &p;
    });
    world.load_scene_now(0);
    // PooledObjects is filled by the pool's start, so a frame has to run before a test can read
    // it.
    world.step_frame();
  }
};

TEST_F(PoolWorld, ParkedCopiesReadTheQuaternionAsAnglesAndStopAtAMissingPlacement) {
  // glm::quat takes w first, so the first placement has y = 0.7071 and would be a quarter turn
  // about Y if it were used as a rotation.
  build({glm::quat(0.7071f, 0, 0.7071f, 0), glm::quat(1, 0, 0, 0)}, 3);
  ASSERT_EQ(pool->PooledObjects.size(), 2u);  // the third template has no placement
  glm::vec3 turned = pool->PooledObjects[0]->euler_angles();
  EXPECT_NEAR(turned.x, 0, 1e-3);
  // The y component is taken as degrees and added to 36: 36 + 0.7071 = 36.7071, not 90. The
  // identity has y = 0 and gives plain 36 below.
  EXPECT_NEAR(turned.y, 36.7071f, 1e-3);
  EXPECT_NEAR(turned.z, 0, 1e-3);
  EXPECT_NEAR(pool->PooledObjects[1]->euler_angles().y, 36.0f, 1e-3);
  EXPECT_EQ(pool->PooledObjects[0]->position(), glm::vec3(0, 0, 5));
  // Start stops at the third template with an error, but the two copies made before it stay in the
  // pool.
  test_support::expect_error("ObjectsPool.start stopped: missing reference: index 2 is past the end of a list of 2");
}

TEST_F(PoolWorld, OtherObjectsSpawnAFurtherInstanceEachTimeAndGetPooledObjectFindsHiddenOnes) {
  for (const char* n : {"A", "B", "C", "D"})
    world.add_template(std::string("OtherObjects/") + n, [](engine::Object&) {});
  build({glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)}, 2);
  pool->ObjectToPool = world.load_all("SpawnCar");
  // Both pooled copies are active at this point, and an active copy is not handed out.
  EXPECT_TRUE(pool->GetPooledObject().empty());
  pool->Active(false, 1);
  pool->Active(false, 7);  // outside the pool: nothing
  // Entry 1 is the one hidden above, and the call with 7 has not changed that.
  EXPECT_EQ(pool->GetPooledObject().try_get(), pool->PooledObjects[1].try_get());
  pool->PooledOthersObjects(3);
  // Keeps hold of the first instance, because the second call replaces OtherObject. The checks
  // then show that the old instance is left in the world, not destroyed.
  auto first = pool->OtherObject;
  pool->PooledOthersObjects(3);
  EXPECT_NE(pool->OtherObject, first);
  EXPECT_TRUE(first.alive());
  // The index counts from zero, so 3 picks the fourth template, D.
  EXPECT_EQ(pool->OtherObject->name(), "D(Clone)");
}

// ---- the handle check and the walk to the seat ---------------------------------------------------

TEST_F(City, ATrafficHandleOffersTheFreeButtonWithoutCapturing) {
  open({{"SetPref", 1}});
  engine::Object& car = world.create_object("TrafficCar");
  // The number sits on the parent car while the trigger is on the handle, so container can become
  // 7 only by going from the handle to its car.
  car.add_component<CarComponents>().index = 7;
  engine::Object& handle = world.create_object("HandleTraffic", &car);
  handle.set_tag("HandleTraffic");
  // The box is 2 units high around y = 1 and so spans 0 to 2; the walker placed at y = 0.2 stands
  // inside it.
  handle.set_position({200, 1, 200});
  auto& trigger = handle.add_component<engine::BoxCollider>();
  trigger.set_size({2, 2, 2});
  trigger.set_trigger(true);
  GameControl::driving = true;  // even a pressed get-in captures nothing here
  walker().object().set_position({200, 0.2f, 200});
  world.run_frames(2);
  EXPECT_EQ(DriveVehicle::container.get(), 7);
  EXPECT_TRUE(active("getInVehicle"));
  // A parked handle would start the walk when driving is set; this one has to leave gettingOnCar
  // false.
  EXPECT_FALSE(walker().gettingOnCar);
}

TEST_F(City, AParkedHandleOffersFreeOrVideoButtonsByTheCarKey) {
  // Covers four situations: car 0 is free although its key is 0, car 5 is free by a key of 1, car
  // 6 has 2 and car 3 has no key here, and both of these ask for the video.
  open({{"SetPref", 1}, {"Car0", 0}, {"Car5", 1}, {"Car6", 2}});
  struct {
    int n;
    bool free;
  } cases[] = {{0, true}, {5, true}, {6, false}, {3, false}};
  for (auto c : cases) {
    // Walking far away between cases ends the contact with the previous handle, so the next
    // approach counts as a new entry and old buttons cannot pass for new ones.
    walker().object().set_position({-100, 0.2f, -100});
    world.run_frames(2);
    approach(c.n);
    EXPECT_EQ(DriveVehicle::container.get(), c.n);
    EXPECT_EQ(active("getInVehicle"), c.free) << c.n;
    EXPECT_EQ(active("getInVehicleAd"), !c.free) << c.n;
  }
}

/// A bare character with the walk-to-seat entry, an animator of the given states and the entry's
/// references taken from `cc`.
DriveVehicle& bare_character(engine::World& w, engine::Object* parent, CarComponents& cc,
                             std::initializer_list<const char*> states, bool drive_car) {
  auto& me = w.create_object("Character", parent);
  auto controller = std::make_shared<engine::AnimatorController>();
  // drive_car is the starting value of the flag, so a test can begin before the character sits
  // (false) or on the way out (true).
  controller->add_float("CarStatus").add_bool("DriveCar", drive_car);
  for (const char* st : states) controller->add_state(st, 1, std::string(st) == "Idle");
  me.add_component<engine::Animator>().set_controller(controller);
  auto& rb = me.add_component<engine::Rigidbody>();
  auto& body = me.add_component<engine::CapsuleCollider>();
  me.add_component<engine::ThirdPersonController>();
  auto& entry = me.add_component<DriveVehicle>();
  // The one capsule fills the three collider slots, so that none of the references is empty.
  entry.characterComponents = {engine::Ref<engine::Rigidbody>(rb), engine::Ref<engine::Collider>(body),
                               engine::Ref<engine::Collider>(body), engine::Ref<engine::Collider>(body),
                               engine::Ref<engine::Object>(me)};
  entry.carComponents = engine::Ref<CarComponents>(cc);
  entry.handleTrigger = cc.handleTrigger;
  entry.sitPoint = cc.sitPoint;
  entry.door = cc.door;
  // Starts the sequence directly, without a trigger contact or a button press.
  entry.gettingOnCar = true;
  return entry;
}

// Starts 3 units from the handle and a quarter turn away from its heading, and expects the status
// to leave Idle when both gaps are closed.
TEST(WalkToSeat, ReachesTheHandleOnlyWhenPositionAndRotationHaveConverged) {
  engine::World world;
  DriveVehicle* entry = nullptr;
  engine::Object* handle = nullptr;
  world.add_scene("S", [&](engine::World& w) {
    GameControl::driving = true;
    auto& car = w.create_object("Car");
    auto& cc = car.add_component<CarComponents>();
    handle = &w.create_object("Handle", &car);
    handle->set_position({3, 0, 0});
    // The target quaternion of the opposite sign: the same rotation.
    handle->set_rotation(-engine::quat_from_euler({0, 90, 0}));
    cc.handleTrigger = engine::Ref<engine::Object>(*handle);
    cc.sitPoint = engine::Ref<engine::Object>(w.create_object("Seat", &car));
    cc.openDoor = engine::Ref<engine::AudioSource>(car.add_component<engine::AudioSource>());
    entry = &bare_character(w, nullptr, cc, {"Idle", "Drive Car"}, false);
  });
  world.load_scene_now(0);
  int frames = 0;
  // The cap of 200 frames turns a walk that does not converge into a failed check instead of an
  // endless loop.
  while (entry->playerCarStatus == PlayerCarStatus::Idle && frames < 200) {
    world.step_frame();
    ++frames;
  }
  // 3 units at 6 units/s: half a second at the earliest.
  EXPECT_EQ(entry->playerCarStatus, PlayerCarStatus::OpenDoor);
  // At 60 frames a second half a second is 30 frames. The upper bound of 40 leaves a little room
  // for the turn to finish.
  EXPECT_GE(frames, 30);
  EXPECT_LT(frames, 40);
  EXPECT_TRUE(entry->m_Animator->get_bool("DriveCar"));
  EXPECT_EQ(entry->m_Animator->current_state_name(), "Drive Car");
  // Comparing the addresses of the two names tells whether the parent is the seat object itself;
  // equal text would not prove that.
  EXPECT_EQ(&entry->object().parent()->name(), &entry->sitPoint->name());
}

TEST(WalkToSeat, AFrameThatJumpsPastTheDoorWindowSkipsClosingTheDoor) {
  engine::World world;
  DriveVehicle* entry = nullptr;
  engine::Object* door = nullptr;
  world.add_scene("S", [&](engine::World& w) {
    auto& car = w.create_object("Car");
    auto& cc = car.add_component<CarComponents>();
    auto& handle = w.create_object("Handle", &car);
    door = &w.create_object("Door", &car);
    // The door starts ajar at 45 degrees, so a closing turn would show as a changed angle.
    door->set_local_euler_angles({0, 45, 0});
    cc.handleTrigger = engine::Ref<engine::Object>(handle);
    cc.door = engine::Ref<engine::Object>(*door);
    cc.closeDoor = engine::Ref<engine::AudioSource>(car.add_component<engine::AudioSource>());
    entry = &bare_character(w, &car, cc, {"CloseDoor"}, true);
    // Enters the sequence at its last stage, with the character still a child of the car.
    entry->playerCarStatus = PlayerCarStatus::CloseDoor;
  });
  world.load_scene_now(0);
  world.step_frame(0.01f);  // first frame: start, nt still near 0
  // Time goes from 0.01 to 0.61 in one step, so no frame falls inside the part of the animation
  // where the door is turned. The status still has to reach Idle.
  world.step_frame(0.6f);   // nt jumps from below 0.2 to above 0.5
  world.step_frame(0.01f);
  EXPECT_EQ(entry->playerCarStatus, PlayerCarStatus::Idle);
  EXPECT_TRUE(entry->m_Animator->get_bool("DriveCar"));  // left as it was
  EXPECT_NEAR(door->local_euler_angles().y, 45, 1e-3);   // never turned
  EXPECT_EQ(entry->object().parent(), nullptr);
}

TEST_F(City, GetInShowsTheFadeAndSpawnsTheCarThreeSecondsLaterEvenTwice) {
  open();
  approach(0);
  press("GameControl.GetInVehicle");
  EXPECT_TRUE(GameControl::driving.get());
  world.run_seconds(1);
  // This call comes at 1 s, so its own car is due at 4 s, while the first one is still due at 3 s.
  gc().GetInVehicle();  // a second get-in within 3 s
  // 1 + 2.05 = 3.05 s: the first car is there and the second is not. The next wait ends at 4.1 s,
  // after the second has replaced it in Motr_SpawnedPlayer.
  world.run_seconds(2.05);
  EXPECT_TRUE(gc().Motr_SpawnedPlayer.alive());
  auto first = gc().Motr_SpawnedPlayer;
  world.run_seconds(1.05);
  EXPECT_NE(gc().Motr_SpawnedPlayer, first);
  int cars = 0;
  // Adding the bool counts 1 for each matching name. Both cars remain in the world, as the second
  // spawn does not remove the first.
  world.for_each_object([&](engine::Object& o) { cars += o.name() == "0Taxi(Clone)"; });
  EXPECT_EQ(cars, 2);
}

TEST_F(City, DrivingMovesTheCarAndGetOutLeavesOneBodiedParkedCopyAtItsPose) {
  open();
  approach(0);
  press("GameControl.GetInVehicle");
  world.run_seconds(3.1);
  // This reference stays usable after getting out, because the driven car is hidden and not
  // destroyed.
  engine::Object& car = *gc().Motr_SpawnedPlayer;
  glm::vec3 start = car.position();
  engine::input().set_axis("Vertical", 1);
  world.run_seconds(3);
  engine::input().set_axis("Vertical", 0);
  EXPECT_GT(glm::length(car.position() - start), 3.0f);
  // Read right before the button press with no frame between, which is why the pose can be
  // compared exactly.
  glm::vec3 stopped = car.position();
  press("GameControl.GetOutVehicle");
  engine::Object& parked = *pool().PooledObjects[0];
  EXPECT_TRUE(parked.active_self());
  EXPECT_FALSE(car.active_self());
  EXPECT_EQ(parked.position(), stopped);
  // A parked copy receives a body on getting out. A repeat must find the existing one, or two
  // bodies would sit on one object.
  EXPECT_EQ(parked.get_components<engine::Rigidbody>().size(), 1u);
  // A second get-out gives no second body.
  gc().GetOutVehicle();
  EXPECT_EQ(parked.get_components<engine::Rigidbody>().size(), 1u);
}

class ClimbOut : public City, public ::testing::WithParamInterface<ControlMode> {};

// Both modes go through the same steps and differ in the end state: touch has to finish detached
// with physics on, simple stays a kinematic child in the Sit state.
TEST_P(ClimbOut, TouchModeClimbsOutSimpleModeStaysSeated) {
  open();
  // Set before getting in, so the whole ride runs under the mode being tested.
  gc().controlMode = GetParam();
  approach(0);
  press("GameControl.GetInVehicle");
  world.run_seconds(8);  // the character is hidden with the parked copies from 3 s on
  press("GameControl.GetOutVehicle");
  world.run_seconds(10);
  if (GetParam() == ControlMode::touch) {
    EXPECT_EQ(walker().playerCarStatus, PlayerCarStatus::Idle);
    EXPECT_EQ(walker().object().parent(), nullptr);
    EXPECT_FALSE(walker().characterComponents.myRigidbody->is_kinematic());
    EXPECT_TRUE(walker().characterComponents.myCollider->enabled());
  } else {
    EXPECT_EQ(walker().playerCarStatus, PlayerCarStatus::Sit);
    EXPECT_NE(walker().object().parent(), nullptr);
    EXPECT_TRUE(walker().characterComponents.myRigidbody->is_kinematic());
    EXPECT_TRUE(walker().object().child(0).active_self());  // the seated body shows again
  }
}

// The generator names the two runs "touch" and "simple" in the test output instead of numbering
// them.
INSTANTIATE_TEST_SUITE_P(Modes, ClimbOut, ::testing::Values(ControlMode::touch, ControlMode::simple),
                         [](const auto& info) { return info.param == ControlMode::touch ? "touch" : "simple"; });

}  // namespace
