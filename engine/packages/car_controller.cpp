/*
 * Drives a car as one rigid body held up by a ray per wheel, with no wheel bodies. fixed_update()
 * picks the driver's input, and step(), called by Bullet through the Action while the world is
 * simulated, turns it into spring and tyre impulses. awake() must have set up the body and wheels
 * before the Action is added to the scene, and on_destroy() takes it out again. Collisions add to
 * the damage total and push nearby parts inwards; the original positions are kept so that a repair
 * can undo it.
 */
#include "engine/packages/car_controller.h"

#include <algorithm>
#include <cmath>

#include <BulletDynamics/Dynamics/btActionInterface.h>

#include "engine/object.h"
#include "engine/physics/scene.h"
#include "engine/world.h"

namespace engine {

using physics_detail::to_bt;
using physics_detail::to_glm;

class CarController::Action : public btActionInterface {
 public:
  explicit Action(CarController& car) : car_(car) {}
  // Bullet calls this once per internal simulation step, so dt is the length of that step and not
  // of the frame.
  void updateAction(btCollisionWorld*, btScalar dt) override { car_.step(float(dt)); }
  void debugDraw(btIDebugDraw*) override {}

 private:
  CarController& car_;
};

CarController::CarController() : action_(std::make_unique<Action>(*this)) {}
CarController::~CarController() = default;

void CarController::register_operations(Operations<CarController>& ops) {
  ops.add("start_engine", &CarController::start_engine);
  ops.add("stop_engine", &CarController::stop_engine);
  ops.add("repair_car", &CarController::repair_car);
  ops.add("restore_parts", &CarController::restore_parts);
  ops.add("reset", &CarController::reset);
}

void CarController::awake() {
  body_ = get_component<Rigidbody>();
  // An existing body keeps its own mass; just a body created here gets the tuning mass. Centre of
  // mass and angular factor are set on either.
  if (!body_.alive()) {
    auto& rb = object().add_component<Rigidbody>();
    rb.set_mass(tuning.mass);
    body_ = Ref<Rigidbody>(rb);
  }
  body_->set_center_of_mass(tuning.center_of_mass);
  body_->set_angular_factor(tuning.angular_factor);
  // Without wheels set beforehand, builds four from the tuning, front pair first. All of them
  // drive, and those at front_z steer.
  if (wheels.empty()) {
    for (float z : {tuning.front_z, tuning.rear_z})
      for (float x : {-tuning.half_track, tuning.half_track})
        wheels.push_back({{x, tuning.wheel_y, z}, z == tuning.front_z, true});
  }
  // The scene receives a raw pointer while this component keeps ownership, hence the removal in
  // on_destroy().
  physics().scene().add_action(action_.get());
  action_added_ = true;
}

void CarController::on_destroy() {
  if (!action_added_) return;
  // The physics module may already be gone at this point, and then there is nothing to remove
  // from.
  if (Physics* p = world().module<Physics>()) p->scene().remove_action(action_.get());
  action_added_ = false;
}

// Drops the held pedals, so a car enabled again doesn't start on old input.
void CarController::on_disable() { input = {}; }

void CarController::fixed_update() {
  // Leaves input untouched, so whatever other code has written there reaches step().
  if (external_control) return;
  input = can_control ? vehicle_manager().driver_input() : DriverInput{};
}

void CarController::step(float dt) {
  Rigidbody* rb = body_.try_get();
  if (!rb || !rb->simulated() || rb->is_kinematic()) {
    grounded_ = 0;
    return;
  }
  physics_detail::Scene& scene = physics().scene();
  btRigidBody* body = scene.bullet_body(*rb);
  // Written as !(dt > 0) so that a NaN is turned away along with zero and negative steps.
  if (!body || !(dt > 0)) {
    grounded_ = 0;
    return;
  }
  const CarTuning& t = tuning;
  if (!body->isActive()) {
    // A parked car sleeps on its wheels (keeping its grounded count) until the driver asks it to move.
    const DriverInput asked = is_active_and_enabled() ? input : DriverInput{};
    // Braking wakes the car too, because at a standstill the brake pedal means reverse. Steering
    // or the handbrake alone leaves it asleep.
    if (!engine_running || (asked.throttle <= 0 && asked.brake <= 0)) {
      forward_speed_ = 0;
      speed = 0;
      const float target = std::clamp(asked.steer, -1.0f, 1.0f) * t.max_steer_deg;
      const float turn = t.steer_speed_deg * dt;
      steer_deg_ += std::clamp(target - steer_deg_, -turn, turn);  // the wheels still turn at a standstill
      return;
    }
    rb->wake_up();
  }
  grounded_ = 0;

  // Bullet's body transform sits at the centre of mass. Shifting back by that offset gives the
  // object's own frame, in which the wheel positions are expressed.
  const btTransform pose = body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), to_bt(-rb->center_of_mass()));
  const btMatrix3x3& basis = pose.getBasis();
  const btVector3 up = basis * btVector3(0, 1, 0);
  const btVector3 fwd = basis * btVector3(0, 0, 1);
  const btVector3 com = body->getCenterOfMassPosition();
  const btVector3 v = to_bt(physics_detail::Scene::settled_velocity(*rb));
  forward_speed_ = float(v.dot(fwd));
  speed = float(v.length()) * 3.6f;

  // What the driver asks, gated by the engine.
  const DriverInput in = is_active_and_enabled() ? input : DriverInput{};
  float drive = engine_running ? std::clamp(in.throttle, 0.0f, 1.0f) : 0.0f;
  float brake = std::clamp(in.brake, 0.0f, 1.0f);
  // With the car stopped, brake 0.6 and no throttle give drive -0.6 and brake 0. Rolling forward
  // at reverse_below or faster, the same pedal still brakes.
  if (engine_running && brake > 0 && drive == 0 && forward_speed_ < t.reverse_below) {
    drive = -brake;  // the brake pedal backs a stopped car up
    brake = 0;
  }
  // Throttle while rolling backwards brakes first, and drives once the car has slowed enough.
  if (drive > 0 && forward_speed_ < -t.reverse_below) {
    brake = std::max(brake, drive);
    drive = 0;
  }
  if (drive > 0 && forward_speed_ * 3.6f >= t.max_speed_kmh) drive = 0;
  if (drive < 0 && -forward_speed_ * 3.6f >= t.max_reverse_kmh) drive = 0;
  // Comes last so that it overrides the reverse logic, which may just have cleared the brake.
  if (in.handbrake) brake = 1;

  const float speed_share = std::clamp(std::abs(forward_speed_) * 3.6f / std::max(1.0f, t.max_speed_kmh), 0.0f, 1.0f);
  // Steering reach narrows with speed: with 30 degrees at rest and 10 at top speed, half the top
  // speed allows 20.
  const float reach = t.max_steer_deg + (t.high_speed_steer_deg - t.max_steer_deg) * speed_share;
  const float target = std::clamp(in.steer, -1.0f, 1.0f) * reach;
  const float turn = t.steer_speed_deg * dt;
  // Moves towards the target by at most turn degrees, so a sudden input can't snap the wheels
  // over.
  steer_deg_ += std::clamp(target - steer_deg_, -turn, turn);

  // Wheel rays first, so the forces can be shared among the wheels that touch.
  struct Contact {
    bool hit = false;
    btVector3 point, normal;
    float compression = 0;
  };
  std::vector<Contact> contacts(wheels.size());
  const float length = t.suspension_rest + t.wheel_radius;
  int driven = 0;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    // Counts wheels in the air as well, so each driven wheel has a fixed part of the engine force
    // and the part of a lifted wheel is lost.
    if (wheels[i].drive) ++driven;
    const btVector3 origin = pose * to_bt(wheels[i].position);
    auto hit = scene.raycast_in_step(to_glm(origin), to_glm(-up), length, t.wheel_mask, rb);
    if (!hit) continue;
    Contact& c = contacts[i];
    c.hit = true;
    c.point = to_bt(hit->point);
    c.normal = to_bt(hit->normal);
    // With a rest length of 0.3 and a radius of 0.35 the ray is 0.65 long; a hit at 0.5 means 0.15
    // of compression.
    c.compression = std::clamp(length - hit->distance, 0.0f, length);
    ++grounded_;
  }
  if (grounded_ > 0) {
    const float share = 1.0f / float(grounded_);
    // The springs are tuned for the car's own mass; a body made lighter or heavier (the flying car
    // in the air) rides on them the same way instead of being thrown off or pressed flat.
    const float sprung = t.mass > 0 ? rb->mass() / t.mass : 1.0f;
    const float steer_rad = steer_deg_ * 3.14159265f / 180.0f;
    // Every wheel reads the same velocities, springs first, then the tyres, so the order the wheels
    // are visited in pulls the car to no side.
    std::vector<float> loads(wheels.size(), 0.0f);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
      const Contact& c = contacts[i];
      if (!c.hit) continue;
      const btVector3 rel = c.point - com;
      // Spring and damper along the car's up, never pulling.
      const float closing = float(body->getVelocityInLocalPoint(rel).dot(up));
      // A positive closing speed means the body is rising from the contact, which weakens the
      // spring; sinking strengthens it. At stiffness 30000, compression 0.1 and damping 3000,
      // rising at 0.5 gives 3000 - 1500 = 1500, and sinking at 0.5 gives 4500.
      const float spring =
          sprung * std::max(0.0f, t.suspension_stiffness * c.compression - t.suspension_damping * closing);
      // Stored as an impulse, force times dt, so it can be compared directly with the tyre
      // impulses below.
      loads[i] = spring * dt;
    }
    for (std::size_t i = 0; i < wheels.size(); ++i)
      if (contacts[i].hit) body->applyImpulse(up * loads[i], contacts[i].point - com);
    std::vector<std::pair<btVector3, btVector3>> tyre;  // impulse and where it acts
    tyre.reserve(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
      const Contact& c = contacts[i];
      if (!c.hit) continue;
      const btVector3 rel = c.point - com;
      const float load = loads[i];

      btVector3 wf = wheels[i].steer ? fwd.rotate(up, steer_rad) : fwd;
      // Flattens the rolling direction onto the ground. If almost nothing is left, the wheel
      // points along the normal and is skipped, as normalising would divide by nearly zero.
      wf -= c.normal * wf.dot(c.normal);
      if (wf.length2() < 1e-8f) continue;
      wf.normalize();
      const btVector3 ws = c.normal.cross(wf);
      const btVector3 vw = body->getVelocityInLocalPoint(rel);
      const float v_long = float(vw.dot(wf));
      const float v_lat = float(vw.dot(ws));
      // The denominator is the speed gained per unit of impulse at this point, so its inverse is
      // the mass the wheel feels there, spin included.
      const float m_long = 1.0f / std::max(1e-6f, float(body->computeImpulseDenominator(c.point, wf)));
      const float m_lat = 1.0f / std::max(1e-6f, float(body->computeImpulseDenominator(c.point, ws)));
      // Side grip cancels this wheel's share of the slide.
      float j_lat = -v_lat * m_lat * share;
      float j_long = 0;
      if (wheels[i].drive && driven > 0) j_long += drive * t.engine_force / float(driven) * dt;
      // The impulse that would halt this wheel's share of the motion. Capping the braking at it
      // keeps the brakes from pushing the car the other way: with slow 50 and stop 20, only 20 is
      // applied.
      const float stop = std::abs(v_long) * m_long * share;
      const float slow = brake * t.brake_force * share * dt + t.rolling_resistance * load;
      j_long -= std::copysign(std::min(slow, stop), v_long);
      // The tyre can't pass on more than its load allows.
      const float limit = t.tyre_grip * load;
      const float total = std::sqrt(j_long * j_long + j_lat * j_lat);
      // Scales both parts together, so hard braking or driving costs side grip. For 400 along, 300
      // across and a limit of 300, the total of 500 is scaled by 0.6 to 240 and 180.
      if (total > limit && total > 0) {
        j_long *= limit / total;
        j_lat *= limit / total;
      }
      // Shifts the point of action along the car's up. At roll_influence 1 it stays at the
      // contact; at 0 it is level with the centre of mass, so side grip no longer tips the car.
      const btVector3 at = rel - up * (rel.dot(up) * (1.0f - t.roll_influence));
      tyre.push_back({wf * j_long + ws * j_lat, at});
    }
    for (const auto& [impulse, at] : tyre) body->applyImpulse(impulse, at);
  }
  // Speed limits by rescaling, and never a broken velocity.
  btVector3 nv = body->getLinearVelocity();
  if (!std::isfinite(nv.x()) || !std::isfinite(nv.y()) || !std::isfinite(nv.z())) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    return;
  }
  const float cap = (nv.dot(fwd) < 0 ? t.max_reverse_kmh : t.max_speed_kmh) / 3.6f;
  const float len = float(nv.length());
  // Shortens the whole vector, vertical part included, and keeps its direction.
  if (len > cap && len > 0) body->setLinearVelocity(nv * (cap / len));
}

