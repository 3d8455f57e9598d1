/*
 * Covers calls that a behaviour makes by name: delayed, repeated, immediate and broadcast to a
 * subtree. Names are bound to methods in register_operations, or a lambda is passed with the call.
 * Delayed calls wait on the world's scaled time, so the tests advance frames and then read a
 * shared journal to see what ran and when. The run_seconds calls step 60 frames per second, which
 * is what the frame numbers in the journal rest on.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Object;
using test_support::Journal;
using test_support::TestWorld;

namespace {

// Writes to the journal without checking the pointer, so j must be set before an operation can
// run.
class Caller : public engine::Behaviour<Caller> {
 public:
  Journal* j = nullptr;
  void Ping() { j->push_back("Ping@" + std::to_string(engine::time().frame)); }
  void Take(int n) { j->push_back("Take " + std::to_string(n)); }
  // Only operations added here can be found by their string name.
  static void register_operations(engine::Operations<Caller>& ops) {
    ops.add("Ping", &Caller::Ping);
    ops.add("Take", &Caller::Take);
  }
};

struct InvokeFixture : ::testing::Test {
  Journal j;  // outlives the world, whose teardown still writes to it
  TestWorld t;
  Object& obj = t.world.create_object("Host");
  Caller& c = [this]() -> Caller& {
    auto& x = obj.add_component<Caller>();
    x.j = &j;
    return x;
  }();
};

TEST_F(InvokeFixture, ByNameOnScaledTimeWithSeveralUnderOneName) {
  c.invoke("Ping", 0.5);
  c.invoke("Ping", 1.0);
  EXPECT_TRUE(c.is_invoking("Ping"));
  // The extra hundredth of a second keeps the call due at exactly 1.0 from depending on rounding.
  // At 60 frames per second the calls land on frames 30 and 60.
  t.world.run_seconds(1.01);
  EXPECT_EQ(j, (Journal{"Ping@30", "Ping@60"}));
  EXPECT_FALSE(c.is_invoking("Ping"));
}

TEST_F(InvokeFixture, CancelByNameLeavesTheOthers) {
  int other = 0;
  c.invoke("Ping", 0.5);
  c.invoke("Ping", 0.6);
  c.invoke("Other", 0.5, [&] { ++other; });
  c.cancel_invoke("Ping");
  t.world.run_seconds(1);
  EXPECT_TRUE(j.empty());
  EXPECT_EQ(other, 1);
  c.invoke("Ping", 0.1);
  c.invoke("Other", 0.1, [&] { ++other; });
  // Without a name, it drops the pending calls under both names.
  c.cancel_invoke();
  t.world.run_seconds(1);
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(j.empty());
}

TEST_F(InvokeFixture, RunWhileDisabledOrInactiveAndEndOnDestroy) {
  c.invoke("Ping", 0.1);
  c.set_enabled(false);
  t.world.run_seconds(0.2);
  c.invoke("Ping", 0.1);
  obj.set_active(false);
  t.world.run_seconds(0.2);
  EXPECT_EQ(j.size(), 2u);
  // Scheduling is still accepted while the component is disabled and its object inactive; it is
  // the destruction that discards the call.
  c.invoke("Ping", 0.1);
  t.world.destroy(&obj);
  t.world.run_seconds(0.5);
  EXPECT_EQ(j.size(), 2u);
}

TEST_F(InvokeFixture, FrozenAtTimeScaleZeroAndScaledOtherwise) {
  c.invoke("Ping", 1);
  t.world.time().scale = 0;
  // Five seconds are 300 frames, which count although scaled time stands still. At scale 2, the
  // one-second delay then takes 0.5 seconds, or 30 frames: 300 + 30 = 330.
  t.world.run_seconds(5);
  EXPECT_TRUE(j.empty());
  t.world.time().scale = 2;
  t.world.run_seconds(0.5);
  EXPECT_EQ(j, Journal{"Ping@330"});
}

TEST_F(InvokeFixture, RepeatingKeepsItsPeriodUntilCancelled) {
  c.invoke_repeating("Ping", 0.5, 0.25);
  t.world.run_seconds(1.01);  // 0.5, 0.75, 1.0
  EXPECT_EQ(j.size(), 3u);
  c.cancel_invoke("Ping");
  t.world.run_seconds(1);
  EXPECT_EQ(j.size(), 3u);
}

TEST_F(InvokeFixture, ACallMadeDuringThePassNeverRunsInThatPass) {
  // Both delays are zero, so only the rule about the current pass puts the second call in the next
  // frame. Without it, a call that schedules itself at zero could keep one frame running forever.
  c.invoke("First", 0, [&] {
    j.push_back("first");
    c.invoke("Second", 0, [&] { j.push_back("second"); });
  });
  t.world.step_frame();
  EXPECT_EQ(j, Journal{"first"});
  t.world.step_frame();
  EXPECT_EQ(j, (Journal{"first", "second"}));
}

TEST_F(InvokeFixture, UnknownNamesAndBadArgumentsAreErrorLines) {
  // The unknown name is reported when the call is scheduled, and nothing is left pending.
  c.invoke("Nope", 1);
  EXPECT_FALSE(c.is_invoking("Nope"));
  test_support::expect_error("has no operation \"Nope\" to call later");
  EXPECT_TRUE(c.call("Take", 4));
  // An argument of the wrong type makes the call return false before the method body runs, so the
  // journal keeps only "Take 4".
  EXPECT_FALSE(c.call("Take", std::string("four")));
  test_support::expect_error("Caller.Take stopped: argument \"four\" does not fit");
  EXPECT_EQ(j, Journal{"Take 4"});
}

TEST_F(InvokeFixture, BroadcastReachesActiveDescendantsAndReportsNoReceiver) {
  auto& child = t.world.create_object("Child", &obj);
  auto& c2 = child.add_component<Caller>();
  c2.j = &j;
  auto& hidden = t.world.create_object("Hidden", &obj);
  hidden.add_component<Caller>().j = &j;
  hidden.set_active(false);
  // The count covers the object itself and the active child. The hidden child has a journal too,
  // so reaching it by mistake would show up as a third entry.
  EXPECT_EQ(obj.broadcast("Take", 7), 2);
  EXPECT_EQ(j, (Journal{"Take 7", "Take 7"}));
  EXPECT_EQ(child.broadcast("Missing", 1), 0);
  test_support::expect_error("broadcast \"Missing\" on \"Child\" reached no receiver");
}

}  // namespace
