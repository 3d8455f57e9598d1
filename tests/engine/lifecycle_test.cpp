/*
 * Pins down when the engine wakes, enables, starts, updates, disables and destroys components, and
 * how objects, templates and references behave around those moments. The callback tests attach
 * Recorders that append label and callback name to one shared Journal, then compare it with an
 * exact list, so a missing, extra or reordered callback fails. Table cases build a scene, run one
 * frame, optionally act on the world, run more frames and compare. The other tests query
 * hierarchy, lookups, clones and Ref handles directly, with an eye to what changes at once and
 * what waits for the end of the frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::World;
using test_support::Journal;
using test_support::Recorder;
using test_support::TestWorld;

namespace {

// Builds a scene from `build`, loads it, runs `frames` frames and returns the journal.
struct Case {
  // Doubles as the gtest parameter name, so it has to be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  std::function<void(World&, Journal&)> build;
  // Frames run after act, on top of the one that follows the load: 0 still gives one frame, 2
  // gives three.
  int frames;
  std::function<void(World&, Journal&)> act;  // after the first frame
  // Compared entry by entry with the whole journal. Cases whose act clears the journal list only
  // what came after that.
  Journal expected;
};

class LifecycleOrder : public ::testing::TestWithParam<Case> {};

TEST_P(LifecycleOrder, CallbacksComeInTheStatedOrder) {
  const Case& c = GetParam();
  // Declared before the world so that it is destroyed after it: recorders hold a bare pointer to
  // it and still write while the world is torn down.
  Journal j;
  World w;
  w.add_scene("S", [&](World& world) { c.build(world, j); });
  // Scene index 1, which the unload case loads to push scene S out.
  w.add_scene("Empty", [](World&) {});
  w.load_scene_now(0);
  w.step_frame();
  if (c.act) c.act(w, j);
  w.run_frames(c.frames);
  EXPECT_EQ(j, c.expected);
}

// Updates stay out of the journal so that the expected lists don't grow with the number of frames.
// The on_update hook still runs, since Recorder calls it whatever log_updates says.
Recorder& rec(Object& o, Journal& j, std::string label) {
  auto& r = o.add_component<Recorder>(j, std::move(label));
  r.log_updates = false;
  return r;
}

INSTANTIATE_TEST_SUITE_P(
    Table, LifecycleOrder,
    ::testing::Values(
        Case{"wake_enable_start_per_object_then_children",
             [](World& w, Journal& j) {
               // Awake and enable come as a pair for each component, A1 then A2, then the child's
               // B. The starts follow only after all of those pairs.
               auto& a = w.create_object("A");
               rec(a, j, "A1");
               rec(a, j, "A2");
               auto& b = w.create_object("B", &a);
               rec(b, j, "B");
             },
             0, nullptr,
             {"A1.awake", "A1.enable", "A2.awake", "A2.enable", "B.awake", "B.enable", "A1.start", "A2.start",
              "B.start"}},
        Case{"inactive_at_load_wakes_at_first_activation",
             [](World& w, Journal& j) {
               auto& a = w.create_object("A");
               rec(a, j, "A");
               // The recorder was added while A was still active, yet nothing is logged for it:
               // callbacks are held back until the builder is done, and by then A is hidden.
               a.set_active(false);
             },
             1,
             [](World& w, Journal& j) {
               j.push_back("--show");
               // Awake and enable run inside set_active, between the two markers; start waits for
               // the frame that follows.
               w.find_including_inactive("A")->set_active(true);
               j.push_back("--shown");
             },
             {"--show", "A.awake", "A.enable", "--shown", "A.start"}},
        Case{"disabled_component_wakes_but_is_not_enabled",
             [](World& w, Journal& j) {
               auto& a = w.create_object("A");
               // Three frames pass and the disabled component gets neither enable nor start.
               rec(a, j, "A").set_enabled(false);
             },
             2, nullptr, {"A.awake"}},
        Case{"instantiate_during_update_wakes_inside_the_call_starts_next_frame",
             [](World& w, Journal& j) {
               w.add_template("T/Thing", [&j](Object& root) { rec(root, j, "T"); });
               auto& a = w.create_object("A");
               auto& r = rec(a, j, "A");
               // The flag lives in the mutable lambda, so only the first update makes a clone;
               // without it each later frame would add another.
               r.on_update = [&j, done = false](Recorder& self) mutable {
                 if (done) return;
                 done = true;
                 j.push_back("--instantiate");
                 // T.awake and T.enable are logged before --got, so the clone is awake when
                 // instantiate returns, while its start comes later.
                 Object& o = self.world().instantiate(self.world().load("T/Thing"));
                 j.push_back("--got " + o.name());
               };
             },
             2, nullptr,
             {"A.awake", "A.enable", "A.start", "--instantiate", "T.awake", "T.enable", "--got Thing(Clone)",
              "T.start"}},
        Case{"destroy_during_awake_gets_no_start",
             [](World& w, Journal& j) {
               auto& a = w.create_object("A");
               // The destroy takes effect late in the frame: A is still enabled, and B wakes and
               // starts before A is disabled and destroyed. Being doomed is enough to cost A its
               // start.
               rec(a, j, "A").on_awake = [](Recorder& self) { self.world().destroy(&self.object()); };
               rec(w.create_object("B"), j, "B");
             },
             1, nullptr, {"A.awake", "A.enable", "B.awake", "B.enable", "B.start", "A.disable", "A.destroy"}},
        Case{"destroy_runs_every_disable_of_the_subtree_before_any_destroy",
             [](World& w, Journal& j) {
               auto& a = w.create_object("A");
               rec(a, j, "A");
               rec(w.create_object("B", &a), j, "B");
             },
             1,
             [](World& w, Journal& j) {
               j.clear();
               // The --asked marker lands before A.disable, so destroy returns without running
               // callbacks. They come in the next frame, in two passes over the subtree: both
               // disables, then both destroys.
               w.destroy(w.find("A"));
               j.push_back("--asked");
             },
             {"--asked", "A.disable", "B.disable", "A.destroy", "B.destroy"}},
        Case{"scene_unload_disables_everything_before_destroying_anything",
             [](World& w, Journal& j) {
               rec(w.create_object("A"), j, "A");
               rec(w.create_object("B"), j, "B");
             },
             1,
             [](World& w, Journal& j) {
               j.clear();
               // A and B are separate roots here, yet they get the same two passes as a subtree
               // does.
               w.load_scene(1);
             },
             {"A.disable", "B.disable", "A.destroy", "B.destroy"}},
        Case{"hide_and_show_run_disable_and_enable_but_never_wake_or_start_again",
             [](World& w, Journal& j) { rec(w.create_object("A"), j, "A"); },
             1,
             [](World& w, Journal& j) {
               // Drops the awake, enable and start of the load, so a second awake or start would
               // show up as an extra entry.
               j.clear();
               auto a = w.find("A");
               a->set_active(false);
               a->set_active(true);
             },
             {"A.disable", "A.enable"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, UpdatesOnlyRunWhileEnabledAndActive) {
  Journal j;  // outlives the world, whose teardown still writes to it
  TestWorld t;
  auto& a = t.world.create_object("A");
  auto& r = a.add_component<Recorder>(j, "A");
  // Start and the first update share a frame, so two frames log two updates.
  t.world.run_frames(2);
  // Disabling the component and hiding the object each stop updates: neither of the next two
  // frames logs one. The last frame, with both switched back on, adds the third update.
  r.set_enabled(false);
  t.world.step_frame();
  r.set_enabled(true);
  a.set_active(false);
  t.world.step_frame();
  a.set_active(true);
  t.world.step_frame();
  EXPECT_EQ(j, (Journal{"A.awake", "A.enable", "A.start", "A.update", "A.update", "A.disable", "A.enable",
                        "A.disable", "A.enable", "A.update"}));
}

TEST(Lifecycle, RemovedComponentIsGoneForLookupsAtOnce) {
  Journal j;  // outlives the world, whose teardown still writes to it
  TestWorld t;
  auto& a = t.world.create_object("A");
  a.add_component<Recorder>(j, "A");
  t.world.step_frame();
  t.world.destroy_component(a.get_component<Recorder>());
  EXPECT_TRUE(a.get_component<Recorder>().empty());
  // The lookup was already empty before this frame; afterwards the component is off the object's
  // list too and its on_destroy has been logged.
  t.world.step_frame();
  EXPECT_TRUE(a.components().empty());
  EXPECT_EQ(j.back(), "A.destroy");
}

TEST(Objects, HierarchyKeepsOrderAndWorldPose) {
  TestWorld t;
  auto& p = t.world.create_object("P");
  p.set_position({10, 0, 0});
  // The turned and shifted parent makes set_parent work out a new local pose for C. If (1, 2, 3)
  // were kept as the local position instead, C would end up at (13, 2, -1) in the world.
  p.set_euler_angles({0, 90, 0});
  auto& a = t.world.create_object("A", &p);
  auto& b = t.world.create_object("B", &p);
  auto& c = t.world.create_object("C");
  c.set_position({1, 2, 3});
  c.set_parent(&p);
  ASSERT_EQ(p.child_count(), 3);
  EXPECT_EQ(&p.child(0), &a);
  EXPECT_EQ(&p.child(1), &b);
  EXPECT_EQ(&p.child(2), &c);
  glm::vec3 pos = c.position();
  EXPECT_NEAR(pos.x, 1, 1e-4);
  EXPECT_NEAR(pos.y, 2, 1e-4);
  EXPECT_NEAR(pos.z, 3, 1e-4);
  a.set_parent(nullptr);
  b.set_parent(&p);  // already there: no change
  c.set_parent(nullptr);
  c.set_parent(&p);
  EXPECT_EQ(&p.child(0), &b);
  EXPECT_EQ(&p.child(1), &c);
  // With A gone, B and C hold slots 0 and 1; slot 2 is past the end and throws.
  EXPECT_THROW(p.child(2), engine::MissingReference);
  EXPECT_EQ(&c.root(), &p);
}

TEST(Objects, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
  TestWorld t;
  auto& o = t.world.create_object("O");
  // A quarter turn about y carries forward from +z to +x.
  o.set_euler_angles({0, 90, 0});
  glm::vec3 f = o.forward();
  EXPECT_NEAR(f.x, 1, 1e-5);
  EXPECT_NEAR(f.z, 0, 1e-5);
  // Angles read back wrapped into one positive turn: -30 as 330, -90 as 270 and 370 as 10.
  o.set_euler_angles({-30, -90, 370});
  glm::vec3 e = o.euler_angles();
  EXPECT_NEAR(e.x, 330, 1e-3);
  EXPECT_NEAR(e.y, 270, 1e-3);
  EXPECT_NEAR(e.z, 10, 1e-3);
  // Order matters: z first, then x, then y.
  glm::quat q = engine::quat_from_euler({90, 0, 90});
  // A quaternion product applies its right factor first, so this turns about z and then about x;
  // the y angle is 0 and adds nothing.
  glm::quat manual = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0)) *
                     glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1));
  // A quaternion and its negative are the same rotation but would give -1 here, so the sign has to
  // match as well.
  EXPECT_NEAR(glm::dot(q, manual), 1, 1e-5);
}

TEST(Finding, ByNameTagAndTypeSkipInactiveAndDoomed) {
  Journal j;  // outlives the world, whose teardown still writes to it
  TestWorld t;
  auto& hidden = t.world.create_object("Car");
  hidden.set_active(false);
  auto& shown = t.world.create_object("Car");
  shown.set_tag("Player");
  hidden.add_component<Recorder>(j, "H");
  auto& r2 = shown.add_component<Recorder>(j, "S");
  auto& kept = t.world.create_object("Kept");
  auto& r3 = kept.add_component<Recorder>(j, "K");
  t.world.keep_across_scenes(kept);
  t.world.keep_across_scenes(kept);  // harmless twice

  // The hidden Car was created first, so find has to pass over it, while the search that includes
  // inactive objects returns it.
  EXPECT_EQ(t.world.find("Car").try_get(), &shown);
  EXPECT_EQ(t.world.find_including_inactive("Car").try_get(), &hidden);
  EXPECT_EQ(t.world.find_with_tag("Player").try_get(), &shown);
  auto all = t.world.find_objects_of_type<Recorder>();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].try_get(), &r3);  // survivors come first
  EXPECT_EQ(all[1].try_get(), &r2);

  // No frame runs after this, so the lookups below must leave out an object that is only marked
  // for destruction.
  t.world.destroy(&shown);
  EXPECT_TRUE(t.world.find("Car").empty());
  EXPECT_EQ(t.world.find_object_of_type<Recorder>().try_get(), &r3);
  // The flag says whether inactive objects count, and it applies even to the object the search
  // starts from.
  EXPECT_EQ(hidden.get_component_in_children<Recorder>(false).try_get(), nullptr);
  EXPECT_NE(hidden.get_component_in_children<Recorder>(true).try_get(), nullptr);
}

TEST(Templates, InstantiateNamesTheCloneAndLoadAllKeepsFolderOrder) {
  TestWorld t;
  // BusLevel is registered between the cars to show that load_all picks by folder. The result
  // follows registration order, not the alphabet.
  for (const char* n : {"Cars/Taxi", "Cars/Bus", "Levels/BusLevel", "Cars/Jeep"})
    t.world.add_template(n, [](Object& root) { root.set_local_position({0, 1, 0}); });
  auto cars = t.world.load_all("Cars");
  ASSERT_EQ(cars.size(), 3u);
  EXPECT_EQ(cars[0]->name, "Taxi");
  EXPECT_EQ(cars[1]->name, "Bus");
  EXPECT_EQ(cars[2]->name, "Jeep");
  EXPECT_EQ(t.world.load("Levels/Nope"), nullptr);
  // The pose given here replaces the position set by the template, so the clone stands at y 0, not
  // 1.
  Object& bus = t.world.instantiate(t.world.load("Levels/BusLevel"), engine::Pose{{5, 0, 0}, {}});
  EXPECT_EQ(bus.name(), "BusLevel(Clone)");
  EXPECT_EQ(bus.position(), glm::vec3(5, 0, 0));
  EXPECT_THROW(t.world.instantiate(nullptr), engine::MissingReference);
}

TEST(Handles, DeadAndEmptyReferencesTestAbsentAndThrowOnUse) {
  TestWorld t;
  auto& o = t.world.create_object("O");
  engine::Ref<Object> ref(o);
  engine::Ref<Object> none;
  EXPECT_TRUE(ref.alive());
  EXPECT_FALSE(none.alive());
  EXPECT_THROW(none->name(), engine::MissingReference);
  t.world.destroy(ref);
  EXPECT_TRUE(ref.alive());  // deferred to the end of the frame
  t.world.step_frame();
  EXPECT_FALSE(ref.alive());
  EXPECT_THROW(ref->name(), engine::MissingReference);
  // A new object in the freed slot is not reachable through the stale reference.
  auto& fresh = t.world.create_object("Fresh");
  EXPECT_NE(ref.try_get(), &fresh);
  t.world.destroy(ref);  // destroying a dead reference does nothing
  t.world.destroy(none);
  std::vector<engine::Ref<Object>> list{engine::Ref<Object>(fresh)};
  EXPECT_THROW(engine::at(list, 1), engine::MissingReference);
}

// A destroy callback that searches the world, as a script looking for a manager does.
class Searcher : public engine::Behaviour<Searcher> {
 public:
  explicit Searcher(Journal& seen) : seen_(&seen) {}
  void on_destroy() override {
    world().for_each_object([&](Object& o) { seen_->push_back(o.name()); });
  }

 private:
  Journal* seen_;
};

struct TeardownCase {
  const char* name;
  std::function<void(World&)> end;  ///< ends the scene, or the world (it is reset afterwards)
};

class DestroySearch : public ::testing::TestWithParam<TeardownCase> {};

// Roots freed earlier in the same teardown are gone from the search, never walked over.
TEST_P(DestroySearch, NeverMeetsARootAlreadyFreed) {
  Journal seen;
  auto w = std::make_unique<World>();
  w->add_scene("S", [](World& world) {
    // Early is created before Late, so it is torn down first, and Late's callback then searches a
    // world without it. Child shows that the whole subtree has gone, not just the root.
    world.create_object("Child", &world.create_object("Early"));
  });
  w->add_scene("Empty", [](World&) {});
  w->load_scene_now(0);
  auto& kept = w->create_object("Kept");
  w->keep_across_scenes(kept);
  w->create_object("Late").add_component<Searcher>(seen);
  w->step_frame();
  GetParam().end(*w);
  // For the_world_goes this is the teardown under test; for the_scene_goes Late has already
  // searched and only the rest is removed.
  w.reset();
  // An empty list would pass both counts below, so this makes sure the search ran.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Early"), 0) << testing::PrintToString(seen);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "Child"), 0);
  // Kept is still alive when Late goes in both endings, and objects kept across scenes are walked
  // first.
  EXPECT_EQ(seen.front(), "Kept");
}

INSTANTIATE_TEST_SUITE_P(
    Ends, DestroySearch,
    ::testing::Values(TeardownCase{"the_world_goes", [](World&) {}},
                      TeardownCase{"the_scene_goes", [](World& w) { w.load_scene_now(1); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