void CarController::on_collision_enter(Collision& hit) {
  // contacts[0] below and the averaging in take_damage() both need at least one contact.
  if (hit.contact_count == 0) return;
  const glm::vec3 r = hit.relative_velocity;
  const float min_force = tuning.min_collision_force;
  // A cheap early exit: the impact computed below can't exceed this length.
  if (glm::length(r) < min_force) return;
  if (!tuning.damage) return;
  Object* other = hit.collider.try_get() ? &hit.object() : nullptr;
  if (!other || !(tuning.damage_layers & layer_bit(other->layer()))) return;
  // Only the part of the hit across the car's up counts: landing on the wheels is no crash.
  const glm::vec3 u = object().up();
  const glm::vec3 n = hit.contacts[0].normal;
  // A normal along the car's up gives a factor of 0, a level one a factor of 1.
  const glm::vec3 across = r * (1.0f - std::abs(glm::dot(u, n)));
  const float len = glm::length(across);
  if (!(len > 0)) return;
  // Keeps just the speed along the normal, so a scrape counts less: 10 at 60 degrees from the
  // normal gives 5.
  const float impact = len * std::abs(glm::dot(n, across / len));
  if (impact < min_force) return;
  // Runs ahead of take_damage(), so the hook still sees the damage total from before this hit.
  if (const auto& hook = vehicle_manager().collision_hook()) world().run_guarded(*this, "collision hook", [&] { hook(*this, hit); });
  take_damage(hit, impact);
}

