// Prints the cost of one physics step for two scenes, each built once through the engine's physics
// and once directly on Bullet in the same run, and the ratio of the two. Figures, not pass/fail:
// the target is a ratio of 1.2 or less.
//   A: 500 dynamic boxes falling onto a plane, with 50 sphere triggers among them, every body kept
//      awake; "A sleeping" is the same scene with settled bodies put to sleep.
//   B: 10 driving cars among 300 static boxes and 50 triggers.
// Both sides use the same Bullet settings (multipoint plane contacts, static bounds updated on
// demand, the same sleep thresholds and trigger pairs tested while asleep); the direct side scans
// the manifolds for trigger overlaps and copies every body's pose out, as a game loop on bare
// Bullet would.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "engine/engine.h"
#include "engine/packages/car_controller.h"
#include "engine/physics.h"
#include "engine/physics/scene.h"

namespace {

constexpr float dt = 0.02f;
// Run before the clock starts. 20 steps of 0.02 s are 0.4 s of fall, about 0.78 m, so the lowest
// boxes, whose undersides start 0.5 m up, have already landed when timing begins.
constexpr int warmup_steps = 20;
constexpr int timed_steps = 300;
constexpr int rounds = 3;

using Clock = std::chrono::steady_clock;

// Deterministic positions shared by both sides.
struct Layout {
  std::vector<glm::vec3> boxes, triggers, statics, cars;
};

Layout falling_boxes() {
  Layout l;
  // Five layers of 10 by 10, 1.3 apart so that unit boxes start without touching. Box 237 is
  // column 7, row 3, layer 2, at (3.1, 3.8, -2.1).
  for (int i = 0; i < 500; ++i)
    l.boxes.push_back({float(i % 10) * 1.3f - 6, 1 + float(i / 100) * 1.4f, float((i / 10) % 10) * 1.3f - 6});
  // Two layers of 5 by 5 at heights 0.8 and 3.8, over the same ground as the boxes, so falling
  // boxes pass through them.
  for (int i = 0; i < 50; ++i) l.triggers.push_back({float(i % 5) * 3 - 6, 0.8f + float(i / 25) * 3, float((i / 5) % 5) * 3 - 6});
  return l;
}

Layout driving_cars() {
  Layout l;
  for (int i = 0; i < 300; ++i) {
    const float a = float(i) * 2.399963f;  // spread on a disc, clear of the circle the cars drive
    // The radius grows from 45 at i = 0 to just under 85 at i = 299.
    const float r = 45 + 40 * std::sqrt(float(i) / 300);
    l.statics.push_back({std::cos(a) * r, 0.5f, std::sin(a) * r});
  }
  for (int i = 0; i < 50; ++i) {
    // A ring of radius 20: neighbours sit about 2.5 apart, less than the 3 of a trigger's
    // diameter, so the ring has no gaps.
    const float a = float(i) / 50 * 6.2831853f;
    l.triggers.push_back({std::cos(a) * 20, 1, std::sin(a) * 20});
  }
  for (int i = 0; i < 10; ++i) l.cars.push_back({float(i % 5) * 6 - 12, 1, float(i / 5) * 10 - 5});
  return l;
}

// ---- through the engine -------------------------------------------------------------------------

engine::WorldOptions one_step() {
  engine::WorldOptions o;
  o.frame_step = dt;
  o.fixed_step = dt;
  return o;
}

// Builds the layout in a fresh world and returns the mean microseconds per step. The timed loop
// calls fixed_step itself and runs no world frames, so the figure stays comparable with
// Direct::step().
double engine_scene(const Layout& l, bool cars, bool sleeping) {
  engine::World world(one_step());
  world.add_scene("bench", [&](engine::World& w) {
    engine::physics().set_sleeping(sleeping);
    if (cars) {
      auto& g = w.create_object("Road");
      // The road is 1 thick and centred at -0.5, which puts its top at height 0, level with the
      // plane used when there are no cars.
      g.set_position({0, -0.5f, 0});
      g.add_component<engine::BoxCollider>().set_size({400, 1, 400});
    } else {
      w.create_object("Ground").add_component<engine::PlaneCollider>();
    }
    for (const glm::vec3& p : l.boxes) {
      auto& o = w.create_object("Box");
      o.set_position(p);
      o.add_component<engine::Rigidbody>();
      o.add_component<engine::BoxCollider>();
    }
    for (const glm::vec3& p : l.statics) {
      auto& o = w.create_object("Rock");
      o.set_position(p);
      o.add_component<engine::BoxCollider>();
    }
    for (const glm::vec3& p : l.triggers) {
      auto& o = w.create_object("Zone");
      o.set_position(p);
      auto& s = o.add_component<engine::SphereCollider>();
      s.set_radius(1.5f);
      s.set_trigger(true);
    }
    for (std::size_t i = 0; i < l.cars.size(); ++i) {
      auto& o = w.create_object("Car");
      o.set_position(l.cars[i]);
      o.add_component<engine::Rigidbody>().set_mass(1200);
      o.add_component<engine::BoxCollider>().set_size({1.8f, 0.8f, 4});
      auto& car = o.add_component<engine::CarController>();
      car.start_engine();
      car.external_control = true;
      car.input.throttle = 0.7f;
      // Odd and even cars steer opposite ways, and the input is set once for the whole run.
      car.input.steer = i % 2 ? 0.5f : -0.5f;
    }
  });
  world.load_scene_now(0);
  engine::Physics& ph = engine::physics();
  for (int i = 0; i < warmup_steps; ++i) ph.fixed_step(world, dt);
  const auto t0 = Clock::now();
  for (int i = 0; i < timed_steps; ++i) ph.fixed_step(world, dt);
  const auto t1 = Clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / timed_steps;
}

// ---- directly on Bullet -------------------------------------------------------------------------

struct Direct {
  explicit Direct(bool sleep) : sleeping(sleep) {
    // This is a Bullet global, not a setting of one world, so it holds for every Bullet world in
    // the process.
    gDeactivationTime = engine::physics_detail::sleep_delay;
    config.setPlaneConvexMultipointIterations(3, 3);
    world.setGravity(btVector3(0, -9.81f, 0));
    // With this off, Bullet refreshes the bounds of active objects only. A static object therefore
    // has to be in its final place before it is added, as fixed() does.
    world.setForceUpdateAllAabbs(false);
  }
  // Members are destroyed in reverse order of declaration, so vehicles, bodies and statics would
  // go before the world that still points to them. Taking them out here first keeps the world's
  // own destructor from touching freed objects.
  ~Direct() {
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
  // Makes a dynamic body owned by this struct. The reference stays valid as the vector grows,
  // because the vector moves only the pointers; the vehicles depend on that. The shape has to
  // outlive the body.
  btRigidBody& body(btCollisionShape* shape, float mass, const btVector3& at) {
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    // No motion state is given, so the body's own world transform is the pose that step() copies
    // out.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody& b = *bodies.back();
    if (sleeping) b.setSleepingThresholds(engine::physics_detail::sleep_linear, engine::physics_detail::sleep_angular);
    else b.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&b);
    return b;
  }
  void fixed(btCollisionShape* shape, const btVector3& at, bool trigger) {
    statics.push_back(std::make_unique<btCollisionObject>());
    btCollisionObject& o = *statics.back();
    o.setCollisionShape(shape);
    o.getWorldTransform().setOrigin(at);
    // A trigger still gets contact manifolds, which step() needs for its scan, but the solver does
    // not push bodies out of it.
    if (trigger) o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o.setUserIndex(trigger ? 1 : 0);
    // The mask leaves out the static group, so rocks, ground and triggers are not paired with one
    // another.
    world.addCollisionObject(&o, btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
  }
  void step() {
    // Zero substeps makes Bullet advance once by exactly the time passed in, with no accumulator
    // that could run no step or several.
    world.stepSimulation(dt, 0, dt);
    int touching = 0;
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      // fixed() gives triggers user index 1, and bodies keep Bullet's default of -1, so only
      // manifolds with a trigger pass.
      if (m->getBody0()->getUserIndex() != 1 && m->getBody1()->getUserIndex() != 1) continue;
      for (int j = 0; j < m->getNumContacts(); ++j)
        if (m->getContactPoint(j).getDistance() <= 0) {
          ++touching;
          break;
        }
    }
    overlaps += touching;
    // Allocates on the first step, during warm-up; later calls find the size unchanged.
    poses.resize(bodies.size());
    for (std::size_t i = 0; i < bodies.size(); ++i) poses[i] = bodies[i]->getWorldTransform();
  }

