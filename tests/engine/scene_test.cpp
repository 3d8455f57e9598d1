/*
 * Checks scene loading, what survives it, and state that belongs to one world at a time. The
 * fixture registers two scenes whose builders create Recorders, so the journal shows the order of
 * lifecycle callbacks across a load. An ordinary load is only requested by the call and happens as
 * the frame ends, so the tests step a frame before they look at the new scene.
 */
#include <gtest/gtest.h>

#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::World;
using test_support::Journal;
using test_support::Recorder;

namespace {

class Ticker : public engine::Behaviour<Ticker> {
 public:
  int ticks = 0;
  engine::Routine tick() {
    for (;;) {
      co_await engine::wait_seconds(0.1);
      ++ticks;
    }
  }
};

// The order of registration gives the build indices, 0 for "First" and 1 for "Second". Update
// entries are turned off so that the journal can be compared as a whole.
struct Scenes : ::testing::Test {
  Journal j;  // outlives the world, whose teardown still writes to it
  World w;
  Scenes() {
    w.add_scene("First", [this](World& world) { world.create_object("InFirst").add_component<Recorder>(j, "F").log_updates = false; });
    w.add_scene("Second", [this](World& world) {
      world.create_object("InSecond").add_component<Recorder>(j, "S").log_updates = false;
      world.create_object("InSecond2").add_component<Recorder>(j, "S2").log_updates = false;
    });
  }
};

TEST_F(Scenes, LoadTakesEffectAtTheEndOfTheFrame) {
  w.load_scene_now("First");
  EXPECT_EQ(w.active_scene().name, "First");
  EXPECT_TRUE(w.load_scene(1));
  EXPECT_EQ(w.active_scene().index, 0);
  EXPECT_TRUE(w.find("InFirst").alive());
  w.step_frame();
  EXPECT_EQ(w.active_scene().name, "Second");
  EXPECT_TRUE(w.find("InFirst").empty());
  EXPECT_TRUE(w.find("InSecond").alive());
}

TEST_F(Scenes, UnknownIndexOrNameChangesNothing) {
  w.load_scene_now(0);
  EXPECT_FALSE(w.load_scene(7));
  EXPECT_FALSE(w.load_scene("Nowhere"));
  w.step_frame();
  EXPECT_EQ(w.active_scene().name, "First");
  test_support::expect_error("no scene at build index 7");
  test_support::expect_error("no scene named \"Nowhere\"");
}

TEST_F(Scenes, SurvivorsKeepTheirRoutinesAcrossALoad) {
  w.load_scene_now(0);
  Object& keeper = w.create_object("Keeper");
  auto& t = keeper.add_component<Ticker>();
  t.start_routine(t.tick());
  w.keep_across_scenes(keeper);
  w.run_seconds(0.55);
  int before = t.ticks;
  w.load_scene(1);
  w.run_seconds(0.55);
  EXPECT_TRUE(w.find("Keeper").alive());
  // 0.55 s leaves room for about five waits of 0.1 s; asking for at least four allows for rounding
  // to whole frames.
  EXPECT_GT(t.ticks, before + 3);
}

TEST_F(Scenes, BackgroundLoadWaitsAtNineTenthsUntilAllowed) {
  w.load_scene_now(0);
  auto load = w.load_scene_async("Second");
  load->allow_activation = false;
  w.run_seconds(0.5);
  EXPECT_GT(load->progress(), 0.3f);
  EXPECT_LT(load->progress(), 0.9f);
  w.run_seconds(2);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(w.active_scene().name, "First");
  load->allow_activation = true;
  w.step_frame();
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(w.active_scene().name, "Second");

  // A failed load is still returned as an object and never reports is_done(), so code that waits
  // for one must check failed() too.
  auto bad = w.load_scene_async("Nowhere");
  EXPECT_TRUE(bad->failed());
  EXPECT_FALSE(bad->is_done());
  test_support::expect_error("no scene named \"Nowhere\"");
}

TEST_F(Scenes, EveryActiveObjectIsWokenAndEnabledBeforeAnyStart) {
  w.load_scene_now(0);
  // Drops the awake and enable entries of the first load. F.start is still to come, because start
  // waits for the first frame.
  j.clear();
  w.load_scene(1);
  w.step_frame();
  w.step_frame();
  EXPECT_EQ(j, (Journal{"F.start", "F.disable", "F.destroy", "S.awake", "S.enable", "S2.awake", "S2.enable",
                        "S.start", "S2.start"}));
}

struct Singleton : engine::Behaviour<Singleton> {
  static inline engine::Static<engine::Ref<Singleton>> instance;
  static inline engine::Static<int> counter{5};
  void awake() override { instance = engine::Ref<Singleton>(this); }
};

TEST(Statics, ANewWorldResetsEveryStaticField) {
  {
    // The inner scope destroys this world before the next is made, so two never exist at once.
    World w;
    w.add_scene("S", [](World& world) { world.create_object("A").add_component<Singleton>(); });
    w.load_scene_now(0);
    EXPECT_TRUE(Singleton::instance.get().alive());
    Singleton::counter = 9;
  }
  World w;
  EXPECT_TRUE(Singleton::instance.get().empty());
  EXPECT_EQ(Singleton::counter.get(), 5);
}

TEST(MainQueue, WorkPostedFromAnotherThreadRunsAtTheNextFrameStart) {
  World w;
  w.add_scene("S", [](World&) {});
  w.load_scene_now(0);
  std::int64_t ran_in = -1;
  std::thread worker([&] { engine::post_to_main([&] { ran_in = engine::time().frame; }); });
  // Joining first ensures that the work is queued before the frame, and the check after it shows
  // that posting alone runs nothing.
  worker.join();
  EXPECT_EQ(ran_in, -1);
  w.step_frame();
  EXPECT_EQ(ran_in, 1);
}

}  // namespace
