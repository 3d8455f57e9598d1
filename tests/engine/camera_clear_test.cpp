// The chase camera behind a car keeps a clear view: driving past a pole and along a wall, swung
// round by the player, it never sits inside either and nothing solid stands between it and the
// car; at top speed it stays close behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/rendering.h"
#include "tests/engine/physics_fixture.h"

using engine::Object;

namespace {

struct Solid {
  std::string name;
  glm::vec3 at, size;
  bool contains(glm::vec3 p, float margin) const {
    const glm::vec3 d = glm::abs(p - at) - (size * 0.5f + margin);
    return d.x < 0 && d.y < 0 && d.z < 0;
  }
};

struct Street : test_support::PhysicsWorld {
  static constexpr int view_blockers = 10;
  std::vector<Solid> solids;
  engine::CarController* car = nullptr;
  engine::ChaseCamera* chase = nullptr;

  Street() {
    wall("Road", {0, -0.5f, 0}, {600, 1, 600});
    // A wall along the right of the car's way and street-light poles along its left.
    solids.push_back({"Wall", {3.2f, 3, 60}, {0.6f, 6, 160}});
    for (int i = 0; i < 3; ++i) solids.push_back({"Pole" + std::to_string(i), {-2.4f, 3, 10.0f + 20 * float(i)}, {0.2f, 6, 0.2f}});
    // The wall is solid; the poles, as in the city, are triggers on a layer that blocks the view.
    for (const Solid& s : solids) {
      Object& o = wall(s.name, s.at, s.size);
      if (s.name == "Wall") continue;
      o.set_layer(view_blockers);
      o.get_component<engine::BoxCollider>()->set_trigger(true);
    }
    Object& c = world.create_object("Car");
    c.set_position({0, 1, -5});
    c.add_component<engine::Rigidbody>().set_mass(1200);
    c.add_component<engine::BoxCollider>().set_size({1.8f, 0.8f, 4});
    car = &c.add_component<engine::CarController>();
    steps(50);
    engine::vehicle_manager().register_player_vehicle(*car);
    car->start_engine();
    car->can_control = true;
    Object& cam = world.create_object("Camera");
    cam.add_component<engine::Camera>();
    chase = &cam.add_component<engine::ChaseCamera>();
    chase->set_target(engine::Ref<engine::CarController>(*car));
    chase->blocking_trigger_layers = engine::layer_bit(view_blockers);
    chase->snap();
  }
  glm::vec3 pivot() const { return car->object().position() + glm::vec3(0, chase->tps_height * 0.4f, 0); }
  /// The first of the solids the straight line from the camera to the car passes through.
  const Solid* in_the_way() const {
    const glm::vec3 from = chase->object().position(), to = pivot();
    for (int i = 0; i <= 40; ++i) {
      const glm::vec3 p = from + (to - from) * (float(i) / 40);
      for (const Solid& s : solids)
        if (s.contains(p, 0)) return &s;
    }
    return nullptr;
  }
};

TEST(ChaseCameraView, PastAPoleAndAlongAWallItIsNeverInsideEitherNorLooksThroughThem) {
  Street st;
  // Half throttle up the street while the player swings the camera round and round.
  engine::input().set_axis("Vertical", 0.5f);
  engine::input().set_axis("Mouse X", 1);
  int inside = 0, blocked = 0;
  std::string first;
  for (int frame = 0; frame < 8 * 50; ++frame) {
    st.steps(1);
    const glm::vec3 cam = st.chase->object().position();
    for (const Solid& s : st.solids)
      if (s.contains(cam, 0.1f)) {
        if (!inside++) first = s.name + " at frame " + std::to_string(frame);
      }
    if (const Solid* s = st.in_the_way()) {
      if (!blocked++ && first.empty()) first = "behind " + s->name + " at frame " + std::to_string(frame);
    }
  }
  engine::input().set_axis("Mouse X", 0);
  engine::input().set_axis("Vertical", 0);
  EXPECT_GT(st.car->object().position().z, 52) << "the car drove past the poles";
  EXPECT_EQ(inside, 0) << "inside a solid, first " << first;
  EXPECT_EQ(blocked, 0) << "a solid in the view, first " << first;
}

TEST(ChaseCameraView, AtTopSpeedTheCameraStaysCloseBehindTheCar) {
  Street st;
  st.solids.clear();
  st.car->object().set_position({-20, 1, -200});  // clear of the wall and the poles
  st.chase->snap();
  engine::input().set_axis("Vertical", 1);
  float furthest = 0;
  for (int frame = 0; frame < 20 * 50; ++frame) {
    st.steps(1);
    furthest = std::max(furthest, glm::distance(st.chase->object().position(), st.pivot()));
  }
  engine::input().set_axis("Vertical", 0);
  EXPECT_GT(st.car->forward_speed() * 3.6f, 100) << "the car got up to speed";
  const float wanted = std::sqrt(st.chase->tps_distance * st.chase->tps_distance +
                                 std::pow(st.chase->tps_height * 0.6f, 2.0f));
  EXPECT_LT(furthest, wanted + st.chase->max_lag + 0.01f);
}

}  // namespace