  bool sleeping;
  // The order of these members matters: the dispatcher takes the config's address, the world takes
  // those of all four above it, and shapes come before the bodies so that they are destroyed after
  // them.
  btDefaultCollisionConfiguration config;
  engine::physics_detail::TriggerDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  std::vector<btTransform> poses;
  long overlaps = 0;
};

double direct_scene(const Layout& l, bool cars, bool sleeping) {
  Direct d(sleeping);
  auto shape = [&](btCollisionShape* s) {
    d.shapes.emplace_back(s);
    return s;
  };
  // Bullet takes half extents, so (200, 0.5, 200) is the same road as the engine side's size of
  // (400, 1, 400).
  if (cars) d.fixed(shape(new btBoxShape(btVector3(200, 0.5f, 200))), btVector3(0, -0.5f, 0), false);
  else d.fixed(shape(new btStaticPlaneShape(btVector3(0, 1, 0), 0)), btVector3(0, 0, 0), false);
  for (const glm::vec3& p : l.boxes) d.body(shape(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f))), 1, btVector3(p.x, p.y, p.z));
  for (const glm::vec3& p : l.statics) d.fixed(shape(new btBoxShape(btVector3(0.5f, 0.5f, 0.5f))), btVector3(p.x, p.y, p.z), false);
  for (const glm::vec3& p : l.triggers) d.fixed(shape(new btSphereShape(1.5f)), btVector3(p.x, p.y, p.z), true);
  if (!l.cars.empty()) d.raycaster = std::make_unique<btDefaultVehicleRaycaster>(&d.world);
  for (std::size_t i = 0; i < l.cars.size(); ++i) {
    auto* chassis_box = shape(new btBoxShape(btVector3(0.9f, 0.4f, 2)));
    auto* chassis = static_cast<btCompoundShape*>(shape(new btCompoundShape(false, 1)));
    btTransform low = btTransform::getIdentity();
    // A body's origin is its centre of mass. The box is raised 0.45 within the compound and the
    // body placed 0.45 lower, so for a car at height 1 the body sits at 0.55 and the box centre is
    // still at 1.
    low.setOrigin(btVector3(0, 0.45f, -0.1f));  // a low centre of mass, as the engine's car has
    chassis->addChildShape(low, chassis_box);
    const glm::vec3 p = l.cars[i];
    btRigidBody& b = d.body(chassis, 1200, btVector3(p.x, p.y - 0.45f, p.z));
    btRaycastVehicle::btVehicleTuning tuning;
    d.vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, &b, d.raycaster.get()));
    btRaycastVehicle& v = *d.vehicles.back();
    // Axis indices for right, up and forward: x, y and z.
    v.setCoordinateSystem(0, 1, 2);
    // The front pair is added first and so becomes wheels 0 and 1, which the steering test on w
    // below relies on.
    for (float z : {1.3f, -1.3f})
      for (float x : {-0.8f, 0.8f})
        v.addWheel(btVector3(x, 0.25f, z + 0.1f), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, z > 0);
    for (int w = 0; w < v.getNumWheels(); ++w) {
      v.getWheelInfo(w).m_suspensionStiffness = 27;
      v.getWheelInfo(w).m_wheelsDampingRelaxation = 2.3f;
      v.getWheelInfo(w).m_wheelsDampingCompression = 4.4f;
      v.getWheelInfo(w).m_frictionSlip = 1.3f;
      v.getWheelInfo(w).m_rollInfluence = 0.25f;
      // 910 for each of the four wheels. Bullet keeps force and steering until they are changed,
      // so setting them once drives the whole run.
      v.applyEngineForce(0.7f * 5200 / 4, w);
      if (w < 2) v.setSteeringValue(i % 2 ? 0.3f : -0.3f, w);
    }
    d.world.addAction(&v);
  }
  for (int i = 0; i < warmup_steps; ++i) d.step();
  const auto t0 = Clock::now();
  for (int i = 0; i < timed_steps; ++i) d.step();
  const auto t1 = Clock::now();
  return std::chrono::duration<double, std::micro>(t1 - t0).count() / timed_steps;
}

