/*
 * Checks the physics engine against values worked out by hand: where shapes come to rest, what
 * force modes and drag do to velocity, how locked, hidden and kinematic bodies behave, and what
 * ray casts hit. A test makes its own PhysicsWorld, sets up a small scene, runs a known number of
 * 0.02 s steps if it needs motion, and compares. Tables hold the scene or input next to the
 * expected result. The last test runs one scene twice and wants the same bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/engine/physics_fixture.h"
#include "tests/support/fixtures.h"

using engine::ForceMode;
using engine::Object;
using engine::Rigidbody;
using test_support::PhysicsWorld;

namespace {

// ---- bodies at rest ---------------------------------------------------------------------------

struct RestCase {
  const char* name;
  std::function<Object&(PhysicsWorld&)> build;  // drops something from y = 3
  // For a shape centred on its origin this is half its height plus the height of what it lands on:
  // a box 0.4 high rests at 0.2 on the ground.
  float rest_y;                                 // where its origin should come to rest
};

class ComesToRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(ComesToRest, FallsAndRestsOnTheGroundAtItsHeight) {
  PhysicsWorld w;
  w.ground();
  Object& o = GetParam().build(w);
  w.steps(250);
  EXPECT_NEAR(o.position().y, GetParam().rest_y, 0.03f);
  EXPECT_NEAR(o.position().x, 0, 0.05f);
  EXPECT_LT(glm::length(o.get_component<Rigidbody>()->velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ComesToRest,
    ::testing::Values(
        RestCase{"unit_box", [](PhysicsWorld& w) -> Object& { return w.box("Box", {0, 3, 0}); }, 0.5f},
        RestCase{"flat_box",
                 [](PhysicsWorld& w) -> Object& { return w.box("Box", {0, 3, 0}, {2, 0.4f, 2}, 5); }, 0.2f},
        RestCase{"sphere",
                 [](PhysicsWorld& w) -> Object& {
                   Object& o = w.world.create_object("Ball");
                   o.set_position({0, 3, 0});
                   o.add_component<Rigidbody>();
                   o.add_component<engine::SphereCollider>().set_radius(0.25f);
                   // Without damping the ball could go on rolling and leave the 0.05 m allowed in
                   // x.
                   o.get_component<Rigidbody>()->set_angular_drag(5);
                   return o;
                 },
                 0.25f},
        RestCase{"upright_capsule",
                 [](PhysicsWorld& w) -> Object& {
                   Object& o = w.world.create_object("Walker");
                   o.set_position({0, 3, 0});
                   auto& rb = o.add_component<Rigidbody>();
                   // A capsule balanced on its end would tip over at the least push. Locked, it
                   // stays upright with its origin at half its height, 1.8 / 2 = 0.9.
                   rb.set_rotation_lock({true, true, true});
                   auto& cap = o.add_component<engine::CapsuleCollider>();
                   cap.set_radius(0.3f);
                   cap.set_height(1.8f);
                   return o;
                 },
                 0.9f},
        RestCase{"box_on_a_static_box",
                 [](PhysicsWorld& w) -> Object& {
                   // The table's top is at 0.5 + 0.5 = 1, so a unit box on it rests at 1.5.
                   w.wall("Table", {0, 0.5f, 0}, {4, 1, 4});
                   return w.box("Box", {0, 3, 0});
                 },
                 1.5f},
        RestCase{"shape_on_a_child_object",
                 [](PhysicsWorld& w) -> Object& {
                   Object& o = w.world.create_object("Crate");
                   o.set_position({0, 3, 0});
                   o.add_component<Rigidbody>();
                   Object& part = w.world.create_object("Part", &o);
                   // The collider hangs below the body's origin: its underside is at -0.3 - 0.2 =
                   // -0.5, so the origin rests at 0.5. If the offset were ignored it would rest at
                   // 0.2.
                   part.set_local_position({0, -0.3f, 0});
                   part.add_component<engine::BoxCollider>().set_size({1, 0.4f, 1});
                   return o;
                 },
                 0.5f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- forces and drag --------------------------------------------------------------------------

struct ForceCase {
  const char* name;
  ForceMode mode;
  bool torque;
  float expected;  // change of the x component after one step, for 10 units on a 2 kg body
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirRule) {
  const ForceCase& c = GetParam();
  PhysicsWorld w;
  Object& o = w.world.create_object("Ball");
  auto& rb = o.add_component<Rigidbody>();
  rb.set_mass(2);
  rb.set_use_gravity(false);
  rb.set_angular_drag(0);
  o.add_component<engine::SphereCollider>().set_radius(0.5f);  // inertia 0.4 m r² = 0.2
  if (c.torque) rb.add_torque({10, 0, 0}, c.mode);
  else rb.add_force({10, 0, 0}, c.mode);
  w.steps(1);
  const float got = c.torque ? rb.angular_velocity().x : rb.velocity().x;
  // The tolerance is relative above 1 and absolute below: 50 may be off by 0.05, 0.1 by 0.001.
  EXPECT_NEAR(got, c.expected, 1e-3f * std::max(1.0f, std::abs(c.expected)));
}

// Force and acceleration act over the 0.02 s step, impulse and velocity_change at once; force and
// impulse are divided by the mass of 2, or by the inertia of 0.2 for torque. So 10 units give 10 *
// 0.02 / 2 = 0.1 as a force, 10 / 2 = 5 as an impulse, and 10 / 0.2 = 50 as a torque impulse.
INSTANTIATE_TEST_SUITE_P(
    Table, ForceModes,
    ::testing::Values(ForceCase{"force", ForceMode::force, false, 10 * 0.02f / 2},
                      ForceCase{"acceleration", ForceMode::acceleration, false, 10 * 0.02f},
                      ForceCase{"impulse", ForceMode::impulse, false, 10.0f / 2},
                      ForceCase{"velocity_change", ForceMode::velocity_change, false, 10},
                      ForceCase{"torque", ForceMode::force, true, 10 * 0.02f / 0.2f},
                      ForceCase{"torque_acceleration", ForceMode::acceleration, true, 10 * 0.02f},
                      ForceCase{"torque_impulse", ForceMode::impulse, true, 10 / 0.2f},
                      ForceCase{"torque_velocity_change", ForceMode::velocity_change, true, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Forces, LocalForcesTurnWithTheBody) {
  PhysicsWorld w;
  Object& o = w.world.create_object("Ship");
  o.set_euler_angles({0, 90, 0});  // forward is world +x
  auto& rb = o.add_component<Rigidbody>();
  rb.set_use_gravity(false);
  o.add_component<engine::BoxCollider>();
  // A velocity change leaves mass out of it: 3 along the ship's own z has to show up whole as 3
  // along world x.
  rb.add_relative_force({0, 0, 3}, ForceMode::velocity_change);
  w.steps(1);
  EXPECT_NEAR(rb.velocity().x, 3, 1e-4f);
  EXPECT_NEAR(rb.velocity().z, 0, 1e-4f);
}

TEST(Forces, DragFollowsTheEngineRuleAndAHundredStopsInOneStep) {
  PhysicsWorld w;
  Object& a = w.box("Slow", {0, 0, 0});
  Object& b = w.box("Stop", {5, 0, 0});
  for (Object* o : {&a, &b}) {
    o->get_component<Rigidbody>()->set_use_gravity(false);
    o->get_component<Rigidbody>()->set_velocity({10, 0, 0});
  }
  a.get_component<Rigidbody>()->set_drag(5);
  b.get_component<Rigidbody>()->set_drag(100);
  w.steps(1);
  // A step multiplies speed by 1 - drag * 0.02: drag 5 gives 0.9, so 9 is left. Drag 100 would
  // give -1 and turn the body round, so the factor has to stop at zero.
  EXPECT_NEAR(a.get_component<Rigidbody>()->velocity().x, 10 * (1 - 5 * 0.02f), 1e-4f);
  EXPECT_EQ(b.get_component<Rigidbody>()->velocity().x, 0);
}

TEST(Bodies, WritingThePositionOfADynamicBodyKeepsItsVelocity) {
  PhysicsWorld w;
  Object& o = w.box("Car", {0, 0, 0});
  auto& rb = *o.get_component<Rigidbody>();
  rb.set_use_gravity(false);
  rb.set_velocity({0, 0, 4});
  w.steps(3);
  // The write replaces z as well, so z counts from 0 again and one step at 4 m/s makes 0.08. Taken
  // as motion, the jump of 10 m in one step would have left 500 m/s behind.
  o.set_position({10, 2, 0});
  w.steps(1);
  EXPECT_NEAR(rb.velocity().z, 4, 1e-4f);
  EXPECT_NEAR(o.position().x, 10, 1e-4f);
  EXPECT_NEAR(o.position().z, 4 * 0.02f, 1e-4f);
}

TEST(Bodies, TurningKinematicOffStartsFromRestAndKinematicBodiesFollowTheirObject) {
  PhysicsWorld w;
  w.ground();
  Object& o = w.box("Lift", {0, 5, 0});
  auto& rb = *o.get_component<Rigidbody>();
  rb.set_velocity({3, 0, 0});
  rb.set_kinematic(true);
  w.steps(5);
  EXPECT_FLOAT_EQ(o.position().y, 5) << "a kinematic body doesn't fall";
  o.set_position({0, 6, 0});
  w.steps(1);
  EXPECT_FLOAT_EQ(o.position().y, 6);
  rb.set_kinematic(false);
  // Read once before a step and once after, since a speed kept inside the simulation would show
  // only after it.
  EXPECT_EQ(rb.velocity(), glm::vec3(0));
  w.steps(1);
  EXPECT_NEAR(rb.velocity().x, 0, 1e-6f) << "the old velocity must not come back";
  EXPECT_LT(rb.velocity().y, 0) << "and it falls again";
}

TEST(Bodies, RotationLocksHoldAgainstTorque) {
  PhysicsWorld w;
  Object& o = w.box("Post", {0, 0, 0});
  auto& rb = *o.get_component<Rigidbody>();
  rb.set_use_gravity(false);
  rb.set_rotation_lock({true, false, true});
  rb.add_torque({5, 5, 5}, ForceMode::velocity_change);
  w.steps(2);
  EXPECT_EQ(rb.angular_velocity().x, 0);
  EXPECT_EQ(rb.angular_velocity().z, 0);
  EXPECT_NEAR(rb.angular_velocity().y, 5, 0.2f);
}

TEST(Bodies, AHiddenBodyLeavesTheWorldAndComesBackWithItsVelocity) {
  PhysicsWorld w;
  Object& o = w.box("Bus", {0, 0, 0});
  auto& rb = *o.get_component<Rigidbody>();
  rb.set_use_gravity(false);
  rb.set_velocity({1, 0, 0});
  EXPECT_EQ(w.world.module<engine::Physics>()->body_count(), 1);
  o.set_active(false);
  EXPECT_EQ(w.world.module<engine::Physics>()->body_count(), 0);
  w.steps(5);
  o.set_active(true);
  w.steps(1);
  // One active step at 1 m/s makes 0.02; had the five hidden steps counted, it would be 0.12.
  EXPECT_NEAR(o.position().x, 0.02f, 1e-5f);
}

TEST(Bodies, ARemovedBodyLeavesItsCollidersStatic) {
  PhysicsWorld w;
  Object& o = w.box("Parked", {0, 3, 0});
  w.steps(2);
  const float y = o.position().y;
  w.world.destroy_component(o.get_component<Rigidbody>());
  EXPECT_FALSE(o.get_component<Rigidbody>().alive());
  w.steps(10);
  EXPECT_FLOAT_EQ(o.position().y, y);
  // and it is still there to be hit
  auto hit = engine::physics().raycast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->object(), &o);
}

// ---- ray casts --------------------------------------------------------------------------------

TEST(Raycast, HitsMissesAndKeepsToItsMask) {
  PhysicsWorld w;
  w.ground();
  Object& roof = w.wall("Roof", {0, 5, 0}, {4, 1, 4});
  roof.set_layer(3);
  w.trigger("Ring", {0, 8, 0}, 1);
  Object& crate = w.box("Crate", {10, 0.5f, 0});
  crate.get_component<Rigidbody>()->set_kinematic(true);
  engine::Physics& ph = engine::physics();

  struct Case {
    const char* what;
    // dir need not be of length one: the crate's row uses {0, -2, 0} and still expects a distance
    // of 2, from y = 3 to the crate's top at 1.
    glm::vec3 from, dir;
    float reach;
    engine::LayerMask mask;
    bool triggers;
    const char* expect;  // nullptr: a miss
    float distance;
  };
  // No step is run in this test, so casts have to see colliders as soon as they are made. From y =
  // 20 the ring's top at 8 + 1 = 9 is 11 away, the roof's at 5 + 0.5 = 5.5 is 14.5 away, and the
  // ground's at 0 is 20 away.
  const Case cases[] = {
      {"straight down onto the roof", {0, 20, 0}, {0, -1, 0}, 100, engine::all_layers, false, "Roof", 14.5f},
      {"the mask skips the roof", {0, 20, 0}, {0, -1, 0}, 100, ~engine::layer_bit(3), false, "Ground", 20},
      {"too short to reach", {0, 20, 0}, {0, -1, 0}, 10, engine::all_layers, false, nullptr, 0},
      {"pointing away", {0, 20, 0}, {0, 1, 0}, 100, engine::all_layers, false, nullptr, 0},
      {"triggers only when asked", {0, 20, 0}, {0, -1, 0}, 100, engine::all_layers, true, "Ring", 11},
      {"a body is hit too", {10, 3, 0}, {0, -2, 0}, 100, engine::all_layers, false, "Crate", 2},
      {"the mask skips every layer", {0, 20, 0}, {0, -1, 0}, 100, 0, false, nullptr, 0},
  };
  for (const Case& c : cases) {
    auto hit = ph.raycast(c.from, c.dir, c.reach, c.mask, c.triggers);
    if (!c.expect) {
      EXPECT_FALSE(hit) << c.what;
      continue;
    }
    ASSERT_TRUE(hit) << c.what;
    EXPECT_EQ(hit->object().name(), c.expect) << c.what;
    EXPECT_NEAR(hit->distance, c.distance, 0.01f) << c.what;
  }
  // The ray starts inside the crate; naming its body as ignored lets the ray go on to the ground
  // 0.5 below.
  auto own = ph.raycast({10, 0.5f, 0}, {0, -1, 0}, 5, engine::all_layers, false, &*crate.get_component<Rigidbody>());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->object().name(), "Ground") << "the ignored body is skipped";
}

TEST(Raycast, SeesAStaticColliderWhereGameCodeJustMovedIt) {
  PhysicsWorld w;
  Object& pad = w.wall("Pad", {0, 0, 0}, {2, 0.2f, 2});
  w.steps(1);
  // No step follows the move, so the casts have to go by the pad's new position and not by where
  // the last step left it.
  pad.set_position({50, 0, 0});
  EXPECT_FALSE(engine::physics().raycast({0, 5, 0}, {0, -1, 0}, 10));
  EXPECT_TRUE(engine::physics().raycast({50, 5, 0}, {0, -1, 0}, 10));
}

// ---- determinism ------------------------------------------------------------------------------

std::vector<float> pile_poses() {
  PhysicsWorld w;
  w.ground();
  std::vector<Object*> boxes;
  for (int i = 0; i < 12; ++i) {
    // Neighbours in a row are 0.7 apart in x, less than a box's width, so the tilted boxes land on
    // each other's edges and tumble. In such motion a tiny difference between two runs tends to
    // grow until the poses differ.
    Object& b = w.box("B" + std::to_string(i), {float(i % 3) * 0.7f, 1 + float(i) * 1.1f, float(i % 2) * 0.3f});
    b.set_euler_angles({float(i) * 7, float(i) * 13, 0});
    boxes.push_back(&b);
  }
  w.steps(150);
  std::vector<float> out;
  for (Object* b : boxes) {
    glm::vec3 p = b->position();
    glm::quat q = b->rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

TEST(Determinism, TheSameSceneTwiceGivesBitIdenticalPoses) {
  const std::vector<float> a = pile_poses();
  const std::vector<float> b = pile_poses();
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}

}  // namespace
