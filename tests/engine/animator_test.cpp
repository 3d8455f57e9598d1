/*
 * Drives the Animator frame by frame and checks its states, normalised time, parameters, triggers
 * and events, often to the exact frame. A controller describes states and transitions, an Animator
 * plays it, and the test world supplies the time at 60 frames per second. Parameters set between
 * frames are acted on by transitions in the next frame, while play and set_normalized_time take
 * effect at once. Normalised time is the time in the state divided by its length, so the state
 * lengths chosen here explain the expected numbers.
 */
#include <gtest/gtest.h>

#include "engine/animator.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Animator;
using engine::AnimatorController;
using engine::Condition;
using test_support::Journal;
using test_support::TestWorld;

namespace {

// The character's controller as the walk-to-seat entry expects it: states follow "CarStatus".
std::shared_ptr<AnimatorController> seat_controller() {
  auto c = std::make_shared<AnimatorController>("Character");
  c->add_float("CarStatus").add_bool("DriveCar");
  c->add_state("Idle", 1.0f, /*loop=*/true);
  c->add_state("OpenDoor", 0.5f);
  c->add_state("InCar", 0.5f);
  // No transition leads here, so a test gets to this state with play(). It lasts 2 s, so one
  // second in it is a normalised time of 0.5.
  c->add_state("Drive Car", 2.0f, true);
  c->add_transition("Idle", "OpenDoor", {{"CarStatus", Condition::equals, 1}});
  c->add_transition("OpenDoor", "InCar", {{"CarStatus", Condition::equals, 2}});
  return c;
}

struct AnimatorFixture : ::testing::Test {
  // Members are built in this order and destroyed in reverse: the journal outlives the world whose
  // components write to it, and `character` and `anim` each need the member before them.
  Journal j;
  TestWorld t;
  engine::Object& character = t.world.create_object("Character");
  Animator& anim = [this]() -> Animator& {
    auto& a = character.add_component<Animator>();
    a.set_controller(seat_controller());
    return a;
  }();
};

TEST_F(AnimatorFixture, TimePassesOneAndATransitionRestartsAtZero) {
  EXPECT_EQ(anim.current_state_name(), "Idle");
  // "Idle" lasts 1 s, so 1.5 s is one and a half passes.
  t.world.run_seconds(1.5);
  // A looping state keeps counting passes: the game tests nt >= 1, so no wrap.
  EXPECT_NEAR(anim.normalized_time(), 1.5f, 1e-4);

  anim.set_float("CarStatus", 1);
  t.world.step_frame();
  EXPECT_EQ(anim.current_state_name(), "OpenDoor");
  // Exactly zero: the frame that makes the transition adds no time to the new state.
  EXPECT_EQ(anim.normalized_time(), 0.0f);

  // 0.75 s in a state of 0.5 s gives 1.5.
  t.world.run_seconds(0.75);  // a state that does not loop goes on counting too
  EXPECT_EQ(anim.current_state_name(), "OpenDoor");
  EXPECT_NEAR(anim.normalized_time(), 1.5f, 1e-4);

  anim.set_normalized_time(0);
  EXPECT_EQ(anim.normalized_time(), 0.0f);
  anim.set_float("CarStatus", 2);
  t.world.step_frame();
  EXPECT_EQ(anim.current_state_name(), "InCar");
  EXPECT_EQ(anim.normalized_time(), 0.0f);
}

// The walk-to-seat pattern: an update that waits for nt >= 1, then sets "CarStatus" to the next state
// and forces nt to 0. Each state must then last its full length, not a frame less or more.
TEST_F(AnimatorFixture, AnUpdateDrivenByNormalisedTimeSeesEachStateForItsLength) {
  // Each state the driver sees, with the frame in which its update first saw it.
  std::vector<std::pair<std::string, std::int64_t>> entered;
  anim.set_float("CarStatus", 1);
  auto& driver = character.add_component<test_support::Recorder>(j, "driver");
  driver.log_updates = false;
  driver.on_update = [&](test_support::Recorder&) {
    // Adds an entry only when the state differs from the last one noted, so staying in a state
    // keeps its first frame.
    if (entered.empty() || entered.back().first != anim.current_state_name())
      entered.emplace_back(anim.current_state_name(), engine::time().frame);
    // Each frame adds 1/30 to the normalised time. The update that first sees "OpenDoor" reads 0
    // and the one 30 frames later reads 1; it sets the parameter, the transition follows in that
    // same frame, and the next update sees "InCar", 31 frames after the first.
    if (anim.current_state_name() == "OpenDoor" && anim.normalized_time() >= 1) {
      anim.set_float("CarStatus", 2);
      anim.set_normalized_time(0);
    }
  };
  t.world.run_seconds(1.5);
  // The third entry is "Idle", at index 0: the driver's first update runs before the animator has
  // acted on "CarStatus". The size is asserted because the lines below index up to 2.
  ASSERT_EQ(entered.size(), 3u);
  EXPECT_EQ(entered[1].first, "OpenDoor");
  EXPECT_EQ(entered[2].first, "InCar");
  // 0.5 s at 60 frames per second: nt reaches 1 after 30 frames in the state, the switch follows.
  EXPECT_EQ(entered[2].second - entered[1].second, 31);
}

TEST_F(AnimatorFixture, HidingOrDisablingKeepsStateAndParameters) {
  anim.set_float("CarStatus", 1);
  anim.set_bool("DriveCar", true);
  t.world.run_seconds(0.25);
  ASSERT_EQ(anim.current_state_name(), "OpenDoor");
  // Kept as read rather than expected as 0.5: one of the 15 frames goes to the transition, leaving
  // 14/30.
  float nt = anim.normalized_time();

  character.set_active(false);
  // The second spent hidden must add nothing, so the time is compared exactly after the object is
  // shown again.
  t.world.run_seconds(1);
  character.set_active(true);
  EXPECT_EQ(anim.current_state_name(), "OpenDoor");
  EXPECT_EQ(anim.normalized_time(), nt);
  EXPECT_TRUE(anim.get_bool("DriveCar"));
  EXPECT_EQ(anim.get_float("CarStatus"), 1.0f);

  // The same rule with only the component switched off; the step after enabling it shows that time
  // resumes from where it stopped.
  anim.set_enabled(false);
  t.world.run_seconds(1);
  EXPECT_EQ(anim.normalized_time(), nt);
  anim.set_enabled(true);
  t.world.step_frame();
  EXPECT_GT(anim.normalized_time(), nt);
}

TEST_F(AnimatorFixture, RunsOnScaledTime) {
  t.world.time().scale = 0;
  t.world.run_seconds(1);
  EXPECT_EQ(anim.normalized_time(), 0.0f);
  t.world.time().scale = 0.5f;
  // run_seconds counts unscaled seconds, so one second at half scale adds 0.5.
  t.world.run_seconds(1);
  EXPECT_NEAR(anim.normalized_time(), 0.5f, 1e-4);
  anim.unscaled_time = true;
  // The scale is still 0.5, yet a full second is added to the 0.5 already reached.
  t.world.run_seconds(1);
  EXPECT_NEAR(anim.normalized_time(), 1.5f, 1e-4);
}

TEST_F(AnimatorFixture, PlayJumpsKeepsOrForcesTime) {
  anim.play("Drive Car");
  EXPECT_EQ(anim.current_state_name(), "Drive Car");
  EXPECT_EQ(anim.normalized_time(), 0.0f);
  t.world.run_seconds(1);
  anim.play("Drive Car");  // already there: time goes on
  EXPECT_NEAR(anim.normalized_time(), 0.5f, 1e-4);
  // An explicit time is applied even though the state is already playing, unlike the call above.
  anim.play("Drive Car", 0, 0.25f);
  EXPECT_EQ(anim.normalized_time(), 0.25f);

  // An unknown state is logged and leaves the current one playing.
  anim.play("Flying");
  EXPECT_EQ(anim.current_state_name(), "Drive Car");
  EXPECT_TRUE(test_support::test_log().contains("no state \"Flying\""));
  anim.set_bool("Missing", true);
  EXPECT_TRUE(test_support::test_log().contains("no parameter \"Missing\""));
  anim.set_bool("CarStatus", true);  // a float, not a bool
  EXPECT_EQ(anim.get_float("CarStatus"), 0.0f);
}

// Each case: the parameter a transition tests, the value given, the condition, whether it moves.
struct ConditionCase {
  const char* name;
  engine::ParameterType type;
  // One float serves every type: for a bool non-zero means true, an integer is cast from it, and
  // for a trigger non-zero means it is set.
  float value;
  Condition::Mode mode;
  // Compared by the float and integer modes; the is_true and is_false cases leave it at 0.
  float threshold;
  bool moves;
};

class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditions, MoveOnlyWhenTheConditionHolds) {
  const ConditionCase& k = GetParam();
  TestWorld t;
  auto c = std::make_shared<AnimatorController>();
  // The parameter is declared on the controller here and given its value on the animator further
  // down, once the controller is attached.
  switch (k.type) {
    case engine::ParameterType::boolean: c->add_bool("p"); break;
    case engine::ParameterType::floating: c->add_float("p"); break;
    case engine::ParameterType::integer: c->add_int("p"); break;
    case engine::ParameterType::trigger: c->add_trigger("p"); break;
  }
  // The first state added is the one the animator starts in, so a case that must not move expects
  // "A".
  c->add_state("A");
  c->add_state("B");
  c->add_transition("A", "B", {{"p", k.mode, k.threshold}});
  auto& a = t.world.create_object("O").add_component<Animator>();
  a.set_controller(c);
  switch (k.type) {
    case engine::ParameterType::boolean: a.set_bool("p", k.value != 0); break;
    case engine::ParameterType::floating: a.set_float("p", k.value); break;
    case engine::ParameterType::integer: a.set_integer("p", int(k.value)); break;
    case engine::ParameterType::trigger:
      // A trigger has no false value to set, so the unset case leaves it alone.
      if (k.value != 0) a.set_trigger("p");
      break;
  }
  t.world.step_frame();
  EXPECT_EQ(a.current_state_name(), k.moves ? "B" : "A");
}

