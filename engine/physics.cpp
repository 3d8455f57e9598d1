/*
 * Implements the component side of physics: setters store values on the component and, while it is
 * in the world, pass the change on to its Scene record. The pointer rec_ decides the path: it is
 * set by the Scene when a component is enabled and null otherwise, when the stored fields alone
 * answer. Changes to mass or centre of mass only mark the body's shape dirty, while collider
 * changes replace the record at once. Forces gather in pending_ and do not touch Bullet here.
 */
#include "engine/physics.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics/scene.h"
#include "engine/world.h"

namespace engine {

using physics_detail::to_bt;
using physics_detail::to_glm;

namespace {
// Looks the module up without adding it, so disabling a component never creates a physics world
// just to leave it.
physics_detail::Scene* scene_if_any() {
  World& w = World::current();
  Physics* p = w.module<Physics>();
  return p ? &p->scene() : nullptr;
}
}  // namespace

// ---- contacts -----------------------------------------------------------------------------------

Object& Collision::object() const { return collider.get().object(); }
const std::string& Collision::tag() const { return object().tag(); }
const ContactPoint& Collision::contact(int i) const {
  // An empty collision throws even for contact 0, so callers must check contact_count first.
  if (i < 0 || i >= contact_count)
    throw MissingReference("contact " + std::to_string(i) + " of a collision with " + std::to_string(contact_count));
  return contacts[std::size_t(i)];
}

Object& RaycastHit::object() const { return collider.get().object(); }

// ---- Rigidbody ----------------------------------------------------------------------------------

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::on_enable() { physics().scene().add_body(*this); }

void Rigidbody::on_disable() {
  if (auto* s = scene_if_any()) s->remove_body(*this);
}

void Rigidbody::set_mass(float mass) {
  // The floor matters because Bullet reads mass 0 as an immovable body; set_mass(0) stores 0.0001.
  mass_ = std::max(mass, 1e-4f);
  // Inertia is derived from mass and shape together, so a new mass needs a rebuild.
  if (rec_) rec_->shape_dirty = true;
}

void Rigidbody::set_kinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (!on) velocity_ = angular_velocity_ = glm::vec3(0);
  // Forces gathered under the old mode are dropped in both directions.
  pending_ = {};
  if (rec_) {
    // Rebuilt at the next sync; a body turned dynamic starts from rest.
    scene_if_any()->body_changed(*this);
    // The rebuild comes later, so the live velocities are zeroed now and a read before then
    // already sees rest.
    rec_->body->setLinearVelocity(btVector3(0, 0, 0));
    rec_->body->setAngularVelocity(btVector3(0, 0, 0));
    rec_->settled_velocity = btVector3(0, 0, 0);
  }
}

void Rigidbody::set_center_of_mass(glm::vec3 local) {
  center_of_mass_ = local;
  // Bullet places a body by its centre of mass, so the child shapes have to be shifted again.
  if (rec_) rec_->shape_dirty = true;
}

glm::vec3 Rigidbody::world_center_of_mass() const { return object().transform_point(center_of_mass_); }

glm::vec3 Rigidbody::velocity() const {
  // In the world Bullet holds the true velocity and velocity_ may be stale; a kinematic body
  // reports zero whatever was stored.
  if (rec_) return kinematic_ ? glm::vec3(0) : to_glm(rec_->body->getLinearVelocity());
  return velocity_;
}

void Rigidbody::set_velocity(glm::vec3 v) {
  velocity_ = v;
  if (rec_ && !kinematic_) {
    // Only a non-zero velocity wakes the body, so code that keeps setting zero lets it sleep on.
    if (v != glm::vec3(0)) physics_detail::Scene::wake(*rec_);
    rec_->body->setLinearVelocity(to_bt(v));
    // The settled copy is kept in line, so Scene::settled_velocity does not return the value from
    // before this call.
    rec_->settled_velocity = to_bt(v);
  }
}

glm::vec3 Rigidbody::angular_velocity() const {
  if (rec_) return kinematic_ ? glm::vec3(0) : to_glm(rec_->body->getAngularVelocity());
  return angular_velocity_;
}

void Rigidbody::set_angular_velocity(glm::vec3 w) {
  angular_velocity_ = w;
  if (rec_ && !kinematic_) {
    if (w != glm::vec3(0)) physics_detail::Scene::wake(*rec_);
    rec_->body->setAngularVelocity(to_bt(w));
  }
}

bool Rigidbody::is_sleeping() const { return rec_ && !kinematic_ && physics_detail::Scene::asleep(*rec_); }

void Rigidbody::wake_up() {
  if (rec_) physics_detail::Scene::wake(*rec_);
}

glm::vec3 Rigidbody::point_velocity(glm::vec3 world_point) const {
  // Adds the spin's share, w × r. With velocity (0, 0, 10), spin (0, 1, 0) and a point 2 along x
  // from the centre, the result is (0, 0, 8).
  return velocity() + glm::cross(angular_velocity(), world_point - world_center_of_mass());
}

// Each mode has its own sum because mass and step length enter differently. Repeated calls add up:
// 100 and then 50 along one axis in the same mode leave 150.
void Rigidbody::add_force(glm::vec3 f, ForceMode mode) {
  switch (mode) {
    case ForceMode::force: pending_.force += f; break;
    case ForceMode::acceleration: pending_.acceleration += f; break;
    case ForceMode::impulse: pending_.impulse += f; break;
    case ForceMode::velocity_change: pending_.velocity_change += f; break;
  }
  pending_.any = true;
}

