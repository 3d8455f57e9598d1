/*
 * Maps engine bodies and colliders onto Bullet objects. Adding a component creates a record and
 * marks attachments dirty; resolve_attachments then gives each collider its nearest simulated body
 * or leaves it static. Solid parts of a body have no Bullet object of their own: rebuild_body
 * merges them into the body's shape, while triggers and static colliders get their own collision
 * object. Records own the Bullet objects, and Bullet's user pointers lead back to the records, so
 * an object must leave the world before its record or shape is freed.
 */
#include "engine/physics/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine::physics_detail {
namespace {

struct Side {
  BodyRec* body = nullptr;  // the body this Bullet object belongs to
  bool trigger = false;
  bool dynamic = false;
  bool empty = false;  // a body without solid parts
  int layer = 0;
};

Side classify(const btCollisionObject* o) {
  Side s;
  // The user index tells which record type the user pointer holds, so it must be read before the
  // cast.
  if (o->getUserIndex() == int(RecKind::body)) {
    auto* b = static_cast<BodyRec*>(o->getUserPointer());
    s.body = b;
    s.dynamic = !b->kinematic;
    s.empty = b->solids.empty();
    s.layer = b->layer;
  } else {
    auto* c = static_cast<ColliderRec*>(o->getUserPointer());
    s.body = c->body;
    s.trigger = c->trigger;
    s.layer = c->layer;
  }
  return s;
}

// Which Bullet objects may become a pair: never two parts of one body, never two statics, never a
// solid pair without a dynamic body; a trigger pairs with anything that has a body.
class PairFilter : public btOverlapFilterCallback {
 public:
  explicit PairFilter(const std::array<LayerMask, 32>& masks) : masks_(masks) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Side a = classify(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Side b = classify(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a.body && a.body == b.body) return false;
    if (!a.body && !b.body) return false;
    // Only the body's own object can be empty here; triggers riding on such a body are classified
    // as colliders and still pair.
    if (a.empty || b.empty) return false;
    // Reading one direction is enough because Physics::set_layer_collision keeps the masks
    // symmetric.
    if (!(masks_[std::size_t(a.layer & 31)] & layer_bit(b.layer & 31))) return false;
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
  }

 private:
  // Held by reference, so changes to the Scene's masks are seen without a new filter.
  const std::array<LayerMask, 32>& masks_;
};

glm::vec3 abs_scale(const Object& o) { return glm::abs(o.lossy_scale()); }

void set_body_activation(btRigidBody& r, bool may_sleep) {
  if (may_sleep) {
    r.setSleepingThresholds(sleep_linear, sleep_angular);
    // Bullet's ordinary state setter will not leave DISABLE_DEACTIVATION, so the state has to be
    // forced before the body can sleep again.
    if (r.getActivationState() == DISABLE_DEACTIVATION) r.forceActivationState(ACTIVE_TAG);
    r.activate(true);
  } else {
    r.forceActivationState(DISABLE_DEACTIVATION);
  }
}

}  // namespace

Scene::Scene() {
  layer_masks.fill(all_layers);
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  // A box landing flat on a plane gets all its corners at once instead of tipping over one.
  config_->setPlaneConvexMultipointIterations(3, 3);
  dispatcher_ = std::make_unique<TriggerDispatcher>(config_.get());
  gDeactivationTime = sleep_delay;  // Bullet keeps the delay process-wide
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  // Gravity, forces and drag are integrated by us before the step, so Bullet's own stay off.
  world_->setGravity(btVector3(0, 0, 0));
  // Bullet then refreshes bounding boxes only for active objects, which spares resting and static
  // ones.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>(layer_masks);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // The final true makes this a pre-tick callback, so the actions run before Bullet solves the
  // tick; `this` comes back as the world's user info.
  world_->setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar dt) {
        auto* self = static_cast<Scene*>(w->getWorldUserInfo());
        // Looping by index with a fresh size check stays valid if an action appends another, which
        // then runs in the same pass.
        for (std::size_t i = 0; i < self->actions_.size(); ++i) self->actions_[i]->updateAction(w, dt);
      },
      this, true);
}

// Everything leaves the Bullet world before the records that own it are freed. Clearing rec_ makes
// components fall back to their stored values, and a later remove_body or remove_collider returns
// early.
Scene::~Scene() {
  for (auto& c : colliders_) {
    if (c->object && c->in_world) world_->removeCollisionObject(c->object.get());
    c->comp->rec_ = nullptr;
  }
  for (auto& b : bodies_) {
    if (b->in_world) world_->removeRigidBody(b->body.get());
    b->comp->rec_ = nullptr;
  }
  for (int i = world_->getNumConstraints() - 1; i >= 0; --i) world_->removeConstraint(world_->getConstraint(i));
  world_.reset();
  bodies_.clear();
  colliders_.clear();
}