// The cases at the limit matter most: 0.5 is not greater than 0.5, so "float_at" stays in "A", and
// 3 against 3 holds for equals but not for not_equals.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimatorConditions,
    ::testing::Values(ConditionCase{"bool_set", engine::ParameterType::boolean, 1, Condition::is_true, 0, true},
                      ConditionCase{"bool_clear", engine::ParameterType::boolean, 0, Condition::is_true, 0, false},
                      ConditionCase{"bool_false", engine::ParameterType::boolean, 0, Condition::is_false, 0, true},
                      ConditionCase{"float_above", engine::ParameterType::floating, 0.6f, Condition::greater, 0.5f, true},
                      ConditionCase{"float_at", engine::ParameterType::floating, 0.5f, Condition::greater, 0.5f, false},
                      ConditionCase{"float_below", engine::ParameterType::floating, 0.4f, Condition::less, 0.5f, true},
                      ConditionCase{"int_equal", engine::ParameterType::integer, 3, Condition::equals, 3, true},
                      ConditionCase{"int_other", engine::ParameterType::integer, 3, Condition::not_equals, 3, false},
                      ConditionCase{"trigger_set", engine::ParameterType::trigger, 1, Condition::is_true, 0, true},
                      ConditionCase{"trigger_unset", engine::ParameterType::trigger, 0, Condition::is_true, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimatorTriggers, UsedUpByTheTransitionAndAnyStateGoesFirst) {
  TestWorld t;
  auto c = std::make_shared<AnimatorController>();
  c->add_trigger("Open").add_bool("walk");
  c->add_state("Closed", 1, true);
  c->add_state("Opening", 1);
  c->add_state("Walk", 1, true);
  c->add_transition("Closed", "Walk", {{"walk", Condition::is_true}});
  c->add_any_state_transition("Opening", {{"Open", Condition::is_true}});
  // With no conditions, the exit time alone decides: the state is left once its single pass is
  // complete.
  c->add_transition("Opening", "Closed", {}).exit_time = 1.0f;
  auto& a = t.world.create_object("Door").add_component<Animator>();
  a.set_controller(c);

  // Both transitions out of "Closed" now hold in the same frame, so the result shows which is
  // tried first.
  a.set_bool("walk", true);
  a.set_trigger("Open");
  t.world.step_frame();
  EXPECT_EQ(a.current_state_name(), "Opening");  // any-state wins over the state's own transition
  t.world.run_seconds(0.5);
  EXPECT_EQ(a.current_state_name(), "Opening");  // the trigger was used up: no restart
  EXPECT_GT(a.normalized_time(), 0.4f);
  // Cleared before "Opening" ends; otherwise "Closed" could be left for "Walk" as soon as it is
  // entered.
  a.set_bool("walk", false);
  // Together with the half second before, this is 1.05 s, just past the state's length of 1 s.
  t.world.run_seconds(0.55);
  EXPECT_EQ(a.current_state_name(), "Closed");  // left on its exit time
}

// Receives animation events. The test must set `j` before an event fires, because SinInCar writes
// through it without a check.
class Seat : public engine::Behaviour<Seat> {
 public:
  Journal* j = nullptr;
  std::string name;
  void SinInCar() { j->push_back(name + ".SinInCar@" + std::to_string(engine::time().frame)); }
  void Hide() { object().set_active(false); }
  // Events name their operation by string, and these entries tie the names to the methods.
  static void register_operations(engine::Operations<Seat>& ops) {
    ops.add("SinInCar", &Seat::SinInCar);
    ops.add("Hide", &Seat::Hide);
  }
};

TEST(AnimatorEvents, CallTheOperationOnEveryComponentOncePerPass) {
  Journal j;
  TestWorld t;
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Loop", 0.5f, true);
  c->add_event("Loop", 0.5f, "SinInCar");
  // No component offers this operation, so the event must end in a logged error and leave the
  // other calls undisturbed.
  c->add_event("Loop", 0.9f, "Nobody");
  auto& o = t.world.create_object("Car");
  // The calls are expected in the order the components were added, "a" before "b".
  for (const char* n : {"a", "b"}) {
    auto& s = o.add_component<Seat>();
    s.j = &j;
    s.name = n;
  }
  auto& a = o.add_component<Animator>();
  a.set_controller(c);
  t.world.run_seconds(1.0);
  // At 0.25 s and 0.75 s: frames 15 and 45, both components each time.
  EXPECT_EQ(j, (Journal{"a.SinInCar@15", "b.SinInCar@15", "a.SinInCar@45", "b.SinInCar@45"}));
  test_support::expect_error("animation event \"Nobody\"");
}

TEST(AnimatorEvents, AnEventThatHidesTheObjectStopsTheRest) {
  Journal j;
  TestWorld t;
  auto c = std::make_shared<AnimatorController>();
  c->add_state("Once", 1.0f);
  c->add_event("Once", 0.2f, "Hide");
  // Due at the same moment as "Hide" but added after it, so it comes second; with the two swapped,
  // the journal would get an entry.
  c->add_event("Once", 0.2f, "SinInCar");
  auto& o = t.world.create_object("Car");
  auto& s = o.add_component<Seat>();
  s.j = &j;
  auto& a = o.add_component<Animator>();
  a.set_controller(c);
  t.world.run_seconds(1.0);
  EXPECT_FALSE(o.active_self());
  // Hiding the object must drop the event still due in that frame, and the rest of the second adds
  // none.
  EXPECT_TRUE(j.empty());
}

}  // namespace