void CarController::take_damage(const Collision& hit, float impact) {
  repaired = false;
  damage += impact;
  glm::vec3 at(0);
  for (int i = 0; i < hit.contact_count; ++i) at += hit.contacts[std::size_t(i)].point;
  at /= float(hit.contact_count);
  const glm::vec3 push = hit.contacts[0].normal;  // the way the other pushed us: into the car
  // Depth grows with impact up to max_deform: 10 at 0.01 per unit of speed gives 0.1.
  const float depth = std::min(tuning.max_deform, impact * tuning.deform_per_speed);
  for (const Ref<Object>& ref : deformable_parts) {
    Object* part = ref.try_get();
    if (!part) continue;
    const float d = glm::distance(part->position(), at);
    if (d > tuning.deform_radius) continue;
    // The position is recorded at a part's first dent only; later hits must not replace it with an
    // already dented one.
    auto known = std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.object == ref; });
    if (known == parts_.end()) parts_.push_back({ref, part->local_position()});
    // Full depth at the hit, fading to none at the radius: 0.5 away with a radius of 2 leaves 0.75
    // of it.
    const float falloff = 1.0f - d / std::max(1e-3f, tuning.deform_radius);
    glm::vec3 p = part->position() + push * (depth * falloff);
    part->set_position(p);
  }
}

void CarController::restore_parts() {
  // Originals are local positions, so they remain right after the car has moved. Clearing the list
  // lets the next dent record them afresh.
  for (const Part& p : parts_)
    if (Object* o = p.object.try_get()) o->set_local_position(p.original);
  parts_.clear();
  damage = 0;
}

void CarController::repair() {
  restore_parts();
  repaired = true;
  repair_requested = false;
}

void CarController::repair_car() {
  repair_requested = true;
  repaired = false;
  repair();
}

void CarController::reset() {
  Object& o = object();
  const float yaw = o.euler_angles().y;
  // Keeps the heading but drops pitch and roll, which puts an overturned car upright; the lift
  // then raises it from where it lay.
  o.set_rotation(quat_from_euler({0, yaw, 0}));
  o.set_position(o.position() + glm::vec3(0, tuning.reset_lift, 0));
  if (Rigidbody* rb = body_.try_get()) {
    // Without this the car would carry its old slide or tumble into the new pose.
    rb->set_velocity(glm::vec3(0));
    rb->set_angular_velocity(glm::vec3(0));
  }
  steer_deg_ = 0;
}

}  // namespace engine