btTransform Scene::object_pose(const Object& o) const { return to_bt(o.position(), o.rotation()); }

// ---- bodies -------------------------------------------------------------------------------------

void Scene::add_body(Rigidbody& rb) {
  // The record lives on the heap, so the pointers held by the component and by Bullet stay valid
  // when bodies_ grows.
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  b.comp = &rb;
  b.obj = &rb.object();
  b.serial = next_serial_++;
  // A body needs some shape from the start; the empty one serves until rebuild_body finds solid
  // parts.
  b.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b.empty.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(int(RecKind::body));
  b.body->setUserPointer(&b);
  b.body->setDamping(0, 0);
  // Clearing the flags also switches off the gyroscopic forces Bullet enables by default.
  b.body->setFlags(0);
  set_body_activation(*b.body, sleeping_);
  // Velocities set or saved while the body was out of the world take effect here.
  b.body->setLinearVelocity(to_bt(rb.velocity_));
  b.body->setAngularVelocity(to_bt(rb.angular_velocity_));
  rb.rec_ = &b;
  bodies_.push_back(std::move(rec));
  attachments_dirty_ = true;
}

void Scene::remove_body(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  // Saved before the record goes, so a body that is hidden and shown again carries on with its
  // motion.
  rb.velocity_ = to_glm(b->body->getLinearVelocity());
  rb.angular_velocity_ = to_glm(b->body->getAngularVelocity());
  // Its parts stand alone until the next sync finds them another body.
  for (ColliderRec* c : std::vector<ColliderRec*>(b->solids)) attach(*c, nullptr);
  // Walks a copy because attach erases the collider from the list being read.
  for (ColliderRec* c : std::vector<ColliderRec*>(b->triggers)) attach(*c, nullptr);
  extract_body(*b);
  rb.rec_ = nullptr;
  std::erase_if(bodies_, [&](const std::unique_ptr<BodyRec>& p) { return p.get() == b; });
  attachments_dirty_ = true;
}

void Scene::body_changed(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  b->shape_dirty = true;
}

btRigidBody* Scene::bullet_body(const Rigidbody& rb) const { return rb.rec_ ? rb.rec_->body.get() : nullptr; }

glm::vec3 Scene::settled_velocity(const Rigidbody& rb) {
  return rb.rec_ && !rb.rec_->kinematic ? to_glm(rb.rec_->settled_velocity) : glm::vec3(0);
}

void Scene::insert_body(BodyRec& b) {
  if (b.in_world) return;
  // The group and mask are neutral values; with a filter callback installed, Bullet asks
  // PairFilter instead.
  world_->addRigidBody(b.body.get(), 1, -1);
  b.in_world = true;
}

void Scene::extract_body(BodyRec& b) {
  if (!b.in_world) return;
  world_->removeRigidBody(b.body.get());
  b.in_world = false;
}

// Brings a body in line with its component and attached colliders. It leaves the world first and
// returns last, so Bullet drops contact pairs made with the old shape or layer and filters new
// ones. The pose comes from the object, not from the previous Bullet transform.
void Scene::rebuild_body(BodyRec& b) {
  Rigidbody& rb = *b.comp;
  extract_body(b);
  b.shape_dirty = false;
  b.layer = b.obj->layer();
  b.com = rb.center_of_mass_;
  const btTransform body_pose = object_pose(*b.obj);
  const btTransform inv_body = body_pose.inverse();
  for (ColliderRec* c : b.solids) c->local = inv_body * object_pose(*c->obj) * btTransform(btQuaternion::getIdentity(), to_bt(c->comp->center_));
  for (ColliderRec* c : b.triggers) c->local = inv_body * object_pose(*c->obj) * btTransform(btQuaternion::getIdentity(), to_bt(c->comp->center_));
  // Bullet's body origin is the centre of mass, so parts move by -com and the body by +com. With
  // com (0, -0.5, 0), a part at the object's origin sits at (0, 0.5, 0) in a body placed 0.5
  // lower, which puts it back where it was.
  const btTransform com_shift(btQuaternion::getIdentity(), to_bt(-b.com));

  btCollisionShape* use = b.empty.get();
  b.shape.reset();
  bool identity = b.solids.size() == 1 && b.com == glm::vec3(0) &&
                  b.solids[0]->local.getOrigin().fuzzyZero() &&
                  std::abs(std::abs(b.solids[0]->local.getRotation().w()) - 1) < 1e-7f;
  // A single centred, unrotated part is used directly without a compound. The test takes the
  // absolute value of w because q and -q are the same rotation.
  if (identity) {
    use = b.solids[0]->shape.get();
  } else if (!b.solids.empty()) {
    auto compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
    // Children go in in the order of solids, which lets collider_of use Bullet's child index as an
    // index into that list.
    for (ColliderRec* c : b.solids) compound->addChildShape(com_shift * c->local, c->shape.get());
    use = compound.get();
    b.shape = std::move(compound);
  }
  b.kinematic = rb.kinematic_;
  btVector3 inertia(1, 1, 1);
  if (use != b.empty.get()) use->calculateLocalInertia(rb.mass_, inertia);
  else inertia = btVector3(1, 1, 1) * (0.1f * rb.mass_);
  b.body->setCollisionShape(use);
  if (b.kinematic) {
    // Zero mass makes Bullet flag the body as static, so the flags are corrected after this call.
    b.body->setMassProps(0, btVector3(0, 0, 0));
    b.body->setCollisionFlags((b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                              ~btCollisionObject::CF_STATIC_OBJECT);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    b.body->setMassProps(rb.mass_, inertia);
    b.body->setCollisionFlags(b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                              btCollisionObject::CF_STATIC_OBJECT));
  }
  if (!b.solids.empty()) {
    // Bullet keeps one friction and one restitution per body, so the first solid part sets them
    // for the whole body.
    b.body->setFriction(b.solids[0]->comp->friction_);
    b.body->setRestitution(b.solids[0]->comp->bounciness_);
  }
  b.body->updateInertiaTensor();
  btTransform t = body_pose * btTransform(btQuaternion::getIdentity(), to_bt(b.com));
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  // Kinematic bodies stay awake, so whatever rests on one wakes as soon as it moves.
  set_body_activation(*b.body, sleeping_ && !b.kinematic);
  b.version = b.obj->transform_version();
  // For attached colliders the version is stored relative to the body's, unlike the absolute one
  // insert_static keeps for static colliders.
  for (ColliderRec* c : b.solids) c->version = c->obj->transform_version() - b.version;
  for (ColliderRec* c : b.triggers) c->version = c->obj->transform_version() - b.version;
  insert_body(b);
}

