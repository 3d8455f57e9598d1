/*
 * Builds the game's vehicles, people and stop markers in small worlds and inspects the object
 * trees that come out: what is drawn, that the drawn parts carry no colliders, and that wheels,
 * limbs and glows follow whatever drives them. Most tests start from a scene holding only a ground
 * plane; the garage test loads the game's own scene. Motion is read back from local rotations, so
 * the world must run some frames between a change and its check. Many parts are looked up by
 * object name, so renaming one in the content breaks tests here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "content/character.h"
#include "content/content.h"
#include "content/level_parts.h"
#include "content/models.h"
#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/packages/car_controller.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "game/menus/carselection.h"

namespace {

using engine::Object;

/// The game's content registered, in a scene of its own: flat ground and whatever the test adds.
struct Models : ::testing::Test {
  engine::World world;
  void SetUp() override {
    content::register_all(world);
    world.add_scene("ModelsTest", [](engine::World& w) { w.create_object("Ground").add_component<engine::PlaneCollider>(); });
    world.load_scene_now("ModelsTest");
  }
  // A path without a template throws, which gtest reports as a failure with the path in the
  // message; the returned reference has no way to say "none".
  Object& spawn(const std::string& path, glm::vec3 at) {
    const engine::Template* t = world.load(path);
    if (!t) throw std::runtime_error("no template " + path);
    Object& o = world.instantiate(t);
    o.set_position(at);
    return o;
  }
};

// Visits the object itself before its children, depth first, so a check made in `visit` covers the
// root as well.
void walk(Object& o, const std::function<void(Object&)>& visit) {
  visit(o);
  for (Object* c : o.children()) walk(*c, visit);
}

// ---- vehicles -----------------------------------------------------------------------------------

struct VehicleCase {
  // `n` is an index into what load_all returns for `folder`, from 0 to 9.
  const char* folder;
  int n;
};

// Models already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
struct VehicleParts : Models, ::testing::WithParamInterface<VehicleCase> {};

TEST_P(VehicleParts, EachVehicleHasWheelsACabinAndGlassAndNoPartCollides) {
  const auto [folder, n] = GetParam();
  auto all = world.load_all(folder);
  // Guards the indexing below, where `n` goes up to 9.
  ASSERT_EQ(all.size(), 10u);
  Object& v = world.instantiate(all[std::size_t(n)]);
  SCOPED_TRACE(v.name());
  Object* model = v.find_child("Model").try_get();
  ASSERT_NE(model, nullptr);

  int wheels = 0, cabins = 0, glass = 0, drawn = 0;
  // The walk starts at "Model" and not at the vehicle, whose own collider would fail the first
  // check.
  walk(*model, [&](Object& o) {
    EXPECT_TRUE(o.get_component<engine::Collider>().empty()) << o.name() << " must only be drawn";
    EXPECT_TRUE(o.get_component<engine::Rigidbody>().empty()) << o.name();
    // rfind from position 0 is a prefix test, so WheelFL and WheelRR both match; the component is
    // required too, so a part that merely has such a name isn't counted.
    if (o.name().rfind("Wheel", 0) == 0 && !o.get_component<content::WheelVisual>().empty()) ++wheels;
    if (o.name() == "Cabin") ++cabins;
    auto r = o.get_component<engine::Renderer>();
    // Objects without a renderer are still checked for colliders but don't count as draws.
    if (r.empty()) return;
    ++drawn;
    if (o.name() == "Glass") {
      ++glass;
      EXPECT_LT(r->shared_material()->color().a, 1.0f) << "glass is see-through";
    }
  });
  // Three rather than four, so a three-wheeled vehicle passes.
  EXPECT_GE(wheels, 3);
  EXPECT_EQ(cabins, 1);
  EXPECT_EQ(glass, 1);
  EXPECT_GE(drawn, 12) << "built from parts";
  EXPECT_LE(drawn, 45) << "a sensible number of draws";
  // The plain box of the template no longer draws; its collider is still there.
  EXPECT_FALSE(v.get_component<engine::Renderer>()->enabled());
  EXPECT_FALSE(v.get_component<engine::Collider>().empty()) << "the collider check above would see one";
}

// Ten indices for each of two folders, 20 cases in all; the ten must agree with the size the test
// asserts.
std::vector<VehicleCase> every_vehicle() {
  std::vector<VehicleCase> cases;
  for (const char* folder : {"Cars", "SpawnCar"})
    for (int n = 0; n < 10; ++n) cases.push_back({folder, n});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TenVehicles, VehicleParts, ::testing::ValuesIn(every_vehicle()), [](const auto& info) {
  return std::string(info.param.folder) + std::to_string(info.param.n);
});

/// The angle the wheel's axle is turned about the vertical, in degrees.
float yaw_of(const Object& wheel) {
  // Rolling turns the wheel about this same x axis and leaves it in place, so only steering shows.
  // A quarter turn about the vertical takes (1, 0, 0) to (0, 0, -1), and atan2(1, 0) gives 90.
  glm::vec3 axle = wheel.local_rotation() * glm::vec3(1, 0, 0);
  return glm::degrees(std::atan2(-axle.z, axle.x));
}

TEST_F(Models, FrontWheelsSteerWithTheControllerAndAllWheelsRollWithTheCar) {
  Object& taxi = spawn(world.load_all("Cars").at(0)->path, {0, 1.2f, 0});
  auto& car = *taxi.get_component<engine::CarController>();
  world.run_seconds(1);  // settles on its springs
  Object& front = *taxi.find_child("Model")->find_child("WheelFL");
  Object& rear = *taxi.find_child("Model")->find_child("WheelRR");
  EXPECT_NEAR(yaw_of(front), 0, 0.01f);

  // From here the test writes the controller's input itself; no input axes are involved.
  car.external_control = true;
  car.engine_running = true;
  car.input.throttle = 0.6f;
  car.input.steer = -1;  // full left
  world.run_seconds(1.5);
  // Without a real steering angle the next check would also pass with both values at zero.
  ASSERT_LT(car.steer_angle(), -5);
  EXPECT_NEAR(yaw_of(front), car.steer_angle(), 0.5f);
  EXPECT_NEAR(yaw_of(rear), 0, 0.01f) << "the rear wheels don't steer";

  const float roll_before = rear.get_component<content::WheelVisual>()->roll_deg;
  // Steering to the other side catches a wheel that is stuck at its first angle or follows one
  // side only.
  car.input.steer = 0.6f;
  world.run_seconds(1);
  EXPECT_GT(car.steer_angle(), 3);
  EXPECT_NEAR(yaw_of(front), car.steer_angle(), 0.5f);
  EXPECT_NE(rear.get_component<content::WheelVisual>()->roll_deg, roll_before) << "rolls while the car moves";
}

TEST_F(Models, ParkedWheelsStandStill) {
  Object& parked = spawn("SpawnCar/Parked0Taxi", {0, 0.8f, 0});
  world.run_seconds(0.5);
  Object& front = *parked.find_child("Model")->find_child("WheelFL");
  EXPECT_FLOAT_EQ(front.get_component<content::WheelVisual>()->roll_deg, 0);
  EXPECT_NEAR(yaw_of(front), 0, 1e-4f);
}

// ---- people -------------------------------------------------------------------------------------

struct PersonRig : Models {
  // These point at objects the world owns and are valid for as long as the fixture's world is.
  Object* who = nullptr;
  content::PersonPose* pose = nullptr;
  engine::Animator* anim = nullptr;
  void SetUp() override {
    // The base goes first because it loads the scene the walker is then created in.
    Models::SetUp();
    who = &world.create_object("Walker");
    pose = &content::add_person(*who, {});
    anim = &who->add_component<engine::Animator>();
    anim->set_controller(content::character_controller());
    world.run_frames(2);
  }
  /// The largest leg swing seen over `frames` frames, moving `step` metres ahead each frame.
  float widest_stride(int frames, float step) {
    // The peak is kept, so the result doesn't depend on where in a swing the run ends. glm::angle
    // gives the size of a turn without its direction, so swings forward and back count alike; only
    // the left leg is sampled.
    float widest = 0;
    for (int i = 0; i < frames; ++i) {
      who->set_position(who->position() + glm::vec3(0, 0, step));
      world.step_frame();
      widest = std::max(widest, std::abs(glm::degrees(glm::angle(pose->leg_l->local_rotation()))));
    }
    return widest;
  }
};

TEST_F(PersonRig, StandingStillTheLegsStayTogetherWalkingTheySwingRunningWider) {
  // Turns metres per second into the metres per frame widest_stride takes: at 60 frames per
  // second, 1.5 m/s is 0.025 m a frame, or 3 m over 120 frames.
  const float dt = world.time().delta > 0 ? world.time().delta : 1.0f / 60;
  // Measured before the walker has moved, since a swing left over from walking would count towards
  // the peak.
  EXPECT_LT(widest_stride(60, 0), 1.0f);
  const float walking = widest_stride(120, 1.5f * dt);
  EXPECT_GT(walking, 12.0f);
  EXPECT_GT(pose->speed(), 1.2f);
  // The two legs are on opposite sides of their swing.
  const float left = pose->leg_l->local_rotation().x, right = pose->leg_r->local_rotation().x;
  // The x parts carry the direction of each swing, so opposite legs give a negative product; zero
  // is allowed for the moment the legs pass each other.
  EXPECT_LE(left * right, 0.0f);
  const float running = widest_stride(120, 7.0f * dt);
  EXPECT_GT(running, walking + 8);
  // This is a quaternion component, the sine of half the angle: 0.05 means a lean of nearly 6
  // degrees.
  EXPECT_GT(pose->torso->local_rotation().x, 0.05f) << "leans into the run";
}

TEST_F(PersonRig, TheWalkUpToTheDoorStridesAndTheSeatedStatesSitDown) {
  anim->play("Drive Car");
  // A step of 0 keeps the walker in place, so the swing can only come from the animator's state;
  // standing idle the same call stays below 1 degree.
  EXPECT_GT(widest_stride(30, 0), 10.0f) << "walks to the door even while a path moves it";
  const float standing_hips = pose->hips->local_position().y;
  anim->play("Sit");
  // A full second lets the change of posture finish before it is measured.
  world.run_seconds(1);
  EXPECT_NEAR(pose->sitting(), 1, 1e-3f);
  EXPECT_LT(pose->hips->local_position().y, standing_hips - 0.3f);
  EXPECT_LT(glm::degrees(glm::angle(pose->leg_l->local_rotation())), 95.0f);
  EXPECT_GT(glm::degrees(glm::angle(pose->leg_l->local_rotation())), 75.0f) << "legs out in front";
  anim->play("Idle");
  world.run_seconds(1);
  EXPECT_NEAR(pose->sitting(), 0, 1e-3f);
}

TEST(GarageModels, EveryCarOnTheTurntableHasWheelsAndGlassAndNoCollider) {
  engine::World world;
  content::register_all(world);
  world.load_scene_now("Garage");
  world.run_frames(2);
  carselection* garage = nullptr;
  world.for_each_object([&](Object& o) {
    // Should several objects carry the component, the last one visited is used.
    if (auto g = o.get_component<carselection>(); g.alive()) garage = g.try_get();
  });
  ASSERT_TRUE(garage);
  // An empty list would let the loop below pass without checking a car.
  ASSERT_FALSE(garage->vehicleSetting.empty());
  for (const auto& setting : garage->vehicleSetting) {
    Object& car = setting.vehicle.get();
    int wheels = 0, glass = 0;
    walk(car, [&](Object& o) {
      if (!o.get_component<content::WheelVisual>().empty()) ++wheels;
      if (o.name() == "Glass") ++glass;
      EXPECT_TRUE(o.get_component<engine::Collider>().empty()) << setting.name << ": " << o.name();
    });
    EXPECT_GE(wheels, 4) << setting.name;
    EXPECT_EQ(glass, 1) << setting.name;
  }
}

TEST_F(Models, PeopleInTheCityAndAtTheStopsAreBuiltFromParts) {
  Object& me = content::add_character(world, {0, 0, 0}, nullptr);
  ASSERT_TRUE(me.child(0).find_child("Person")) << "the person hides with the body when seated";
  // The body's own shape is not drawn, only the parts under "Person".
  EXPECT_FALSE(me.child(0).get_component<engine::Renderer>()->enabled());
  walk(*me.child(0).find_child("Person"), [](Object& o) { EXPECT_TRUE(o.get_component<engine::Collider>().empty()) << o.name(); });
  world.run_frames(2);
  // The pose sits on "Person" and the animator on the character's top object, so the two must have
  // been linked across the hierarchy by now.
  EXPECT_EQ(me.child(0).find_child("Person")->get_component<content::PersonPose>()->animator,
            me.get_component<engine::Animator>());
}

// ---- markers ------------------------------------------------------------------------------------

TEST_F(Models, AMarkersGlowGoesOutWithItAndCarriesNoTrigger) {
  Object& level = world.create_object("Level");
  Object& m = content::marker(world, level, "Marker", "PickUp", {0, 1.5f, 0}, engine::Color{0, 1, 0, 1});
  world.run_frames(1);
  auto& glow = *m.get_component<content::MarkerGlow>();
  // The loops over the parts would prove nothing if there were none.
  ASSERT_GE(glow.parts.size(), 2u);
  for (auto& p : glow.parts) {
    EXPECT_TRUE(p->enabled());
    EXPECT_TRUE(p->object().get_component<engine::Collider>().empty());
  }
  EXPECT_EQ(m.get_components_in_children<engine::BoxCollider>().size(), 1u) << "only the marker's own trigger";
  m.get_component<engine::Renderer>()->set_enabled(false);  // what a vehicle reaching it does
  // Only the marker's own renderer was switched off; the glow gets one frame to follow it.
  world.run_frames(1);
  for (auto& p : glow.parts) EXPECT_FALSE(p->enabled());
}

}  // namespace