void compare(const char* name, const Layout& l, bool cars, bool sleeping) {
  // Each side keeps its fastest round, since disturbance from the machine mostly adds time. The
  // two bests may come from different rounds; 60 against 50 prints a ratio of 1.20.
  double ours = 1e30, bare = 1e30;
  for (int r = 0; r < rounds; ++r) {
    // Alternate the order so neither side always runs on a warmer cache.
    if (r % 2 == 0) {
      ours = std::min(ours, engine_scene(l, cars, sleeping));
      bare = std::min(bare, direct_scene(l, cars, sleeping));
    } else {
      bare = std::min(bare, direct_scene(l, cars, sleeping));
      ours = std::min(ours, engine_scene(l, cars, sleeping));
    }
  }
  std::printf("%-48s engine %8.1f us/step   bullet %8.1f us/step   ratio %.2f (target <= 1.20)\n", name, ours, bare,
              ours / bare);
}

}  // namespace

int main() {
  engine::set_console_log(false);
  std::printf("physics step cost, best of %d rounds of %d steps (%.0f ms steps)\n", rounds, timed_steps, dt * 1000);
  compare("A: 500 falling boxes, 50 sphere triggers", falling_boxes(), false, false);
  // The layout functions use no random numbers, so this run starts from the same positions as the
  // one before and differs only in sleeping.
  compare("A sleeping: 500 falling boxes, 50 sphere triggers", falling_boxes(), false, true);
  compare("B: 10 driving cars, 300 static boxes, 50 triggers", driving_cars(), true, true);
  return 0;
}
