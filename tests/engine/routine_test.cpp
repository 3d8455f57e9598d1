/*
 * Checks when routines start, resume, fail and end. Runner's coroutines append an entry to the
 * journal around each wait; the fixture steps the world frame by frame, and the tests compare the
 * entries, their number or the frame in which one appeared. Frames last 1/60 s, so waits in
 * seconds turn into exact frame counts.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::Routine;
using test_support::Journal;
using test_support::TestWorld;

namespace {

class Runner : public engine::Behaviour<Runner> {
 public:
  // Null until the fixture sets it, which must happen before a routine starts, since they all
  // write through it.
  Journal* j = nullptr;

  // The label is taken by value so that the coroutine keeps its own copy; a reference to the
  // caller's temporary would dangle after the first wait.
  Routine waits(double s, std::string label) {
    j->push_back(label + ".begin");
    co_await engine::wait_seconds(s);
    j->push_back(label + ".end");
  }
  Routine forever(std::string label) {
    for (;;) {
      co_await engine::next_frame();
      j->push_back(label + ".tick");
    }
  }
  // Throws before any wait, so the failure arises inside start_routine itself. The co_return is
  // never reached, but it is what makes this function a coroutine.
  Routine fails_first() {
    j->push_back("before");
    engine::Ref<Object> none;
    none->set_active(false);  // throws MissingReference
    j->push_back("after");
    co_return;
  }
  // Throws only after a wait, so the failure arises while the world steps a frame, not in the
  // caller of start_routine.
  Routine fails_later() {
    co_await engine::next_frame();
    engine::Ref<Object> none;
    none->name();
    j->push_back("unreachable");
  }
  Routine stops_everything() {
    co_await engine::wait_seconds(1);
    stop_all_routines();  // itself included; it runs on to its next wait
    j->push_back("stopped all");
    co_await engine::next_frame();
    j->push_back("never");
  }
  Routine outer() {
    j->push_back("outer.begin");
    co_await start_routine(waits(0.5, "inner"));
    j->push_back("outer.end");
  }
  Routine realtime(double s) {
    co_await engine::wait_seconds_realtime(s);
    j->push_back("real.end");
  }
  Routine end_of_frame_then_fixed() {
    co_await engine::end_of_frame();
    j->push_back("eof frame " + std::to_string(engine::time().frame));
    co_await engine::next_fixed_step();
    j->push_back("fixed " + std::to_string(world().fixed_steps()));
  }
  static void register_operations(engine::Operations<Runner>& ops) { ops.add("forever", &Runner::forever); }
};

// Members are initialised in the order they are declared and each needs the ones before it: obj
// needs the world, and r needs obj and the journal.
struct RoutineFixture : ::testing::Test {
  Journal j;  // outlives the world, whose teardown still writes to it
  TestWorld t;
  Object& obj = t.world.create_object("Host");
  Runner& r = [this]() -> Runner& {
    auto& c = obj.add_component<Runner>();
    c.j = &j;
    return c;
  }();
  // Steps the world until the entry is in the journal and returns the number of steps, counted
  // from 1, or -1 at the limit. It searches the whole journal, so an entry from earlier would give
  // 1; use a new label for each wait.
  int frames_until(const std::string& entry, int limit = 10000) {
    for (int i = 1; i <= limit; ++i) {
      t.world.step_frame();
      if (std::find(j.begin(), j.end(), entry) != j.end()) return i;
    }
    return -1;
  }
};

TEST_F(RoutineFixture, RunsAtOnceUpToItsFirstWait) {
  r.start_routine(r.waits(1, "a"));
  EXPECT_EQ(j, Journal{"a.begin"});
}

TEST_F(RoutineFixture, EveryWaitLastsAtLeastAFrame) {
  r.start_routine(r.waits(0.0001, "tiny"));
  EXPECT_EQ(frames_until("tiny.end"), 1);
  r.start_routine(r.waits(0, "zero"));
  EXPECT_EQ(frames_until("zero.end"), 1);
  // 1 s at 60 frames a second: due on the 60th frame.
  r.start_routine(r.waits(1, "second"));
  EXPECT_EQ(frames_until("second.end"), 60);
}

TEST_F(RoutineFixture, EndsOnDeactivateButNotOnDisable) {
  r.start_routine(r.forever("f"));
  r.set_enabled(false);
  t.world.run_frames(2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "f.tick"), 2);
  EXPECT_EQ(r.running_routines(), 1);
  // Deactivating the object ends the routine for good: activating it again doesn't bring it back,
  // so the ticks stay at 2.
  obj.set_active(false);
  EXPECT_EQ(r.running_routines(), 0);
  obj.set_active(true);
  t.world.run_frames(3);
  EXPECT_EQ(std::count(j.begin(), j.end(), "f.tick"), 2);
}

TEST_F(RoutineFixture, ScaledWaitsFreezeAtTimeScaleZeroRealtimeWaitsDoNot) {
  r.start_routine(r.waits(0.5, "scaled"));
  r.start_routine(r.realtime(0.5));
  t.world.time().scale = 0;
  t.world.run_seconds(2);
  EXPECT_NE(std::find(j.begin(), j.end(), "real.end"), j.end());
  EXPECT_EQ(std::find(j.begin(), j.end(), "scaled.end"), j.end());
  t.world.time().scale = 1;
  // No time was credited to the scaled wait while the scale was 0, so all 0.5 s remain: 30 frames.
  EXPECT_EQ(frames_until("scaled.end"), 30);
}

TEST_F(RoutineFixture, FailureInFirstSegmentEndsOnlyThatRoutine) {
  engine::RoutineHandle h = r.start_routine(r.fails_first());
  EXPECT_FALSE(t.world.routine_running(h.id));
  EXPECT_EQ(j, Journal{"before"});
  test_support::expect_error("Runner.routine stopped: missing reference");
  r.start_routine(r.fails_later());
  r.start_routine(r.forever("other"));
  t.world.run_frames(2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "other.tick"), 2);
  // One message from each failing routine; the other one ticked in both frames, so a failure
  // doesn't hold up the rest.
  EXPECT_EQ(test_support::test_log().count("stopped: missing reference"), 2);
}

TEST_F(RoutineFixture, StopAllFromInsideARoutineRunsOnToItsNextWaitAndLeavesDelayedCalls) {
  r.start_routine(r.stops_everything());
  // Started second and therefore resumed second: on frame 60 the stop comes before this routine's
  // turn.
  r.start_routine(r.forever("f"));
  int calls = 0;
  r.invoke("later", 2, [&] { ++calls; });
  t.world.run_seconds(3);
  EXPECT_EQ(std::count(j.begin(), j.end(), "stopped all"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "never"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "f.tick"), 59);  // stopped on the 60th frame, before it ran
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.running_routines(), 0);
}

TEST_F(RoutineFixture, AwaitingARoutineWaitsForItsEnd) {
  r.start_routine(r.outer());
  EXPECT_EQ(j, (Journal{"outer.begin", "inner.begin"}));
  int f = frames_until("outer.end");
  EXPECT_EQ(f, 31);  // inner ends on frame 30, the outer one resumes on the next
}

TEST_F(RoutineFixture, StartedByNameAndStoppedByHandle) {
  engine::RoutineHandle h = r.start_routine("forever", std::string("n"));
  ASSERT_TRUE(h);
  t.world.step_frame();
  r.stop_routine(h);
  t.world.run_frames(3);
  EXPECT_EQ(j, Journal{"n.tick"});
  EXPECT_FALSE(r.start_routine("nope"));
  test_support::expect_error("has no routine \"nope\"");
}

TEST_F(RoutineFixture, EndOfFrameResumesTheSameFrameAndFixedStepsAfterTheStep) {
  // Moves the frame counter to 1, so that an end-of-frame wait begun now must resume in frame 2.
  t.world.step_frame();
  r.start_routine(r.end_of_frame_then_fixed());
  t.world.step_frame();
  ASSERT_FALSE(j.empty());
  EXPECT_EQ(j[0], "eof frame 2");
  t.world.run_frames(3);
  ASSERT_EQ(j.size(), 2u);
  EXPECT_EQ(j[1].rfind("fixed ", 0), 0u);
}

TEST_F(RoutineFixture, DestroyEndsRoutinesAndDelayedCalls) {
  r.start_routine(r.forever("f"));
  int calls = 0;
  r.invoke("later", 0.5, [&] { ++calls; });
  t.world.step_frame();
  t.world.destroy(&obj);
  // Destruction waits for the end of this frame, so the routine still ticks once more and the
  // total is 2. Don't use obj or r after this step.
  t.world.step_frame();
  t.world.run_seconds(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "f.tick"), 2);
}

TEST_F(RoutineFixture, CantStartOnAnInactiveObject) {
  obj.set_active(false);
  EXPECT_FALSE(r.start_routine(r.waits(1, "x")));
  test_support::expect_error("is inactive");
}

}  // namespace