void Rigidbody::add_torque(glm::vec3 t, ForceMode mode) {
  switch (mode) {
    case ForceMode::force: pending_.torque += t; break;
    case ForceMode::acceleration: pending_.angular_acceleration += t; break;
    case ForceMode::impulse: pending_.torque_impulse += t; break;
    case ForceMode::velocity_change: pending_.angular_velocity_change += t; break;
  }
  pending_.any = true;
}

void Rigidbody::add_relative_force(glm::vec3 f, ForceMode mode) { add_force(object().rotation() * f, mode); }
void Rigidbody::add_relative_torque(glm::vec3 t, ForceMode mode) { add_torque(object().rotation() * t, mode); }

void Rigidbody::add_force_at_position(glm::vec3 f, glm::vec3 point, ForceMode mode) {
  add_force(f, mode);
  // The lever arm starts at the centre of mass, not at the object's origin. A force (0, 0, 100)
  // applied 1 along x from it adds the torque (0, -100, 0).
  add_torque(glm::cross(point - world_center_of_mass(), f), mode);
}

// ---- Collider -----------------------------------------------------------------------------------

Collider::~Collider() = default;

void Collider::on_enable() { physics().scene().add_collider(*this); }

void Collider::on_disable() {
  if (auto* s = scene_if_any()) s->remove_collider(*this);
}

void Collider::shape_changed() {
  // Outside the world storing the value is enough, since add_collider reads the fields afresh.
  // Inside it, each call replaces the whole record, so a run of setters repeats that work.
  if (rec_) scene_if_any()->collider_changed(*this);
}

void Collider::set_trigger(bool on) {
  // Setting the same value returns early and spares the record a needless replacement.
  if (trigger_ == on) return;
  trigger_ = on;
  shape_changed();
}

void Collider::set_center(glm::vec3 c) {
  center_ = c;
  shape_changed();
}

void Collider::set_friction(float f) {
  friction_ = f;
  shape_changed();
}

void Collider::set_bounciness(float b) {
  bounciness_ = b;
  shape_changed();
}

Ref<Rigidbody> Collider::attached_rigidbody() const {
  // In the world this is the body the Scene attached, so a plane gives an empty Ref even on an
  // object with a body.
  if (rec_) return rec_->body ? Ref<Rigidbody>(rec_->body->comp) : Ref<Rigidbody>();
  // Outside the world the hierarchy is searched instead, and the first live Rigidbody counts even
  // if it is not simulated.
  for (const Object* o = &object(); o; o = o->parent())
    if (Ref<Rigidbody> rb = o->get_component<Rigidbody>(); rb.alive()) return rb;
  return {};
}

glm::vec3 Collider::world_center() const { return object().transform_point(center_); }

void BoxCollider::set_size(glm::vec3 s) {
  size_ = s;
  shape_changed();
}

void SphereCollider::set_radius(float r) {
  radius_ = r;
  shape_changed();
}

void CapsuleCollider::set_radius(float r) {
  radius_ = r;
  shape_changed();
}

void CapsuleCollider::set_height(float h) {
  height_ = h;
  shape_changed();
}

void CapsuleCollider::set_direction(int axis) {
  // Out-of-range axes are pulled in, so 5 becomes 2 (z).
  direction_ = std::clamp(axis, 0, 2);
  shape_changed();
}

// ---- Physics ------------------------------------------------------------------------------------

Physics::Physics() : scene_(std::make_unique<physics_detail::Scene>()) {}
// Defaulted here because the unique_ptr needs the complete Scene type to destroy it.
Physics::~Physics() = default;

glm::vec3 Physics::gravity() const { return scene_->gravity; }
void Physics::set_gravity(glm::vec3 g) { scene_->gravity = g; }

void Physics::set_layer_collision(int a, int b, bool collide) {
  if (a < 0 || a > 31 || b < 0 || b > 31) return;
  // Both directions are written because PairFilter reads only one side's mask. For layers 3 and 8
  // this changes bit 8 of mask 3 and bit 3 of mask 8.
  auto set = [&](int x, int y) {
    LayerMask& m = scene_->layer_masks[std::size_t(x)];
    m = collide ? (m | layer_bit(y)) : (m & ~layer_bit(y));
  };
  set(a, b);
  set(b, a);
}

bool Physics::layers_collide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (scene_->layer_masks[std::size_t(a)] & layer_bit(b)) != 0;
}

std::optional<RaycastHit> Physics::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                           bool hit_triggers, const Rigidbody* ignore) {
  return scene_->raycast(origin, direction, max_distance, mask, hit_triggers, ignore);
}

void Physics::set_sleeping(bool on) { scene_->set_sleeping(on); }
bool Physics::sleeping() const { return scene_->sleeping(); }

int Physics::body_count() const { return scene_->body_count(); }
int Physics::collider_count() const { return scene_->collider_count(); }
int Physics::contact_pair_count() const { return scene_->pair_count(); }

void Physics::fixed_step(World& world, float dt) { scene_->step(world, dt); }

Physics& physics() { return World::current().module_or_add<Physics>(); }

}  // namespace engine
