/*
 * Shows that using a missing reference or a bad index stops only the callback it happens in. The
 * engine turns the failure into one log line naming the component and the callback, and the rest
 * of the frame carries on. Counters placed on both sides of the failing line show where execution
 * stopped.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Object;
using test_support::TestWorld;

namespace {

// Uses a reference that the scene editor left empty, halfway through its update.
class HalfDone : public engine::Behaviour<HalfDone> {
 public:
  // Never assigned in this test, so the first use through -> throws.
  engine::Ref<Object> target;
  int before = 0, after = 0;
  void update() override {
    ++before;
    target->set_active(false);
    ++after;
  }
};

class Counter : public engine::Behaviour<Counter> {
 public:
  int updates = 0;
  void update() override { ++updates; }
};

TEST(Guard, ADeadReferenceEndsOnlyThatCallbackAndLogsOnce) {
  TestWorld t;
  auto& a = t.world.create_object("A");
  auto& broken = a.add_component<HalfDone>();
  auto& b = t.world.create_object("B");
  auto& ok = b.add_component<Counter>();
  t.world.step_frame();
  EXPECT_EQ(broken.before, 1);
  EXPECT_EQ(broken.after, 0);
  // B was created after A, and its update still runs in the frame where A's stops.
  EXPECT_EQ(ok.updates, 1);
  EXPECT_EQ(test_support::test_log().count("HalfDone.update stopped: missing reference: reference not set"), 1);
  test_support::expect_error("HalfDone.update stopped");
}

TEST(Guard, AnIndexPastTheListEndsTheOperationLikeAMissingReference) {
  TestWorld t;
  auto& a = t.world.create_object("A");
  auto& c = a.add_component<Counter>();
  std::vector<engine::Ref<Object>> placements{engine::Ref<Object>(a)};
  int steps = 0;
  // A delay of zero makes the call due on the next step_frame. The name "Place" is only a label
  // here, since the work is in the lambda, and it reappears in the error.
  c.invoke("Place", 0, [&] {
    ++steps;
    engine::at(placements, 10)->set_active(false);
    ++steps;
  });
  t.world.step_frame();
  // The second increment is skipped, and the object at index 0 stays active: the bad index is not
  // clamped to a valid one.
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(a.active_self());
  test_support::expect_error("Counter.Place stopped: missing reference: index 10 is past the end of a list of 1");
}

}  // namespace
