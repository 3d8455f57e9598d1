/*
 * Plays the stunt missions in the city: fail zones that send the vehicle back, placement at the
 * start of a course, and finishes that end the mission and reload the city. A test opens the city,
 * calls drive to get into a vehicle, then moves it straight into a trigger and steps frames until
 * the script reacts. Parameterised suites put CarStunt and JeepLevel through the same checks.
 * Delays are checked just before and just after they fall due, and a reload is detected by the old
 * controller no longer being alive.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>

#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/missions/CarStunt.h"
#include "game/missions/JeepLevel.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

using test_support::City;

namespace {

struct Stunts : City {
  /// Gets into vehicle n (unlocking it first) and waits for the drive to begin.
  void drive(int n) {
    world.prefs().set_int("Car" + std::to_string(n), 1);
    approach(n);
    press("GameControl.GetInVehicle");
    // The drive begins only after a delay, so anything that needs the level or the player's
    // vehicle must come after this wait.
    world.run_seconds(3.1);
  }
  engine::Object& vehicle() { return engine::vehicle_manager().active_player_vehicle()->object(); }
  engine::Rigidbody& body() { return *vehicle().get_component<engine::Rigidbody>(); }
  engine::Object& level() { return *gc().InstantiatedLevel; }
  engine::Object& in_level(const char* name) { return *level().find_child(name); }
  /// The k-th direct child of the level with that name (from 0).
  engine::Object& nth(const char* name, int k) {
    // The counter drops only on a name match, because && skips k-- otherwise. With k = 1 the first
    // "Fail" is passed over and the second is returned.
    for (engine::Object* c : level().children())
      if (c->name() == name && k-- == 0) return *c;
    throw std::runtime_error(std::string("no ") + name);
  }
  /// Puts the vehicle in the trigger of `zone` and runs frames until `happened` (at most 10), so
  /// the reaction is seen before physics moves the vehicle on.
  void touch(engine::Object& zone, const std::function<bool()>& happened) {
    // Aims at the collider's centre, not the object's position, since the box may be offset from
    // its object.
    vehicle().set_position(zone.get_component<engine::BoxCollider>()->world_center());
    for (int i = 0; i < 10 && !happened(); ++i) world.step_frame();
    // In a helper, ASSERT only leaves the helper: the calling test carries on after a failure
    // here.
    ASSERT_TRUE(happened());
  }
  /// Takes the vehicle well away from every zone and lets physics see it leave.
  void leave() {
    vehicle().set_position({60, 1, -120});
    // The vehicle has to be seen outside before it is put back, so that the next touch counts as a
    // new entry.
    world.run_frames(3);
  }
  static void expect_at(const engine::Object& o, const engine::Object& point) {
    EXPECT_EQ(o.position(), point.position());
    // A quaternion and its negative are the same rotation, so the dot product may be near 1 or
    // near -1; the absolute value accepts both.
    EXPECT_GT(std::abs(glm::dot(o.rotation(), point.rotation())), 0.99999f);
  }
};

// ---- fail zones --------------------------------------------------------------------------------

struct ZoneCase {
  int vehicle;
  const char* start;  // where the level's first fail zone sends the vehicle
  // The two scripts have no common base used here, so a function pointer lets one test body read
  // either one's counter.
  int (*chances)(engine::Object& zone);
};

// The test library finds this overload by argument type and uses it to describe a failing
// parameter instead of dumping its bytes.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << "vehicle " << c.vehicle << ", back to " << c.start; }

int carstunt_chances(engine::Object& z) { return z.get_component<CarStunt>()->Chances; }
int jeeplevel_chances(engine::Object& z) { return z.get_component<JeepLevel>()->Chances; }

class FailZone : public Stunts, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(FailZone, PutsTheVehicleBackHeldByDragTwiceAndFailsAtTheThirdTouch) {
  const ZoneCase& c = GetParam();
  open();
  drive(c.vehicle);
  engine::Object& zone = nth("Fail", 0);
  engine::Object& start = in_level(c.start);
  for (int touch_no = 1; touch_no <= 2; ++touch_no) {
    // Chances begins at 2, so the first touch leaves 1 and the second 0. The third finds none left
    // and fails the mission.
    touch(zone, [&] { return c.chances(zone) == 2 - touch_no; });
    expect_at(vehicle(), start);
    EXPECT_FLOAT_EQ(body().drag(), 5);
    EXPECT_FALSE(active("FailPanel"));
    // The hold lasts two seconds: drag is still 5 after 1.9 and back to 0.01 after 2.1.
    world.run_seconds(1.9);
    EXPECT_FLOAT_EQ(body().drag(), 5) << "touch " << touch_no;
    world.run_seconds(0.2);
    EXPECT_FLOAT_EQ(body().drag(), 0.01f) << "touch " << touch_no;
    leave();
  }
  touch(zone, [&] { return active("FailPanel"); });
  // The failing touch does not send the vehicle back, so it is still within half a unit of the
  // zone's centre and its drag stays low.
  EXPECT_LT(glm::distance(vehicle().position(), zone.get_component<engine::BoxCollider>()->world_center()), 0.5f);
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  EXPECT_EQ(c.chances(zone), 0);
  // A fail zone keeps its collider on, unlike a finish, which is why further touches can fail
  // again.
  EXPECT_TRUE(zone.get_component<engine::BoxCollider>()->enabled());
  // Every further touch fails again and moves nothing.
  gc().FailPanel->set_active(false);
  leave();
  touch(zone, [&] { return active("FailPanel"); });
  EXPECT_EQ(c.chances(zone), 0);
}

// Vehicles 5 and 6 both use JeepLevel but return to differently named points, so both are needed
// beside the CarStunt course.
INSTANTIATE_TEST_SUITE_P(Levels, FailZone,
                         ::testing::Values(ZoneCase{7, "StartPoint", carstunt_chances},
                                           ZoneCase{5, "StartPoint", jeeplevel_chances},
                                           ZoneCase{6, "JeepStart", jeeplevel_chances}),
                         [](const auto& info) { return "vehicle" + std::to_string(info.param.vehicle); });

TEST_F(Stunts, EachZoneHasItsOwnRetriesAndItsOwnStartPoint) {
  open();
  drive(7);
  // The course sends both pits back to the run-up; here the second one gets a point of its own.
  engine::Object& second = world.create_object("SecondJumpPoint", &level());
  second.set_position({110, 1, 0});
  second.set_euler_angles({0, 90, 0});
  // Position's first entry is where the zone sends the vehicle. It must be replaced before the
  // first touch of this pit.
  nth("Fail", 1).get_component<CarStunt>()->Position.at(0) = engine::Ref<engine::Object>(second);
  const struct {
    int zone;
    const char* start;
  } touches[] = {{0, "StartPoint"}, {1, "SecondJumpPoint"}, {0, "StartPoint"}, {1, "SecondJumpPoint"}};
  // The touches alternate, so a counter shared by both zones would run out after two and the third
  // would raise the fail panel. Separate counters each go 2, 1, 0.
  for (const auto& t : touches) {
    engine::Object& zone = nth("Fail", t.zone);
    int before = carstunt_chances(zone);
    touch(zone, [&] { return carstunt_chances(zone) == before - 1; });
    expect_at(vehicle(), in_level(t.start));
    leave();
  }
  world.run_seconds(2.1);
  EXPECT_FALSE(active("FailPanel"));
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
}

TEST_F(Stunts, ASecondTouchWithinTheHoldSchedulesItsOwnDragReset) {
  open();
  drive(7);
  engine::Object& zone = nth("Fail", 0);
  touch(zone, [&] { return carstunt_chances(zone) == 1; });
  leave();
  world.run_seconds(1);
  touch(zone, [&] { return carstunt_chances(zone) == 0; });
  EXPECT_FLOAT_EQ(body().drag(), 5);
  // The second touch came about a second after the first, so the first timer ends here although
  // the second hold is only half over.
  world.run_seconds(1.05);  // 2 s after the first touch: its reset comes regardless
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  // Any value other than 0.01 serves as a marker: without it the second timer's reset would change
  // nothing and could not be seen.
  body().set_drag(3);
  world.run_seconds(1.05);  // 2 s after the second
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
}

TEST_F(Stunts, ContactsOfAnythingButThePlayerAreIgnored) {
  open();
  drive(7);
  engine::Object& zone = nth("Fail", 0);
  engine::Object& finish = level();
  // The level root is the finish and the zone is a pit, so both reactions are tried. The stray has
  // a body and a collider, leaving only its identity to rule it out.
  for (engine::Object* target : {&zone, &finish}) {
    engine::Object& stray = world.create_object("Stray");
    stray.set_position(target->get_component<engine::BoxCollider>()->world_center());
    stray.add_component<engine::Rigidbody>();
    stray.add_component<engine::BoxCollider>();
    world.run_frames(3);
    world.destroy(&stray);
  }
  EXPECT_EQ(carstunt_chances(zone), 2);
  EXPECT_TRUE(finish.get_component<engine::BoxCollider>()->enabled());
  EXPECT_EQ(finish.get_component<CarStunt>()->running_routines(), 0);
}

// ---- placement ---------------------------------------------------------------------------------

TEST_F(Stunts, TheCarStuntCoursePutsTheCarAtItsRunUpAndTheOthersLeaveItWhereItWasSpawned) {
  open();
  const struct {
    int vehicle;
    const char* start;  // nullptr: the drivable template's own pose
  } cases[] = {{7, "StartPoint"}, {5, nullptr}, {6, nullptr}};
  for (const auto& c : cases) {
    // Setting the index and calling offchangecamera spawns the level and the vehicle directly,
    // without walking up and waiting as drive does.
    gc().index = c.vehicle;
    gc().offchangecamera();
    glm::vec3 want = c.start ? in_level(c.start).position() : glm::vec3(-3, 0, -75);
    EXPECT_FLOAT_EQ(vehicle().position().x, want.x) << c.vehicle;
    EXPECT_FLOAT_EQ(vehicle().position().z, want.z) << c.vehicle;
    world.destroy(gc().InstantiatedLevel);
    // The level is destroyed and a frame run before the next round, so that the next lookup meets
    // only the new level.
    world.step_frame();
  }
}

TEST_F(Stunts, AnyCopyWithChangePositionPlacesTheVehicleWhenEnabledAndReactsToNothingElse) {
  open();
  drive(0);
  engine::Object& point = world.create_object("SomePoint");
  point.set_position({40, 1, -100});
  point.set_euler_angles({0, 45, 0});
  engine::Object& sign = world.create_object("Sign");
  // Placement happens when the object is enabled, so it stays inactive until ChangePosition and
  // Position are filled in.
  sign.set_active(false);
  auto& box = sign.add_component<engine::BoxCollider>();
  box.set_size({6, 4, 6});
  box.set_trigger(true);
  auto& script = sign.add_component<CarStunt>();
  script.ChangePosition = true;
  script.Position.emplace_back(point);
  sign.set_active(true);
  // No frame has run since activation, so the placement must happen within set_active itself.
  expect_at(vehicle(), point);
  // Moves the trigger onto the car to show that contact costs no retry, starts no routine and
  // opens no panel on this object.
  sign.set_position(point.position());
  world.run_frames(3);  // the car sits in its trigger
  EXPECT_EQ(script.Chances, 2);
  EXPECT_TRUE(box.enabled());
  EXPECT_EQ(script.running_routines(), 0);
  EXPECT_FALSE(active("FailPanel"));
  EXPECT_FALSE(active("ShowPopUpNextMission"));
}

// ---- the finishes ------------------------------------------------------------------------------

struct NameCase {
  const char* object_name;
  bool car_stunt;  // which script sits on it
  bool finishes;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << (c.car_stunt ? "CarStunt" : "JeepLevel") << " on \"" << c.object_name << "\"";
}

class FinishName : public Stunts, public ::testing::WithParamInterface<NameCase> {};

// The box and the vehicle's position are the same in each case; only the script and the object's
// name vary. A finish shows as a disabled collider. "MegaStuntlvl(Clone)" finishes under JeepLevel
// but not under CarStunt, and neither script accepts its name without "(Clone)".
TEST_P(FinishName, OnlyTheScriptsOwnLevelRootIsAFinish) {
  const NameCase& c = GetParam();
  open();
  drive(0);
  engine::Object& o = world.create_object(c.object_name);
  o.set_position({40, 1, -100});
  auto& box = o.add_component<engine::BoxCollider>();
  box.set_size({6, 4, 6});
  box.set_trigger(true);
  if (c.car_stunt) o.add_component<CarStunt>();
  else o.add_component<JeepLevel>();
  vehicle().set_position(o.position());
  world.run_frames(3);
  EXPECT_EQ(!box.enabled(), c.finishes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FinishName,
    ::testing::Values(NameCase{"CarStuntlevel1(Clone)", true, true}, NameCase{"MegaStuntlvl(Clone)", true, false},
                      NameCase{"CarStuntlevel1", true, false}, NameCase{"MegaStuntlvl(Clone)", false, true},
                      NameCase{"CarStuntlevel1(Clone)", false, false}, NameCase{"JeepLevel(Clone)", false, false},
                      NameCase{"MegaStuntlvl", false, false}),
    [](const auto& info) {
      std::string n = std::string(info.param.car_stunt ? "CarStunt_on_" : "JeepLevel_on_") + info.param.object_name;
      // Test names may hold only letters, digits and underscores, so "(Clone)" becomes "_Clone_".
      // The script prefix keeps the same object name distinct under both scripts.
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(Stunts, TheStuntCarFinishRollsOutUnderAParachuteThenStoresTheMissionAndReloads) {
  open({{"SetPref", 1}, {"Mode_Select", 0}});
  drive(7);
  engine::Object& finish = level();
  ASSERT_EQ(finish.name(), "CarStuntlevel1(Clone)");
  auto& box = *finish.get_component<engine::BoxCollider>();
  // The collider goes off in the frame of the finish, so that frame is the zero point for the
  // delays below: 3 seconds to the parachute, 10 to the reload.
  touch(finish, [&] { return !box.enabled(); });
  const double finished = world.time().now;
  // Runs up to a moment counted from the finish rather than for a fixed span, so the frames spent
  // in between do not shift the later checks.
  auto until = [&](double since) { world.run_seconds(finished + since - world.time().now); };
  // Touching it again starts nothing more.
  leave();
  vehicle().set_position(box.world_center());
  world.run_frames(3);
  // One routine means the disabled collider kept the second contact from starting another rollout
  // and another reload.
  EXPECT_EQ(finish.get_component<CarStunt>()->running_routines(), 1);

  engine::CarController& car = *engine::vehicle_manager().active_player_vehicle();
  until(2.9);
  EXPECT_TRUE(car.enabled());
  EXPECT_TRUE(active("Motr_camera"));
  EXPECT_TRUE(active("motr_canvas"));
  EXPECT_FALSE(gc().InstantiatedParachute.alive());
  until(3.1);
  EXPECT_FALSE(car.enabled());
  EXPECT_FALSE(active("Motr_camera"));
  EXPECT_FALSE(active("motr_canvas"));
  ASSERT_TRUE(gc().InstantiatedParachute.alive());
  EXPECT_EQ(test_support::test_log().count("IndexValue+7"), 0);

  // Holds a reference to the present controller; once the reload destroys it, the reference goes
  // dead while manager refers to a new one.
  auto controller = GameControl::manager.get();
  until(9.9);
  EXPECT_EQ(test_support::test_log().count("IndexValue+7"), 0);
  EXPECT_TRUE(controller.alive());
  until(10.1);
  EXPECT_EQ(test_support::test_log().count("IndexValue+7"), 1);
  EXPECT_EQ(world.prefs().get_int("Car7"), 1);
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels1"), 1);
  EXPECT_EQ(world.prefs().get_int("SelectedLevelIndex"), 1);
  EXPECT_FALSE(controller.alive());  // the city was reloaded
  EXPECT_TRUE(GameControl::manager.get().alive());
}

TEST_F(Stunts, TheMegaStuntFinishShowsThePopupAtOnceAndReloadsTenSecondsLater) {
  // Mode_Select picks the progress key: with 1 it is UnlockedLevels, with 0 the stunt car's finish
  // writes UnlockedLevels1.
  open({{"SetPref", 1}, {"Mode_Select", 1}});
  drive(5);
  engine::Object& finish = level();
  ASSERT_EQ(finish.name(), "MegaStuntlvl(Clone)");
  auto& box = *finish.get_component<engine::BoxCollider>();
  touch(finish, [&] { return !box.enabled(); });
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_EQ(test_support::test_log().count("IndexValue+5"), 1);
  EXPECT_EQ(world.prefs().get_int("Car5"), 1);
  auto controller = GameControl::manager.get();
  world.run_seconds(9.9);
  EXPECT_TRUE(controller.alive());
  // The vehicle's unlock is stored at the touch, but level progress waits for the reload at ten
  // seconds.
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels"), 0);
  world.run_seconds(0.2);
  EXPECT_FALSE(controller.alive());
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels"), 1);
  EXPECT_EQ(world.prefs().get_int("SelectedLevelIndex"), 1);
  EXPECT_EQ(test_support::test_log().count("IndexValue+5"), 1);
}

TEST_F(Stunts, TheMegaStuntNextcallFreesTheDragAndAsksForTheReload) {
  open();
  drive(5);
  body().set_drag(5);
  level().get_component<JeepLevel>()->Nextcall();
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  // The reload is only requested here. No frame has run, so the vehicle and its body still exist
  // for these checks.
  EXPECT_TRUE(world.scene_change_pending());
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels1"), 1);
}

TEST_F(Stunts, TakingThePopupsButtonBeforeTheTenSecondsEndsTheMissionWithoutAReload) {
  open();
  drive(5);
  engine::Object& finish = level();
  auto& box = *finish.get_component<engine::BoxCollider>();
  touch(finish, [&] { return !box.enabled(); });
  world.run_seconds(5);
  press("GameControl.Next");
  auto controller = GameControl::manager.get();
  // Five seconds before the press and six after pass the ten-second mark. The waiting routine sat
  // on the level, which the press removed, so neither the reload nor the progress it stores takes
  // place.
  world.run_seconds(6);
  EXPECT_TRUE(controller.alive());
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels1"), 0);
  EXPECT_FALSE(world.find("MegaStuntlvl(Clone)").alive());
}

}  // namespace