void Scene::wake(BodyRec& b) {
  // Such a body never sleeps, so there is nothing to wake.
  if (b.body->getActivationState() == DISABLE_DEACTIVATION) return;
  b.body->activate(true);
}

bool Scene::asleep(const BodyRec& b) { return !b.body->isActive(); }

void Scene::set_sleeping(bool on) {
  sleeping_ = on;
  // Kinematic bodies stay awake even when sleeping is switched on.
  for (auto& rec : bodies_) set_body_activation(*rec->body, on && !rec->kinematic);
}

// ---- colliders ----------------------------------------------------------------------------------

void Scene::build_shape(ColliderRec& c) {
  const Collider& col = *c.comp;
  const glm::vec3 s = abs_scale(*c.obj);
  switch (col.shape_) {
    case Collider::Shape::box:
      // Bullet takes half extents: size (1.8, 1.2, 4.2) at scale 1 becomes (0.9, 0.6, 2.1). The
      // floor keeps a flat or zero-sized box from degenerating.
      c.shape = std::make_unique<btBoxShape>(to_bt(glm::max(col.size_ * s * 0.5f, glm::vec3(1e-3f))));
      break;
    case Collider::Shape::sphere:
      // A Bullet sphere cannot be stretched, so the largest scale axis sets its radius: 0.5 at
      // scale (1, 3, 2) becomes 1.5.
      c.shape = std::make_unique<btSphereShape>(std::max(1e-3f, col.radius_ * std::max({s.x, s.y, s.z})));
      break;
    case Collider::Shape::capsule: {
      const int axis = std::clamp(col.direction_, 0, 2);
      const float along = s[axis];
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(1e-3f, col.radius_ * across);
      // Bullet's capsule height leaves out the caps. Radius 0.5 and height 2 give a middle part of
      // 1; a height below twice the radius gives 0, which is a sphere.
      const float h = std::max(0.0f, col.height_ * along - 2 * r);
      if (axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 1) c.shape = std::make_unique<btCapsuleShape>(r, h);
      else c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      break;
    }
    case Collider::Shape::plane:
      c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
      break;
  }
}

void Scene::add_collider(Collider& col) {
  auto rec = std::make_unique<ColliderRec>();
  ColliderRec& c = *rec;
  c.comp = &col;
  c.obj = &col.object();
  c.serial = next_serial_++;
  // The record keeps its own trigger flag, so after set_trigger the old record is still removed
  // from the list it was filed in.
  c.trigger = col.trigger_;
  c.layer = c.obj->layer();
  build_shape(c);
  col.rec_ = &c;
  colliders_.push_back(std::move(rec));
  // Nothing enters Bullet yet; resolve_attachments decides between a body part and a static
  // object.
  attachments_dirty_ = true;
}

