// Every way out of the city ends at its edge: whatever the player drives or flies at the ring's
// barrier, in any direction, is held there, on or above the ground, with ground drawn beneath.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/city_edges.h"
#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/gameplay/HelicopterController.h"
#include "tests/game/city_fixture.h"

namespace {

enum class Kind { walker, car, helicopter, craft };

struct EdgeCase {
  const char* name;
  Kind kind;
  glm::vec2 out;  // the way to the edge
};

struct Edges : test_support::City, ::testing::WithParamInterface<EdgeCase> {
  /// Boards what the case drives and returns the object that moves.
  engine::Object& board(Kind kind) {
    if (kind == Kind::walker) {
      open();
      world.run_seconds(1);
      return walker().object();
    }
    if (kind == Kind::helicopter) {
      open({{"SetPref", 1}, {"Fly", 1}});
      press("GameControl.PlayerFyling");
      world.run_seconds(3.1);  // the controller takes over and climbs
      return gc().InstantiatedFlyer->child(0).child(2);
    }
    const int n = kind == Kind::car ? 6 : 8;
    open({{"SetPref", 1}, {("Car" + std::to_string(n)).c_str(), 1}});
    approach(n);
    press("GameControl.GetInVehicle");
    world.run_seconds(3.2);
    if (kind == Kind::car) return engine::vehicle_manager().active_player_vehicle()->object();
    return *gc().ActivePlayer;
  }
  /// The drawn ground's half width.
  float ground_reach() {
    engine::Object& ground = find("Ground");
    return ground.get_component<engine::Renderer>()->size.x * 10 * 0.5f;
  }
};

TEST_P(Edges, DrivenOrFlownAtTheEdgeItIsHeldThereAboveTheGround) {
  const EdgeCase& c = GetParam();
  engine::Object& mover = board(c.kind);
  // Set off from inside the ring, heading straight out.
  const glm::vec2 d = glm::normalize(c.out);
  const float heading = glm::degrees(std::atan2(d.x, d.y));
  const bool on_ground = c.kind == Kind::car || c.kind == Kind::walker;
  const float height = on_ground ? mover.position().y + 0.3f : 35.0f;
  // A walker sets off close to the edge: at a walk, 25 s would not reach it from further in.
  const float start = c.kind == Kind::walker ? 250.0f : 200.0f;
  mover.set_position({d.x * start, height, d.y * start});
  mover.set_euler_angles({0, heading, 0});
  // The character walks the way its camera looks when the stick is pushed.
  if (c.kind == Kind::walker) gc().playercamera->set_euler_angles({0, heading, 0});
  if (auto rb = mover.get_component<engine::Rigidbody>(); !rb.empty() && !rb->is_kinematic()) {
    rb->set_velocity({0, 0, 0});
    rb->set_angular_velocity({0, 0, 0});
  }
  engine::input().set_axis("Vertical", c.kind == Kind::craft ? 0.0f : 1.0f);
  float furthest = 0, lowest = 1e9f;
  const glm::vec3 from = mover.position();
  for (int i = 0; i < 25 * 60; ++i) {
    world.step_frame();
    const glm::vec3 p = mover.position();
    furthest = std::max({furthest, std::abs(p.x), std::abs(p.z)});
    lowest = std::min(lowest, p.y);
  }
  engine::input().set_axis("Vertical", 0);
  EXPECT_GT(furthest, std::max(std::abs(from.x), std::abs(from.z)) + 10) << "it never went out towards the edge";
  EXPECT_LE(furthest, content::edges::barrier + 0.5f) << "it got past the barrier";
  EXPECT_GT(lowest, -0.5f) << "it fell through the ground";
  EXPECT_LT(furthest, ground_reach() * 0.5f) << "no ground is drawn out there";
  if (c.kind == Kind::craft) {
    // A craft flies on by itself: it turned back for the middle instead of pressing at the edge.
    const glm::vec3 f = mover.forward();
    EXPECT_LT(f.x * d.x + f.z * d.y, 0.0f) << "the craft still heads out";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Edges,
    ::testing::Values(EdgeCase{"walker_north", Kind::walker, {0, 1}}, EdgeCase{"walker_south", Kind::walker, {0, -1}},
                      EdgeCase{"walker_east", Kind::walker, {1, 0}}, EdgeCase{"walker_west", Kind::walker, {-1, 0}},
                      EdgeCase{"car_north", Kind::car, {0, 1}}, EdgeCase{"car_south", Kind::car, {0, -1}},
                      EdgeCase{"car_east", Kind::car, {1, 0}}, EdgeCase{"car_west", Kind::car, {-1, 0}},
                      EdgeCase{"car_north_east_corner", Kind::car, {1, 1}},
                      EdgeCase{"helicopter_north", Kind::helicopter, {0, 1}},
                      EdgeCase{"helicopter_south", Kind::helicopter, {0, -1}},
                      EdgeCase{"helicopter_east", Kind::helicopter, {1, 0}},
                      EdgeCase{"helicopter_west", Kind::helicopter, {-1, 0}},
                      EdgeCase{"craft_north", Kind::craft, {0, 1}}, EdgeCase{"craft_south", Kind::craft, {0, -1}},
                      EdgeCase{"craft_east", Kind::craft, {1, 0}}, EdgeCase{"craft_west", Kind::craft, {-1, 0}},
                      EdgeCase{"craft_south_west_corner", Kind::craft, {-1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
