/*
 * Plays passenger stops, level starts and the city's two passenger levels in the real city and
 * checks what the player would find. Most tests build a small level and car of their own, move the
 * car into a stop's trigger, and then check the state at times counted from the moment the stop
 * reacted. Those checks sit just before and just after each step, so they pin both the order and
 * the timing of the sequence. The later tests use the city's own taxi, levels, minimap and
 * objective bar to confirm that the content is wired the way the sequences expect.
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/minimap.h"
#include "engine/packages/spline_walker.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/missions/Businesmanlvl.h"
#include "game/missions/CarComponents.h"
#include "game/missions/HeliCar.h"
#include "game/missions/PickPassenger.h"
#include "tests/game/city_fixture.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::Ref;
using test_support::City;

namespace {

/// Runs a callback when its object is shown, to see what had happened by then.
class OnShown : public engine::Behaviour<OnShown> {
 public:
  // May be left empty, in which case showing the object does nothing.
  std::function<void()> then;
  void on_enable() override {
    if (then) then();
  }
};

// Has the five switches that the sequences set, and a single state. The tests read the switches,
// so no real animation is needed.
engine::AnimatorControllerRef passenger_controller() {
  auto c = std::make_shared<engine::AnimatorController>("TestPassenger");
  for (const char* b : {"walk", "open", "sit", "getout", "idle"}) c->add_bool(b);
  c->add_state("Stand", 1, true);
  return c;
}

// Both ends are local to the path object, and the path is a child of `parent`, so a path on the
// car moves and turns with it. A is created before B, which makes from the first child.
Object& path(engine::World& w, const char* name, Object& parent, glm::vec3 from, glm::vec3 to) {
  Object& p = w.create_object(name, &parent);
  p.add_component<engine::PathContainer>();
  w.create_object("A", &p).set_local_position(from);
  w.create_object("B", &p).set_local_position(to);
  return p;
}

// The real city (for its controller, bars, chase camera and minimap) with a level of our own
// and a small car of our own that carries the two passenger paths.
struct Stops : City {
  // Both objects belong to the world. A test in which the city reloads must not use them
  // afterwards.
  Object* level = nullptr;
  Object* car = nullptr;
  double t0 = 0;  // when the last stop reacted

  void SetUp() override {
    open();
    level = &world.create_object("Level");
    world.create_object("NextItem", level).add_component<engine::MinimapItem>();  // child 0, marked after a drop
    // Replaces whatever level the city had, so that the stop's completion marks children of this
    // one.
    gc().InstantiatedLevel = Ref<Object>(*level);

    car = &world.create_object("Car");
    car->set_tag("Player");
    // Far along z from the default stop at z = -20, so nothing is triggered before a test calls
    // enter.
    car->set_position({-3, 1.2f, -140});
    car->add_component<engine::BoxCollider>().set_size({2, 1.5f, 4.4f});
    car->add_component<engine::Rigidbody>().set_mass(1200);
    auto& controller = car->add_component<engine::CarController>();
    // The creation order matters: the tests find the way in as child 0 of the car and the way out
    // as child 1.
    Object& in = path(world, "In", *car, {-8, -1, 1}, {-1.3f, -1, 0});    // child 0
    Object& out = path(world, "Out", *car, {-1.3f, -1, 0}, {-8, -1, -1});  // child 1
    auto& parts = car->add_component<CarComponents>();
    parts.getInPath = in.get_component<engine::PathContainer>();
    parts.getOutPath = out.get_component<engine::PathContainer>();
    // The stop acts on the active player vehicle and its camera, so the car has to be known to the
    // manager before a test enters a stop.
    engine::vehicle_manager().register_player_vehicle(controller);
    gc().Motr_camera->set_active(true);  // its chase camera wakes and becomes the active one
    world.run_frames(2);
  }

  engine::Rigidbody& body() { return *car->get_component<engine::Rigidbody>(); }
  engine::ChaseCamera& view() { return *engine::vehicle_manager().active_player_camera(); }
  engine::Animator& anim(PickPassenger& s) { return *s.Anim; }
  engine::SplineWalker& walker(PickPassenger& s) { return *s.Passenger->get_component<engine::SplineWalker>(); }

  /// A stop with everything its sequences use: marker on child 0, hold pose on child 1, a door
  /// sound, a passenger, a drop point and an object offered afterwards (hidden).
  PickPassenger& stop(const std::string& name, const std::string& tag, bool pick, glm::vec3 at = {-3, 1.5f, -20}) {
    Object& s = world.create_object(name, level);
    s.set_tag(tag);
    s.set_position(at);
    auto& box = s.add_component<engine::BoxCollider>();
    box.set_size({8, 4, 8});
    box.set_trigger(true);
    s.add_component<engine::AudioSource>().set_clip(engine::make_clip("door", 0.5f));
    // The marker has to be created before the hold pose: the sequences hide the stop's child 0,
    // and the tests look for the marker there.
    Object& sign = world.create_object("Marker", &s);
    Object& hold = world.create_object("Hold", &s);
    // Shifted and turned by 30 degrees from the stop, so a car that is merely inside the trigger
    // cannot pass for one placed at the hold pose.
    hold.set_position(at + glm::vec3(-1, -0.3f, 0.5f));
    hold.set_euler_angles({0, 30, 0});
    Object& offer = world.create_object(name + "Offer", level);
    offer.set_active(false);
    Object& rider = world.create_object(name + "Rider", level);
    rider.set_position(at + glm::vec3(-8, -1.5f, 1));
    rider.add_component<engine::Animator>().set_controller(passenger_controller());
    auto& w = rider.add_component<engine::SplineWalker>();
    w.auto_start = true;
    // With auto_start on, the walker would set off as soon as it runs. Keeping it disabled leaves
    // the start of the walk to the stop.
    w.set_enabled(false);
    Object& drop_point = world.create_object(name + "DropPoint", level);
    drop_point.set_active(false);

    auto& p = s.add_component<PickPassenger>();
    // The order is fixed: entry 0 is where the vehicle is held, entry 1 is what a drop-off offers
    // when it is done.
    p.Position = {Ref<Object>(hold), Ref<Object>(offer)};
    p.Marker = Ref<Object>(sign);
    p.Passenger = Ref<Object>(rider);
    p.Anim = rider.get_component<engine::Animator>();
    p.DropPoint = Ref<Object>(drop_point);
    p.pick = pick;
    p.Objective = "Fare paid.";
    return p;
  }

  /// Moves `who` into the stop's trigger and runs until the stop has seen it (or the city was
  /// reloaded under it).
  void enter(PickPassenger& s, Object& who) {
    // A NextPick stop reloads the city and is destroyed with it. The Ref tells when that has
    // happened, whereas `s` must not be touched then.
    Ref<PickPassenger> stop(s);
    // Cleared so that the loop waits for this entry and is not satisfied by an earlier one.
    s.obj = {};
    who.set_position(s.object().position());
    for (int i = 0; i < 5 && stop.alive() && stop->obj.empty(); ++i) world.step_frame();
    if (stop.alive()) {
      // This ASSERT leaves only the helper; the test that called it carries on, with the failure
      // recorded.
      ASSERT_FALSE(stop->obj.empty()) << "the stop never saw it";
    }
    // Read in the frame in which the stop was seen to react, so the times given to at() are not
    // shifted by the frames spent waiting.
    t0 = world.time().now;
  }
  void enter(PickPassenger& s) { enter(s, *car); }
  /// Runs until `seconds` after the stop reacted.
  void at(double seconds) { world.run_seconds(t0 + seconds - world.time().now); }
};

TEST_F(Stops, APickUpHoldsTheVehicleForFivePointOneSecondsThenTheStopIsSpent) {
  PickPassenger& s = stop("Stop", "Finish", true);
  Object& hold = *s.Position[0];
  enter(s);
  EXPECT_FALSE(s.object().child(0).active_self()) << "the marker goes";
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_LT(glm::distance(car->position(), hold.position()), 1e-4f);
  // A rotation and its negated quaternion are the same turn, so the absolute value of the dot
  // product is compared with 1.
  EXPECT_GT(glm::abs(glm::dot(car->rotation(), hold.rotation())), 1 - 1e-5f);
  EXPECT_EQ(walker(s).path(), car->child(0).get_component<engine::PathContainer>()) << "the way in";
  EXPECT_TRUE(walker(s).enabled());
  EXPECT_TRUE(s.DropPoint->active_self());
  // The flag is cleared as soon as the pick-up starts, and the trigger is switched off with it, so
  // the stop cannot run again as a drop-off.
  EXPECT_FALSE(s.pick);
  EXPECT_FALSE(s.get_component<engine::BoxCollider>()->enabled());
  EXPECT_TRUE(anim(s).get_bool("walk"));

  // Checked at 1.9 s and 2.1 s, which brackets the step at 2 s that opens the door and moves the
  // camera to the top view.
  at(1.9);
  EXPECT_EQ(view().mode(), engine::ChaseMode::tps);
  EXPECT_FALSE(anim(s).get_bool("open"));
  at(2.1);
  EXPECT_EQ(view().mode(), engine::ChaseMode::top);
  EXPECT_TRUE(anim(s).get_bool("open"));
  EXPECT_TRUE(s.get_component<engine::AudioSource>()->is_playing());
  // Between the passenger sitting down at about 5 s and the release at 5.1 s: the camera is back
  // behind the car, but the car is still held and the passenger still visible.
  at(5.05);
  EXPECT_TRUE(anim(s).get_bool("sit"));
  EXPECT_EQ(view().mode(), engine::ChaseMode::tps);
  EXPECT_FALSE(view().orbit);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_TRUE(s.Passenger->active_self());
  // Past 5.1 s everything borrowed for the sequence has been given back: physics, orbiting and the
  // hold pose, with no routine left running.
  at(5.2);
  EXPECT_FALSE(hold.active_self());
  EXPECT_FALSE(s.Passenger->active_self());
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_TRUE(view().orbit);
  EXPECT_EQ(s.running_routines(), 0);
  EXPECT_FALSE(s.Position[1]->active_self()) << "a pick-up offers nothing";
  EXPECT_FALSE(active("ShowPopUpNextMission"));

  // Driving through again does nothing: the stop's trigger is off.
  car->set_position({-3, 1.2f, -140});
  // The car spends a few frames outside first, so that coming back would count as a new entry.
  world.run_frames(3);
  car->set_position(s.object().position());
  world.run_frames(3);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_EQ(s.running_routines(), 0);
}

TEST_F(Stops, ADropOffRunsAtTheFirstEntryEvenWithNobodyPickedUpAndCompletesAfterFivePointFiveSeconds) {
  PickPassenger& s = stop("Stop", "Finish", false);
  Object& rider = *s.Passenger;
  rider.set_active(false);  // as a pick-up leaves it
  enter(s);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_EQ(view().mode(), engine::ChaseMode::top);
  EXPECT_TRUE(rider.active_self());
  EXPECT_TRUE(anim(s).get_bool("getout"));
  EXPECT_FALSE(s.DropPoint->active_self()) << "only a pick-up shows the drop point";

  // Just past the first second, when the view returns from the top and the passenger starts to
  // walk out along the car's second path.
  at(1.1);
  EXPECT_TRUE(anim(s).get_bool("walk"));
  EXPECT_EQ(view().mode(), engine::ChaseMode::tps);
  EXPECT_EQ(walker(s).path(), car->child(1).get_component<engine::PathContainer>()) << "the way out";
  EXPECT_TRUE(walker(s).moving());

  // At 5.4 s nothing of the completion may show yet. The check at 5.6 s finds all of it, so the
  // whole group of effects falls around 5.5 s.
  at(5.4);
  EXPECT_TRUE(body().is_kinematic());
  EXPECT_FALSE(active("ShowPopUpNextMission"));
  EXPECT_EQ(world.prefs().get_int("Car0"), 0);
  at(5.6);
  EXPECT_FALSE(body().is_kinematic());
  EXPECT_FALSE(anim(s).get_bool("walk"));
  EXPECT_TRUE(anim(s).get_bool("idle"));
  EXPECT_TRUE(view().orbit);
  EXPECT_TRUE(active("TypingDlgBar2"));
  EXPECT_EQ(TypingText::ins->object().name(), "TypingDlgBar2");
  EXPECT_EQ(TypingText::ins->textMessage, "Fare paid.");
  auto marked = gc().Map->get_component<engine::Minimap>()->highlighted_items();
  // Guards the index on the next line. Exactly one entry also means that marks on other items are
  // gone.
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(&marked[0]->object(), &level->child(0));
  EXPECT_TRUE(active("Map"));
  EXPECT_FALSE(s.Position[0]->active_self());
  EXPECT_EQ(world.prefs().get_int("Car0"), 1);
  EXPECT_TRUE(active("ShowPopUpNextMission"));
  EXPECT_TRUE(s.Position[1]->active_self());
  EXPECT_TRUE(rider.active_self()) << "the passenger stays where the walk ended";
  EXPECT_EQ(s.running_routines(), 0);
}

// The two later flags hold what must already be true at the instant the offered object appears,
// not at the end of the sequence.
struct OfferCase {
  bool businessman;
  bool typed_when_shown;
  bool completed_when_shown;
};

class Offer : public Stops, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(Offer, WhatTheDropOffOffersNextShowsBeforeTheObjectiveOnlyInTheBusinessmanLevel) {
  PickPassenger& s = stop("Stop", "Finish", false);
  s.Businesman = GetParam().businessman;
  // Counted, because an object offered twice would overwrite both samples and hide the first one.
  int shown = 0;
  bool typed = false, completed = false;
  // The offered object is still hidden, so the callback is in place before on_enable can run. It
  // takes its samples inside the sequence, where checks made after at() would come too late to see
  // the order.
  s.Position[1]->add_component<OnShown>().then = [&] {
    ++shown;
    typed = TypingText::ins->textMessage == "Fare paid.";
    completed = active("ShowPopUpNextMission");
  };
  enter(s);
  at(5.6);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(typed, GetParam().typed_when_shown);
  EXPECT_EQ(completed, GetParam().completed_when_shown);
  EXPECT_TRUE(s.Position[1]->active_self());
}

// In the businessman level the offer appears before the objective is typed and before the mission
// completes; in the others it appears after both.
INSTANTIATE_TEST_SUITE_P(Levels, Offer,
                         ::testing::Values(OfferCase{true, false, false}, OfferCase{false, true, true}),
                         [](const auto& info) { return info.param.businessman ? "businessman" : "others"; });

struct ReactionCase {
  const char* label;
  const char* tag;
  const char* name;
  bool by_player;
  bool runs_sequence;
  bool reloads;
};

class Reaction : public Stops, public ::testing::WithParamInterface<ReactionCase> {};

TEST_P(Reaction, ByTagNameAndWhoEnters) {
  const ReactionCase& c = GetParam();
  PickPassenger& s = stop(c.name, c.tag, true);
  Object& cart = world.create_object("Cart");  // anything that isn't the driven vehicle
  cart.set_position({30, 1.5f, -140});
  cart.add_component<engine::BoxCollider>();
  // Without gravity the cart keeps the position it is given until enter moves it.
  cart.add_component<engine::Rigidbody>().set_use_gravity(false);
  world.run_frames(1);
  Object& who = c.by_player ? *car : cart;
  // Dies together with the city, so it shows a reload without touching any destroyed object.
  Ref<GameControl> city = GameControl::manager.get();
  enter(s, who);
  world.run_frames(1);
  // The two preferences are written only on the way to a reload; every other reaction leaves them
  // at 0.
  EXPECT_EQ(world.prefs().get_int("UnlockedLevels1"), c.reloads ? 1 : 0);
  EXPECT_EQ(world.prefs().get_int("SelectedLevelIndex"), c.reloads ? 1 : 0);
  EXPECT_EQ(!city.alive(), c.reloads) << "the reload takes the whole city, the stop with it";
  // After a reload the stop and the car are gone, so the checks below would read destroyed
  // objects.
  if (c.reloads) return;
  EXPECT_EQ(s.obj.try_get(), &who) << "always remembers who entered";
  EXPECT_EQ(!s.get_component<engine::BoxCollider>()->enabled(), c.runs_sequence);
  EXPECT_EQ(body().is_kinematic(), c.runs_sequence);
  EXPECT_EQ(s.object().child(0).active_self(), !c.runs_sequence);
  EXPECT_EQ(s.pick, !c.runs_sequence);
}

// The tag decides before the name: a stop tagged Finish runs its sequence even when it is called
// NextPick. The name counts only without that tag, and then only for the player's vehicle.
INSTANTIATE_TEST_SUITE_P(
    Cases, Reaction,
    ::testing::Values(ReactionCase{"NotThePlayer", "Finish", "Stop", false, false, false},
                      ReactionCase{"NotThePlayerAtNextPick", "Untagged", "NextPick", false, false, false},
                      ReactionCase{"FinishNamedNextPickIsAStop", "Finish", "NextPick", true, true, false},
                      ReactionCase{"NextPickReloads", "Untagged", "NextPick", true, false, true},
                      ReactionCase{"NeitherDoesNothing", "Untagged", "Stop", true, false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(Stops, APassengerWithoutAWalkerStopsThePickUpAfterTheVehicleIsHeldAndLeavesTheStopArmed) {
  PickPassenger& s = stop("Stop", "Finish", true);
  // The stop keeps its passenger but loses the component that it needs for the walk in. The
  // following frame lets the removal take effect before the car enters.
  world.destroy_component(s.Passenger->get_component<engine::SplineWalker>());
  world.step_frame();
  enter(s);
  test_support::expect_error("PickPassenger.on_trigger_enter stopped");
  EXPECT_TRUE(body().is_kinematic());  // the steps before stay done
  EXPECT_FALSE(s.object().child(0).active_self());
  // The flag, the routines and the trigger are dealt with after the walker step, so stopping there
  // leaves all three as they were and the stop can still react.
  EXPECT_TRUE(s.pick);
  EXPECT_EQ(s.running_routines(), 0);
  EXPECT_TRUE(s.get_component<engine::BoxCollider>()->enabled());
}

// ---- level start ----------------------------------------------------------------------------------

struct StartCase {
  bool heli;
  bool place;
};

class LevelStart : public Stops, public ::testing::WithParamInterface<StartCase> {};

TEST_P(LevelStart, PlacesTheVehicleOnlyWhenAskedAndTypesTheObjective) {
  Object& start = world.create_object("Start");
  // Position and heading both differ from the car's, so neither comparison can pass by chance.
  start.set_position({40, 1.2f, 3});
  start.set_euler_angles({0, 90, 0});
  const glm::vec3 spawned = car->position();
  Object& root = world.create_object("LevelRoot");
  root.set_active(false);  // the fields are set before it starts, as a template's are
  // Generic because the two scripts have no common type here, only the same field names.
  auto set_up = [&](auto& script) {
    script.Position = {Ref<Object>(start)};
    script.ChangePosition = GetParam().place;
    script.objective = "Drive.";
  };
  if (GetParam().heli) set_up(root.add_component<HeliCar>());
  else set_up(root.add_component<Businesmanlvl>());
  // Showing the root starts the script at once. No frame runs before the checks, so physics cannot
  // move the car and the poses can be compared exactly.
  root.set_active(true);

  if (GetParam().place) {
    EXPECT_EQ(car->position(), start.position());
    EXPECT_EQ(car->rotation(), start.rotation());
  } else {
    EXPECT_EQ(car->position(), spawned);
  }
  EXPECT_TRUE(active("TypingDlgBar2"));
  EXPECT_EQ(TypingText::ins->object().name(), "TypingDlgBar2");
  EXPECT_EQ(TypingText::ins->textMessage, "Drive.");
}

INSTANTIATE_TEST_SUITE_P(Scripts, LevelStart,
                         ::testing::Values(StartCase{false, true}, StartCase{false, false}, StartCase{true, true},
                                           StartCase{true, false}),
                         [](const auto& info) {
                           return std::string(info.param.heli ? "HeliCar" : "Businesmanlvl") +
                                  (info.param.place ? "Places" : "Stays");
                         });

// ---- the levels' content ----------------------------------------------------------------------------

bool on_a_street(glm::vec3 p) {
  // Three strips, each 14 wide with the edges included: along x = 0, z = 0 and z = 100. The point
  // (7, 50) is on a street, (8, 50) is not.
  return std::abs(p.x) <= 7 || std::abs(p.z) <= 7 || std::abs(p.z - 100) <= 7;
}

struct LevelContent {
  int vehicle;
  const char* instance;
  const char* start;
};

class Content : public City, public ::testing::WithParamInterface<LevelContent> {};

TEST_P(Content, TheLevelStartsAtItsPoseWithItsStopsWiredAndOnTheStreets) {
  const LevelContent& c = GetParam();
  open();
  world.prefs().set_int("Car" + std::to_string(c.vehicle), 1);
  approach(c.vehicle);
  press("GameControl.GetInVehicle");
  // Getting in and loading the level take about three seconds; before that InstantiatedLevel is
  // not yet the one to check.
  world.run_seconds(3.1);
  Object& level = *gc().InstantiatedLevel;
  ASSERT_EQ(level.name(), c.instance);
  Object& vehicle = engine::vehicle_manager().active_player_vehicle()->object();
  Object& start = *level.find_child(c.start);
  // Height is left out of the distance, since the vehicle may settle on its wheels after it is
  // placed.
  EXPECT_LT(glm::distance(glm::vec2(vehicle.position().x, vehicle.position().z),
                          glm::vec2(start.position().x, start.position().z)), 0.5f);
  EXPECT_EQ(TypingText::ins->object().name(), "TypingDlgBar2");
  auto* businessman = level.get_component<Businesmanlvl>().try_get();
  auto* heli = level.get_component<HeliCar>().try_get();
  // At least one script must be there, because the next line reads the objective from whichever
  // was found.
  ASSERT_TRUE(businessman || heli);
  EXPECT_EQ(TypingText::ins->textMessage, businessman ? businessman->objective : heli->objective);
  EXPECT_EQ(gc().Map->get_component<engine::Minimap>()->highlighted_items().size(), 3u);
  EXPECT_FALSE(level.child(0).get_component<engine::MinimapItem>().empty()) << "marked after the drop-off";

  int pick_ups = 0, drops = 0;
  for (Object* o : level.children()) {
    PickPassenger* s = o->get_component<PickPassenger>().try_get();
    // The level also has children that are no stops, such as items and start poses.
    if (!s) continue;
    SCOPED_TRACE(o->name());
    EXPECT_TRUE(on_a_street(o->position()));
    EXPECT_EQ(o->layer(), 9) << "traffic must not reach the stops";
    if (o->name() == "NextPick") {
      // With the Finish tag, this object would run a pick-up when the player arrives instead of
      // reloading the city for the next fare. It is hidden until the drop-off offers it.
      EXPECT_NE(o->tag(), "Finish");
      EXPECT_FALSE(o->active_self());
      continue;
    }
    EXPECT_EQ(o->tag(), "Finish");
    // Both entries are read below, so a shorter list ends the test here.
    ASSERT_GE(s->Position.size(), 2u);
    EXPECT_TRUE(on_a_street(s->Position[0]->position()));
    EXPECT_EQ(s->Position[1]->name(), "NextPick");
    EXPECT_FALSE(s->Passenger->get_component<engine::SplineWalker>().empty());
    EXPECT_EQ(s->Anim, s->Passenger->get_component<engine::Animator>());
    EXPECT_TRUE(s->get_component<engine::BoxCollider>()->is_trigger());
    EXPECT_FALSE(s->get_component<engine::AudioSource>().empty());
    Object& marker = o->child(0);
    EXPECT_EQ(marker.tag(), s->pick ? "PickUp" : "Drop");
    EXPECT_FALSE(marker.get_component<engine::Renderer>().empty());
    EXPECT_FALSE(marker.get_component<engine::BoxCollider>().empty());
    if (s->pick) {
      ++pick_ups;
      EXPECT_TRUE(o->active_self());
      // The pick-up and its drop-off are tied together by this link and by sharing one passenger:
      // the one who gets in has to be the one who gets out.
      PickPassenger& drop = *s->DropPoint->get_component<PickPassenger>();
      EXPECT_FALSE(drop.pick);
      EXPECT_FALSE(drop.object().active_self()) << "shown by the pick-up";
      EXPECT_EQ(drop.Passenger, s->Passenger);
    } else {
      ++drops;
      EXPECT_FALSE(s->Objective.empty());
    }
  }
  // One of each, so the loop above cannot pass just because it found no stops.
  EXPECT_EQ(pick_ups, 1);
  EXPECT_EQ(drops, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, Content,
                         ::testing::Values(LevelContent{0, "Businesmanlvl(Clone)", "BusinessmanStart"},
                                           LevelContent{1, "Helicar_level1(Clone)", "HeliCarStart"}),
                         [](const auto& info) { return "vehicle" + std::to_string(info.param.vehicle); });

// The same sequence as with the test's own stop, but with the city's taxi, stop and passenger,
// which proves that the content fits the script.
TEST_F(City, TheTaxiPicksUpTheBusinessmanAtTheRealStop) {
  open();
  approach(0);
  press("GameControl.GetInVehicle");
  world.run_seconds(3.1);
  Object& taxi = engine::vehicle_manager().active_player_vehicle()->object();
  Object& stop = find("PickUpStop");
  taxi.set_position(stop.position());
  world.run_frames(2);
  EXPECT_TRUE(taxi.get_component<engine::Rigidbody>()->is_kinematic());
  EXPECT_TRUE(active("DropStop"));
  EXPECT_FALSE(stop.child(0).active_self());
  // Just over the 5.1 s for which a pick-up holds the vehicle.
  world.run_seconds(5.2);
  EXPECT_FALSE(active("Businessman"));
  EXPECT_FALSE(taxi.get_component<engine::Rigidbody>()->is_kinematic());
}

}  // namespace

namespace {

// What the player is told and shown follows the fare: once the businessman sits, the bar no
// longer asks to pick him up, the spent stop leaves the minimap and the drop-off is the target
// there; once he is delivered, the next fare is.
TEST_F(City, TheObjectiveAndTheMinimapFollowTheFareStageByStage) {
  open();
  approach(0);
  press("GameControl.GetInVehicle");
  world.run_seconds(3.1);
  auto& map = *gc().Map->get_component<engine::Minimap>();
  engine::Text& bar = *gc().TypingDlgBar2->find_child("Text")->get_component<engine::Text>();
  // Asked afresh on each use, since the target changes from stage to stage. "nothing" gives a
  // readable failure when the map has no target.
  auto target = [&]() -> std::string {
    auto t = map.current_target();
    return t.alive() ? t->object().name() : "nothing";
  };
  auto shown = [&](const char* name) {
    for (auto& item : map.shown_items())
      if (item->object().name() == name) return true;
    return false;
  };
  // The objective is typed out over time, so the bar is read only after it has had time to finish.
  world.run_seconds(4);
  EXPECT_NE(bar.text().find("Pick him up"), std::string::npos) << bar.text();
  EXPECT_EQ(target(), "PickUpStop");
  EXPECT_TRUE(shown("Businessman"));

  Object& taxi = engine::vehicle_manager().active_player_vehicle()->object();
  taxi.set_position(find("PickUpStop").position());
  world.run_seconds(5.2 + 4);  // the pick-up, then the typing
  EXPECT_EQ(bar.text().find("Pick him up"), std::string::npos) << bar.text();
  EXPECT_NE(bar.text().find("drop-off"), std::string::npos) << bar.text();
  EXPECT_FALSE(shown("PickUpStop")) << "the spent stop is still on the map";
  EXPECT_EQ(target(), "DropStop");

  taxi.set_position(find("DropStop").position());
  // Just past the 5.5 s of a drop-off, so its completion has already moved the target to the next
  // fare.
  world.run_seconds(5.6);
  EXPECT_FALSE(shown("DropStop"));
  EXPECT_FALSE(shown("Businessman")) << "the delivered passenger is still on the map";
  EXPECT_EQ(target(), "NextPick");
}

// The first visit's objective sends the player to the taxi "at the kerb just ahead": it stands
// on the character's side of the main street, a few steps away.
TEST_F(City, TheFirstObjectiveMatchesWhereTheTaxiStands) {
  // Overrides the fixture's default of 1, so the city opens as on a first visit.
  open({{"SetPref", 0}});
  EXPECT_NE(gc().Objective.find("kerb just ahead"), std::string::npos);
  const glm::vec3 me = gc().PlayerAnim->object().position();
  const glm::vec3 taxi = pool().PooledObjects.at(0)->position();
  // The main street runs along x = 0, so a positive product means the same side: 9 and 8 give 72,
  // while 9 and -8 give -72.
  EXPECT_GT(me.x * taxi.x, 0.0f) << "the taxi is across the main street";
  EXPECT_LT(glm::distance(me, taxi), 20.0f);
  EXPECT_GT(taxi.z, me.z) << "the taxi is behind the character";
}

}  // namespace