void Scene::remove_collider(Collider& col) {
  ColliderRec* c = col.rec_;
  if (!c) return;
  // Remembered here because attach clears c->body.
  BodyRec* body = c->body;
  attach(*c, nullptr);
  // With no body, attach has just put the collider into the world as a static object, so it is
  // taken out again before it is freed.
  extract_static(*c);
  // The body may still point at this shape: give it its new one before the shape goes.
  if (body) rebuild_body(*body);
  col.rec_ = nullptr;
  std::erase_if(colliders_, [&](const std::unique_ptr<ColliderRec>& p) { return p.get() == c; });
}

void Scene::collider_changed(Collider& col) {
  if (!col.rec_) return;
  // Shape, trigger flag and material are all read when a record is made, so replacing the record
  // covers any change. Its attachment is found anew at the next resolve.
  remove_collider(col);
  add_collider(col);
}

void Scene::insert_static(ColliderRec& c) {
  if (c.in_world) return;
  if (!c.object) {
    c.object = std::make_unique<btCollisionObject>();
    c.object->setUserIndex(int(RecKind::collider));
    c.object->setUserPointer(&c);
  }
  btCollisionObject& o = *c.object;
  o.setCollisionShape(c.shape.get());
  o.setFriction(c.comp->friction_);
  o.setRestitution(c.comp->bounciness_);
  int flags = o.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // Contacts are still detected but Bullet applies no push.
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.body) {
    // A trigger that rides on a body.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setActivationState(DISABLE_DEACTIVATION);
    // Goes from the body's centre of mass back to the object's frame and then to the collider's
    // place. It relies on c.local, which rebuild_body computes.
    const btTransform t = c.body->body->getWorldTransform() *
                          btTransform(btQuaternion::getIdentity(), to_bt(-c.body->com)) * c.local;
    o.setWorldTransform(t);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setActivationState(ISLAND_SLEEPING);
    o.setWorldTransform(object_pose(*c.obj) * btTransform(btQuaternion::getIdentity(), to_bt(c.comp->center_)));
    c.version = c.obj->transform_version();
  }
  o.setCollisionFlags(flags);
  o.setInterpolationWorldTransform(o.getWorldTransform());
  c.layer = c.obj->layer();
  world_->addCollisionObject(&o, 1, -1);
  c.in_world = true;
}

void Scene::extract_static(ColliderRec& c) {
  if (!c.in_world) return;
  world_->removeCollisionObject(c.object.get());
  c.in_world = false;
}

// Moves a collider from its present owner to a body, or to the static world when body is null. The
// old owner is undone first, by c.trigger, because solids and triggers sit in separate lists and
// only solids are part of the body's shape.
void Scene::attach(ColliderRec& c, BodyRec* body) {
  if (c.body) {
    BodyRec& old = *c.body;
    if (c.trigger) {
      extract_static(c);
      std::erase(old.triggers, &c);
    } else {
      std::erase(old.solids, &c);
      old.shape_dirty = true;
    }
  } else {
    extract_static(c);
  }
  c.body = body;
  // Must come before insert_static, which writes the real version for a static collider.
  c.version = ~0ull;
  if (!body) {
    insert_static(c);
  } else if (c.trigger) {
    body->triggers.push_back(&c);
    body->shape_dirty = true;  // recomputes the trigger's place on the body
  } else {
    body->solids.push_back(&c);
    body->shape_dirty = true;
  }
}

void Scene::resolve_attachments() {
  attachments_dirty_ = false;
  for (auto& rec : colliders_) {
    ColliderRec& c = *rec;
    BodyRec* target = nullptr;
    for (Object* o = c.obj; o && !target; o = o->parent()) {
      Ref<Rigidbody> rb = o->get_component<Rigidbody>();
      // A body that is not simulated has no record, so the search goes on to the next ancestor.
      if (Rigidbody* r = rb.try_get()) target = r->rec_;
    }
    if (target && c.comp->shape_ == Collider::Shape::plane) target = nullptr;  // planes stay static
    // The second test catches a new static collider: its target and current body are both null,
    // yet it has not been inserted.
    if (target != c.body || (!target && !c.in_world)) attach(c, target);
  }
}

ColliderRec* Scene::collider_of(const btCollisionObject* o, int child) const {
  if (o->getUserIndex() == int(RecKind::collider)) return static_cast<ColliderRec*>(o->getUserPointer());
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  // A body without solid parts has no collider to name, so callers must expect null.
  if (b->solids.empty()) return nullptr;
  if (child >= 0 && child < int(b->solids.size())) return b->solids[std::size_t(child)];
  // A shape used without a compound has no valid child index, and its only part is the first.
  return b->solids[0];
}

BodyRec* Scene::body_of(const btCollisionObject* o) {
  if (o->getUserIndex() == int(RecKind::body)) return static_cast<BodyRec*>(o->getUserPointer());
  // Null for a static collider; a trigger riding on a body yields that body.
  return static_cast<ColliderRec*>(o->getUserPointer())->body;
}

}  // namespace engine::physics_detail
