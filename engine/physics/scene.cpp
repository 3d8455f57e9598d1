/*
 * Drives a Bullet world from the engine's objects and turns its results back into object poses and
 * contact callbacks. Components register as body and collider records, which Bullet objects point
 * back to through their user pointers. Most changes only mark records dirty; sync then attaches
 * colliders to bodies and rebuilds shapes. A step runs in a fixed order: sync, integrate forces,
 * let Bullet solve, copy poses out, gather contacts into pairs, deliver callbacks. Records own the
 * Bullet objects, which have to leave the world before their record is freed. Ray casts read the
 * same world through the same records.
 */
#include "engine/physics/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine::physics_detail {
namespace {

// Contacts closer than this count as touching; triggers need a real overlap.
constexpr float contact_offset = 0.01f;

// One NaN or infinite component is enough to fail. pre_step tests velocities with it and post_step
// tests poses, which keeps bad numbers from spreading.
bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
bool finite(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

// What the pair filter needs to know about one Bullet object, whichever kind of record stands
// behind it.
struct Side {
  BodyRec* body = nullptr;  // the body this Bullet object belongs to
  bool trigger = false;
  bool dynamic = false;
  bool empty = false;  // a body without solid parts
  int layer = 0;
};

// The user index says which record type the untyped user pointer holds, so both must be set
// together before an object enters the world. A body's Bullet object reports no trigger, because
// triggers keep a Bullet object of their own even when they ride on a body.
Side classify(const btCollisionObject* o) {
  Side s;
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
  // Keeps a reference to the scene's mask table, not a copy, so the table has to outlive the
  // filter.
  explicit PairFilter(const std::array<LayerMask, 32>& masks) : masks_(masks) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Side a = classify(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Side b = classify(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (a.body && a.body == b.body) return false;
    // Without a body on either side both are standalone colliders, so this also rules out a
    // standalone trigger against a static.
    if (!a.body && !b.body) return false;
    if (a.empty || b.empty) return false;
    // Only the first side's mask row is read, and Bullet picks the order of the proxies, so the
    // table has to be symmetric for a stable answer. Masking with 31 keeps the index inside the 32
    // rows.
    if (!(masks_[std::size_t(a.layer & 31)] & layer_bit(b.layer & 31))) return false;
    // Comes before the dynamic test, so a trigger also pairs with a kinematic body, while two
    // kinematic solids do not pair.
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;
  }

 private:
  const std::array<LayerMask, 32>& masks_;
};

// A mirrored object has negative scale, but shape extents must be positive.
glm::vec3 abs_scale(const Object& o) { return glm::abs(o.lossy_scale()); }

// Bullet's setActivationState, which activate uses, refuses to leave DISABLE_DEACTIVATION. The
// forced change to ACTIVE_TAG therefore has to come first, or a body could not be allowed to sleep
// again.
void set_body_activation(btRigidBody& r, bool may_sleep) {
  if (may_sleep) {
    r.setSleepingThresholds(sleep_linear, sleep_angular);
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
  // Bullet then refreshes the bounds of active objects only, so whatever moves an inactive one has
  // to call updateSingleAabb, as sync does.
  world_->setForceUpdateAllAabbs(false);
  filter_ = std::make_unique<PairFilter>(layer_masks);
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // The final true makes this a pre-tick callback: actions run inside stepSimulation before
  // collision detection and solving. The index loop rereads the size, so an action may append
  // another one. The world keeps this scene's address, so the scene must stay where it is.
  world_->setInternalTickCallback(
      [](btDynamicsWorld* w, btScalar dt) {
        auto* self = static_cast<Scene*>(w->getWorldUserInfo());
        for (std::size_t i = 0; i < self->actions_.size(); ++i) self->actions_[i]->updateAction(w, dt);
      },
      this, true);
}

// Clears the components' back pointers, since they may outlive the scene. Constraints go while the
// bodies still exist, because removing one also updates the bodies it joins. The world is
// destroyed before the records, and bodies before colliders, as a body may use a collider's shape
// directly.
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

// Carries no scale, because Bullet poses are rigid; build_shape puts the scale into the shape
// instead.
btTransform Scene::object_pose(const Object& o) const { return to_bt(o.position(), o.rotation()); }

// ---- bodies -------------------------------------------------------------------------------------

void Scene::add_body(Rigidbody& rb) {
  // The new body has an empty shape and stays outside the world until rebuild_body inserts it. It
  // has no motion state, so poses are copied by hand in sync and post_step. Velocities stored on
  // the component seed it, which lets a body that was removed and added again carry on moving.
  auto rec = std::make_unique<BodyRec>();
  BodyRec& b = *rec;
  b.comp = &rb;
  b.obj = &rb.object();
  b.serial = next_serial_++;
  b.empty = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b.empty.get(), btVector3(1, 1, 1));
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(int(RecKind::body));
  b.body->setUserPointer(&b);
  // Drag is applied in pre_step, so Bullet's damping would count it twice.
  b.body->setDamping(0, 0);
  // Clears Bullet's default gyroscopic flag, so spinning bodies get no extra torque from the
  // solver.
  b.body->setFlags(0);
  set_body_activation(*b.body, sleeping_);
  b.body->setLinearVelocity(to_bt(rb.velocity_));
  b.body->setAngularVelocity(to_bt(rb.angular_velocity_));
  rb.rec_ = &b;
  bodies_.push_back(std::move(rec));
  // Colliders on this object or below it may now belong to this body.
  attachments_dirty_ = true;
}

// Saves the velocities on the component before the Bullet body goes. The part lists are copied for
// the loops because attach erases from the originals while they run.
void Scene::remove_body(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  rb.velocity_ = to_glm(b->body->getLinearVelocity());
  rb.angular_velocity_ = to_glm(b->body->getAngularVelocity());
  // Its parts stand alone until the next sync finds them another body.
  for (ColliderRec* c : std::vector<ColliderRec*>(b->solids)) attach(*c, nullptr);
  for (ColliderRec* c : std::vector<ColliderRec*>(b->triggers)) attach(*c, nullptr);
  // Bullet does not own the body, so it has to leave the world before its record is erased.
  extract_body(*b);
  rb.rec_ = nullptr;
  std::erase_if(bodies_, [&](const std::unique_ptr<BodyRec>& p) { return p.get() == b; });
  attachments_dirty_ = true;
}

// Only leaves a mark; the rebuild waits for the next sync, so several changes in a row cost one
// rebuild.
void Scene::body_changed(Rigidbody& rb) {
  BodyRec* b = rb.rec_;
  if (!b) return;
  b->shape_dirty = true;
}

btRigidBody* Scene::bullet_body(const Rigidbody& rb) const { return rb.rec_ ? rb.rec_->body.get() : nullptr; }

// Velocity as of the last finished step, unaffected by forces or velocity changes applied since.
// Kinematic, sleeping and unregistered bodies give zero.
glm::vec3 Scene::settled_velocity(const Rigidbody& rb) {
  return rb.rec_ && !rb.rec_->kinematic ? to_glm(rb.rec_->settled_velocity) : glm::vec3(0);
}

void Scene::insert_body(BodyRec& b) {
  if (b.in_world) return;
  // Group 1 with a full mask is a placeholder: once an overlap filter callback is set, Bullet asks
  // that instead of comparing groups.
  world_->addRigidBody(b.body.get(), 1, -1);
  b.in_world = true;
}

void Scene::extract_body(BodyRec& b) {
  if (!b.in_world) return;
  world_->removeRigidBody(b.body.get());
  b.in_world = false;
}

// Recomputes everything Bullet holds about a body: part poses, shape, mass, flags and pose. The
// body is out of the world meanwhile, so no cached pair or contact refers to the old shape, and
// inserting it again runs the pair filter with the new layer.
void Scene::rebuild_body(BodyRec& b) {
  Rigidbody& rb = *b.comp;
  extract_body(b);
  b.shape_dirty = false;
  b.layer = b.obj->layer();
  b.com = rb.center_of_mass_;
  const btTransform body_pose = object_pose(*b.obj);
  const btTransform inv_body = body_pose.inverse();
  // Part poses are relative to the object's origin, not to the centre of mass, and already include
  // the collider's own centre offset.
  for (ColliderRec* c : b.solids) c->local = inv_body * object_pose(*c->obj) * btTransform(btQuaternion::getIdentity(), to_bt(c->comp->center_));
  for (ColliderRec* c : b.triggers) c->local = inv_body * object_pose(*c->obj) * btTransform(btQuaternion::getIdentity(), to_bt(c->comp->center_));
  // Bullet puts a body's origin at its centre of mass, so children shift the other way. With the
  // centre of mass at (0, 1, 0), a part at (0, 3, 0) becomes a child at (0, 2, 0), and the body
  // sits at the object's pose moved by (0, 1, 0). Code that needs the object's pose back
  // multiplies by the inverse shift.
  const btTransform com_shift(btQuaternion::getIdentity(), to_bt(-b.com));

  btCollisionShape* use = b.empty.get();
  b.shape.reset();
  // A single part that sits exactly on the body needs no compound. A quaternion and its negative
  // are the same rotation, hence the absolute value of w before comparing it with 1.
  bool identity = b.solids.size() == 1 && b.com == glm::vec3(0) &&
                  b.solids[0]->local.getOrigin().fuzzyZero() &&
                  std::abs(std::abs(b.solids[0]->local.getRotation().w()) - 1) < 1e-7f;
  if (identity) {
    use = b.solids[0]->shape.get();
  } else if (!b.solids.empty()) {
    auto compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
    // Children are added in the order of solids, so a child index that Bullet reports in a contact
    // or ray hit is also an index into solids. collider_of depends on this.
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
    b.body->setMassProps(0, btVector3(0, 0, 0));
    // Has to follow setMassProps, which marks a body of zero mass as static; kinematic is wanted
    // here instead.
    b.body->setCollisionFlags((b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                              ~btCollisionObject::CF_STATIC_OBJECT);
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    b.body->setMassProps(rb.mass_, inertia);
    b.body->setCollisionFlags(b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                              btCollisionObject::CF_STATIC_OBJECT));
  }
  // The whole body uses the surface of its first solid, as Bullet keeps one friction and one
  // restitution per object.
  if (!b.solids.empty()) {
    b.body->setFriction(b.solids[0]->comp->friction_);
    b.body->setRestitution(b.solids[0]->comp->bounciness_);
  }
  b.body->updateInertiaTensor();
  btTransform t = body_pose * btTransform(btQuaternion::getIdentity(), to_bt(b.com));
  b.body->setWorldTransform(t);
  // Setting both transforms keeps Bullet from reading a velocity out of the jump to the new pose.
  b.body->setInterpolationWorldTransform(t);
  // Kinematic bodies stay awake, so whatever rests on one wakes as soon as it moves.
  set_body_activation(*b.body, sleeping_ && !b.kinematic);
  b.version = b.obj->transform_version();
  // Parts remember the difference between their transform version and the body's. With the body at
  // 10 and a part at 14 it is 4, and it stays 4 while both rise together, as at 11 and 15. A part
  // that moves alone to 16 gives 5, which sync takes as a reason to rebuild.
  for (ColliderRec* c : b.solids) c->version = c->obj->transform_version() - b.version;
  for (ColliderRec* c : b.triggers) c->version = c->obj->transform_version() - b.version;
  insert_body(b);
}

void Scene::wake(BodyRec& b) {
  // A body in this state cannot fall asleep, so there is nothing to wake.
  if (b.body->getActivationState() == DISABLE_DEACTIVATION) return;
  b.body->activate(true);
}

bool Scene::asleep(const BodyRec& b) { return !b.body->isActive(); }

// Turning sleep on or off also wakes bodies that were asleep. Kinematic bodies keep the state that
// rebuild_body gave them.
void Scene::set_sleeping(bool on) {
  sleeping_ = on;
  for (auto& rec : bodies_) set_body_activation(*rec->body, on && !rec->kinematic);
}

// ---- colliders ----------------------------------------------------------------------------------

void Scene::build_shape(ColliderRec& c) {
  // Turns the collider's size and its object's world scale into a Bullet shape. Sizes have a small
  // lower limit, so zero size or scale still gives a usable shape. Since the scale is baked in, a
  // new scale needs a new shape.
  const Collider& col = *c.comp;
  const glm::vec3 s = abs_scale(*c.obj);
  switch (col.shape_) {
    case Collider::Shape::box:
      // Bullet takes half extents: size (2, 1, 1) with scale (1, 3, 1) gives (1, 1.5, 0.5).
      c.shape = std::make_unique<btBoxShape>(to_bt(glm::max(col.size_ * s * 0.5f, glm::vec3(1e-3f))));
      break;
    case Collider::Shape::sphere:
      // A sphere cannot stretch, so the largest axis scale decides its radius.
      c.shape = std::make_unique<btSphereShape>(std::max(1e-3f, col.radius_ * std::max({s.x, s.y, s.z})));
      break;
    case Collider::Shape::capsule: {
      const int axis = std::clamp(col.direction_, 0, 2);
      const float along = s[axis];
      // The modulo picks the other two axes, for example 0 and 1 when the capsule lies along 2.
      const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
      const float r = std::max(1e-3f, col.radius_ * across);
      // The collider's height includes both caps, while Bullet wants only the part between them.
      // Height 2 and radius 0.5 give 1; height 0.8 with the same radius would give -0.2, so it is
      // clamped to 0 and the capsule becomes a sphere.
      const float h = std::max(0.0f, col.height_ * along - 2 * r);
      if (axis == 0) c.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 1) c.shape = std::make_unique<btCapsuleShape>(r, h);
      else c.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      break;
    }
    case Collider::Shape::plane:
      // An endless plane through the object's origin facing its local up axis; size and scale have
      // no effect.
      c.shape = std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), 0);
      break;
  }
}

// Builds the record and its shape but puts nothing in the world. The dirty flag makes the next
// sync choose a body for it or insert it on its own.
void Scene::add_collider(Collider& col) {
  auto rec = std::make_unique<ColliderRec>();
  ColliderRec& c = *rec;
  c.comp = &col;
  c.obj = &col.object();
  c.serial = next_serial_++;
  c.trigger = col.trigger_;
  c.layer = c.obj->layer();
  build_shape(c);
  col.rec_ = &c;
  colliders_.push_back(std::move(rec));
  attachments_dirty_ = true;
}

void Scene::remove_collider(Collider& col) {
  ColliderRec* c = col.rec_;
  if (!c) return;
  BodyRec* body = c->body;
  // Detaching puts the collider into the world as a standalone object, so extract_static has to
  // follow before the record is erased.
  attach(*c, nullptr);
  extract_static(*c);
  // The body may still point at this shape: give it its new one before the shape goes.
  if (body) rebuild_body(*body);
  col.rec_ = nullptr;
  std::erase_if(colliders_, [&](const std::unique_ptr<ColliderRec>& p) { return p.get() == c; });
}

// Replaces the record instead of editing it, which picks up a new shape, trigger flag and surface
// at once. The new record has a new serial and so a new pair key: a contact that goes on across
// the change is reported as an exit and a fresh enter.
void Scene::collider_changed(Collider& col) {
  if (!col.rec_) return;
  remove_collider(col);
  add_collider(col);
}

// Puts a collider into the world as its own Bullet object, which happens for standalone colliders
// and for triggers riding on a body. Solid parts of a body have no such object, as they live in
// the body's shape. The object is created once and reused by later inserts.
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
  // Contacts are still found, so triggers can be reported, but the solver pushes nothing apart.
  if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (c.body) {
    // A trigger that rides on a body.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    // Kept active because pre_step moves it and Bullet refreshes bounds of active objects only.
    o.setActivationState(DISABLE_DEACTIVATION);
    // Relies on c.local, so rebuild_body must have run for this body since the trigger joined it.
    // sync inserts triggers right after a rebuild for that reason.
    const btTransform t = c.body->body->getWorldTransform() *
                          btTransform(btQuaternion::getIdentity(), to_bt(-c.body->com)) * c.local;
    o.setWorldTransform(t);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    o.setActivationState(ISLAND_SLEEPING);
    o.setWorldTransform(object_pose(*c.obj) * btTransform(btQuaternion::getIdentity(), to_bt(c.comp->center_)));
    // A standalone collider stores its plain version, unlike a body's part, which stores a
    // difference.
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

// Moves a collider from its present owner to another body, or to standing alone when body is null.
// A trigger or standalone collider leaves the world through its own object; a solid only marks its
// old body, whose shape still contains it until the rebuild.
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
  // Matches no real version, so an old value cannot pass as current. It must come before
  // insert_static, which records the true version of a standalone collider; parts get theirs in
  // rebuild_body.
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

// Finds the owner of each collider by walking from its object up the parents to the nearest
// registered Rigidbody. A Rigidbody without a record is passed over and the walk goes on.
void Scene::resolve_attachments() {
  attachments_dirty_ = false;
  for (auto& rec : colliders_) {
    ColliderRec& c = *rec;
    BodyRec* target = nullptr;
    for (Object* o = c.obj; o && !target; o = o->parent()) {
      Ref<Rigidbody> rb = o->get_component<Rigidbody>();
      if (Rigidbody* r = rb.try_get()) target = r->rec_;
    }
    if (target && c.comp->shape_ == Collider::Shape::plane) target = nullptr;  // planes stay static
    // The second condition catches new standalone colliders: their body is already null, so
    // nothing changed, yet they still have to enter the world.
    if (target != c.body || (!target && !c.in_world)) attach(c, target);
  }
}

// Maps a Bullet hit back to a collider. The child index is valid for compounds; a single
// uncompounded shape reports -1 and falls back to the first solid. The result is null for a body
// without solids, so callers have to check it.
ColliderRec* Scene::collider_of(const btCollisionObject* o, int child) const {
  if (o->getUserIndex() == int(RecKind::collider)) return static_cast<ColliderRec*>(o->getUserPointer());
  auto* b = static_cast<BodyRec*>(o->getUserPointer());
  if (b->solids.empty()) return nullptr;
  if (child >= 0 && child < int(b->solids.size())) return b->solids[std::size_t(child)];
  return b->solids[0];
}

// Null for a standalone collider.
BodyRec* Scene::body_of(const btCollisionObject* o) {
  if (o->getUserIndex() == int(RecKind::body)) return static_cast<BodyRec*>(o->getUserPointer());
  return static_cast<ColliderRec*>(o->getUserPointer())->body;
}

// ---- the step -----------------------------------------------------------------------------------

void Scene::sync() {
  // A removed component leaves at once, not at the end of the frame.
  auto removed = [](const Component& c) { return c.is_being_destroyed() && !c.object().is_being_destroyed(); };
  // Walks backwards because a removal erases the current entry and shifts the later ones. Bodies
  // go first, so their parts stand alone before the colliders are looked at.
  for (std::size_t i = bodies_.size(); i-- > 0;)
    if (removed(*bodies_[i]->comp)) remove_body(*bodies_[i]->comp);
  for (std::size_t i = colliders_.size(); i-- > 0;)
    if (removed(*colliders_[i]->comp)) remove_collider(*colliders_[i]->comp);
  // The first round can discover a moved collider, which may mean a new parent. The second then
  // resolves attachments again and checks versions against the new owners. Two rounds bound the
  // work; a flag still set afterwards is handled by the next sync.
  for (int round = 0; round < 2; ++round) {
    if (attachments_dirty_) resolve_attachments();
    for (auto& rec : colliders_) {
      ColliderRec& c = *rec;
      const std::uint64_t v = c.obj->transform_version();
      if (c.body) {
        // The coming rebuild recomputes all part poses, so comparing versions is pointless here.
        if (c.body->shape_dirty) continue;
        if (v - c.body->obj->transform_version() != c.version) {
          // Moved against its body, or moved out from under it.
          c.body->shape_dirty = true;
          attachments_dirty_ = true;
        }
      } else if (v != c.version || c.layer != c.obj->layer()) {
        attachments_dirty_ = true;  // may have been put under a body
        if (c.layer != c.obj->layer()) {
          // A layer change needs a fresh insert, because Bullet runs the pair filter when a pair
          // is formed. A plain move below only needs a new pose and new bounds.
          extract_static(c);
          insert_static(c);
        } else if (c.in_world) {
          c.object->setWorldTransform(object_pose(*c.obj) *
                                      btTransform(btQuaternion::getIdentity(), to_bt(c.comp->center_)));
          c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
          // Standalone colliders do not count as active, so Bullet would keep their old bounds and
          // miss contacts at the new place.
          world_->updateSingleAabb(c.object.get());
        }
        c.version = v;
      }
    }
    if (!attachments_dirty_) break;
  }
  // Runs after the collider pass, which is what marks shapes dirty.
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    if (b.shape_dirty || b.layer != b.obj->layer()) {
      rebuild_body(b);
      // The rebuild gave each trigger a new local pose; inserting it again applies that pose and
      // also puts a newly attached trigger into the world.
      for (ColliderRec* c : b.triggers) {
        extract_static(*c);
        insert_static(*c);
      }
      continue;
    }
    const std::uint64_t v = b.obj->transform_version();
    // post_step records the version after writing its own pose, so a difference here means
    // something else moved the object.
    if (v != b.version) {
      // Game code moved it: the body takes the new pose and keeps its velocity.
      const btTransform t = object_pose(*b.obj) * btTransform(btQuaternion::getIdentity(), to_bt(b.com));
      b.body->setWorldTransform(t);
      b.body->setInterpolationWorldTransform(t);
      world_->updateSingleAabb(b.body.get());
      wake(b);
      b.version = v;
    }
  }
}

// Turns gravity, pending forces and drag into velocities before Bullet solves contacts, and
// records them for gather. Pending input is cleared once used, so it acts for one step. Runs after
// sync, which guarantees that each trigger on a body has its Bullet object.
void Scene::pre_step(float dt) {
  const btVector3 g = to_bt(gravity);
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    btRigidBody& r = *b.body;
    Rigidbody& rb = *b.comp;
    Rigidbody::Pending& p = rb.pending_;
    if (b.kinematic) {
      r.setLinearVelocity(btVector3(0, 0, 0));
      r.setAngularVelocity(btVector3(0, 0, 0));
      // Forces on a kinematic body are dropped, not saved for when it becomes dynamic.
      p = {};
      b.pre_velocity = b.pre_angular = btVector3(0, 0, 0);
      b.pre_com = r.getCenterOfMassPosition();
      continue;
    }
    if (!r.isActive()) {
      // Asleep: only a force or torque wakes it; otherwise it keeps its pose and zero velocity.
      if (!p.any) {
        b.pre_velocity = b.pre_angular = btVector3(0, 0, 0);
        b.pre_com = r.getCenterOfMassPosition();
        continue;
      }
      wake(b);
    }
    const float inv_m = 1.0f / rb.mass_;
    btVector3 v = r.getLinearVelocity();
    btVector3 w = r.getAngularVelocity();
    if (rb.use_gravity_) v += g * dt;
    // A locked axis overrides the angular factor and lets no torque through.
    const btVector3 factor(rb.lock_.x ? 0 : rb.angular_factor_.x, rb.lock_.y ? 0 : rb.angular_factor_.y,
                           rb.lock_.z ? 0 : rb.angular_factor_.z);
    if (p.any) {
      // Force and acceleration act over time, impulse and velocity change at once; only force and
      // impulse depend on mass. For mass 2 and dt 0.02, a force of 10 adds 0.1 to the velocity,
      // while an impulse of 10 adds 5.
      v += to_bt(p.force) * (inv_m * dt) + to_bt(p.acceleration) * dt + to_bt(p.impulse) * inv_m +
           to_bt(p.velocity_change);
      // The world inertia depends on the current rotation, so it is refreshed before torque is
      // applied.
      r.updateInertiaTensor();
      const btMatrix3x3& inv_i = r.getInvInertiaTensorWorld();
      btVector3 dw = inv_i * (to_bt(p.torque) * dt + to_bt(p.torque_impulse)) + to_bt(p.angular_acceleration) * dt +
                     to_bt(p.angular_velocity_change);
      w += dw * factor;
      p = {};
    }
    // Drag 0.5 with dt 0.02 leaves 0.99 of the speed. The clamp matters when drag times dt exceeds
    // 1: the body stops instead of reversing.
    v *= std::max(0.0f, 1.0f - rb.drag_ * dt);
    w *= std::max(0.0f, 1.0f - rb.angular_drag_ * dt);
    if (rb.lock_.x) w.setX(0);
    if (rb.lock_.y) w.setY(0);
    if (rb.lock_.z) w.setZ(0);
    // One bad force would otherwise spread through the solver to whatever the body touches.
    if (!finite(v) || !finite(w)) v = w = btVector3(0, 0, 0);
    // Holds the solver to the same limits, so contacts cannot turn a locked axis either.
    r.setAngularFactor(factor);
    r.setLinearVelocity(v);
    r.setAngularVelocity(w);
    // The solver is about to change the velocities; gather needs the ones from before the impact.
    b.pre_velocity = v;
    b.pre_angular = w;
    b.pre_com = r.getCenterOfMassPosition();
  }
  // Triggers riding on bodies take their body's pose.
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    if (b.triggers.empty()) continue;
    // Undoes the centre of mass offset, because local poses are relative to the object's origin.
    const btTransform base = b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), to_bt(-b.com));
    for (ColliderRec* c : b.triggers) {
      c->object->setWorldTransform(base * c->local);
      c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
    }
  }
}

void Scene::post_step() {
  // Writes the solved poses to the objects. Kinematic bodies are skipped, as their objects lead
  // and the bodies follow.
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    if (b.kinematic) continue;
    btRigidBody& r = *b.body;
    if (!r.isActive()) {
      // Writing an unchanged pose in each step would raise the object's transform version for
      // nothing.
      if (b.asleep_posed) continue;
      b.asleep_posed = true;  // the step that put it to sleep still moved it: hand that pose over once
    } else {
      b.asleep_posed = false;
    }
    const btTransform t = r.getWorldTransform() * btTransform(btQuaternion::getIdentity(), to_bt(-b.com));
    if (!finite(t)) {
      // Never hand a broken pose to the scene: put the body back where its object is, at rest.
      log_warning("physics: the body of \"" + b.obj->name() + "\" blew up; it was put back at rest");
      const btTransform back = object_pose(*b.obj) * btTransform(btQuaternion::getIdentity(), to_bt(b.com));
      r.setWorldTransform(back);
      r.setInterpolationWorldTransform(back);
      r.setLinearVelocity(btVector3(0, 0, 0));
      r.setAngularVelocity(btVector3(0, 0, 0));
      continue;
    }
    b.settled_velocity = b.asleep_posed ? btVector3(0, 0, 0) : r.getLinearVelocity();
    const btQuaternion q = t.getRotation();
    b.obj->set_pose({to_glm(t.getOrigin()), to_glm(q)});
    // Read after set_pose, so the next sync does not mistake this write for a move by game code
    // and wake the body.
    b.version = b.obj->transform_version();
  }
}

// sync has to come first so Bullet sees current poses and shapes. Callbacks come last, when Bullet
// has finished and game code can change the scene.
void Scene::step(World& world, float dt) {
  sync();
  pre_step(dt);
  // Zero substeps selects Bullet's variable step: one internal step of exactly dt, with no
  // leftover time carried over.
  world_->stepSimulation(dt, 0, dt);
  post_step();
  // The counter rises before gathering, so a pair whose seen equals step_count_ touched in the
  // latest step.
  gather(++step_count_);
  deliver(world);
}

namespace {
// Velocity of a point on a moving body: linear part plus spin crossed with the arm from the centre
// of mass. Without a body the point stands still.
btVector3 point_velocity(const BodyRec* b, const btVector3& at) {
  if (!b) return btVector3(0, 0, 0);
  return b->pre_velocity + b->pre_angular.cross(at - b->pre_com);
}
}  // namespace

// Merges Bullet's contact points into one Pair per two colliders and stamps it with the step.
// Several manifolds can feed one pair, and one manifold can feed several when a body has many
// parts. Pairs not stamped are left as they are, and deliver takes them as ended.
void Scene::gather(std::int64_t step) {
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Neighbouring points mostly belong to the same pair, so the last one is remembered to save a
    // lookup. It is replaced right after a push_back, which may move the list and leave the old
    // pointer dangling.
    Pair* last = nullptr;
    std::uint64_t last_key = 0;
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRec* c0 = collider_of(o0, pt.m_index0);
      ColliderRec* c1 = collider_of(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      // Bullet also reports points that are still apart: a gap of 0.005 counts for two solids but
      // not for a trigger.
      if (pt.getDistance() > (trigger ? 0.0f : contact_offset)) continue;
      // Ordering by serial gives a pair the same key whichever body Bullet lists first. Serials 7
      // and 3 both ways give 3 in the upper half and 7 in the lower.
      const bool swapped = c1->serial < c0->serial;
      ColliderRec* a = swapped ? c1 : c0;
      ColliderRec* b = swapped ? c0 : c1;
      const std::uint64_t key = (std::uint64_t(a->serial) << 32) | b->serial;
      Pair* p = last;
      if (!p || key != last_key) {
        auto it = pair_index_.find(key);
        if (it == pair_index_.end()) {
          pair_index_.emplace(key, pairs_.size());
          Pair fresh;
          fresh.key = key;
          fresh.a = Ref<Collider>(a->comp);
          fresh.b = Ref<Collider>(b->comp);
          fresh.trigger = trigger;
          pairs_.push_back(std::move(fresh));
          p = &pairs_.back();
        } else {
          p = &pairs_[it->second];
        }
        last = p;
        last_key = key;
      }
      // The first point of this step resets the data of the previous one. Bodies are stored here
      // too, so an exit still reaches the body that was touched last, even if the collider has
      // since left it.
      if (p->seen != step) {
        p->seen = step;
        p->trigger = trigger;
        p->a_body = a->body ? Ref<Object>(a->body->obj) : Ref<Object>();
        p->b_body = b->body ? Ref<Object>(b->body->obj) : Ref<Object>();
        p->a_rb = a->body ? Ref<Rigidbody>(a->body->comp) : Ref<Rigidbody>();
        p->b_rb = b->body ? Ref<Rigidbody>(b->body->comp) : Ref<Rigidbody>();
        p->contact_count = 0;
        p->impulse_a = glm::vec3(0);
        p->relative_velocity = glm::vec3(0);
      }
      // A trigger needs no contact details. Past four points the rest are dropped, along with
      // their share of the impulse.
      if (trigger || p->contact_count >= 4) continue;
      // Bullet's normal points from body 1 towards body 0.
      const btVector3 n_a = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      const btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      ContactPoint& cp = p->contacts[std::size_t(p->contact_count++)];
      cp.point = to_glm(at);
      cp.normal = to_glm(n_a);
      cp.separation = pt.getDistance();
      p->impulse_a += to_glm(n_a * pt.getAppliedImpulse());
      // Taken at the first stored point, as b's motion minus a's before the solver ran. With a
      // resting floor as a and b falling at 5, it is 5 downwards.
      if (p->contact_count == 1)
        p->relative_velocity = to_glm(point_velocity(b->body, at) - point_velocity(a->body, at));
    }
  }
}

namespace {

enum class Phase { enter, stay, exit };

bool live(const Collider& c) { return c.is_active_and_enabled(); }

// A null col marks a trigger pair and selects the trigger callbacks, which receive the other
// collider instead of contact data.
void call(World& world, Component& c, Phase phase, Collider& other, Collision* col) {
  switch (phase) {
    case Phase::enter:
      if (col) world.run_guarded(c, "on_collision_enter", [&] { c.on_collision_enter(*col); });
      else world.run_guarded(c, "on_trigger_enter", [&] { c.on_trigger_enter(other); });
      break;
    case Phase::stay:
      if (col) world.run_guarded(c, "on_collision_stay", [&] { c.on_collision_stay(*col); });
      else world.run_guarded(c, "on_trigger_stay", [&] { c.on_trigger_stay(other); });
      break;
    case Phase::exit:
      if (col) world.run_guarded(c, "on_collision_exit", [&] { c.on_collision_exit(*col); });
      else world.run_guarded(c, "on_trigger_exit", [&] { c.on_trigger_exit(other); });
      break;
  }
}

// Delivers one phase of one pair to both sides; enter and stay stop once either collider no longer
// takes part (a callback switched it off or hid its object).
void send(World& world, Phase phase, const Pair& p) {
  for (int side = 0; side < 2; ++side) {
    // A side whose collider is gone cannot be told, and nobody can be told about it, so both have
    // to resolve.
    Collider* self = (side == 0 ? p.a : p.b).try_get();
    Collider* other = (side == 0 ? p.b : p.a).try_get();
    if (!self || !other) continue;
    auto still = [&] { return phase == Phase::exit || (live(*self) && live(*other)); };
    if (!still()) return;
    Collision col;
    if (!p.trigger) {
      col.collider = Ref<Collider>(other);
      col.rigidbody = side == 0 ? p.b_rb : p.a_rb;
      col.this_collider = Ref<Collider>(self);
      col.contact_count = p.contact_count;
      col.contacts = p.contacts;
      // The pair is stored as a sees it; b gets the velocity, impulse and normals reversed.
      col.relative_velocity = side == 0 ? p.relative_velocity : -p.relative_velocity;
      col.impulse = side == 0 ? p.impulse_a : -p.impulse_a;
      if (side == 1)
        for (auto& c : col.contacts) c.normal = -c.normal;
    }
    // The collider's own object is told first, then the object of its body. When they are the same
    // object the second is dropped, so its components are not called twice.
    Object* targets[2] = {&self->object(), (side == 0 ? p.a_body : p.b_body).try_get()};
    if (targets[1] == targets[0]) targets[1] = nullptr;
    for (Object* t : targets) {
      if (!t) continue;
      // The size is read again on each pass because a callback may add or remove components.
      for (std::size_t i = 0; i < t->components().size(); ++i) {
        // An object hidden by one of its own callbacks gets no further ones, exits included.
        if (!t->active_in_hierarchy()) break;
        if (!still()) return;
        Component* c = t->components()[i].get();
        call(world, *c, phase, *other, p.trigger ? nullptr : &col);
      }
    }
  }
}

}  // namespace

int Scene::add_entry_watch(EntryWatch watch) {
  entry_watches_.emplace_back(next_watch_, std::move(watch));
  return next_watch_++;
}

// Answers from the pairs of the last step, so it does not see moves made since. The predicate
// receives the collider on the other side.
bool Scene::touching(const Collider& trigger, const std::function<bool(const Collider&)>& other) const {
  for (const Pair& p : pairs_) {
    if (p.seen != step_count_) continue;
    const Collider* a = p.a.try_get();
    const Collider* b = p.b.try_get();
    if (!a || !b) continue;
    if ((a == &trigger && other(*b)) || (b == &trigger && other(*a))) return true;
  }
  return false;
}

void Scene::remove_entry_watch(int id) {
  std::erase_if(entry_watches_, [id](const auto& w) { return w.first == id; });
}

// Sends enters first, then stays, then exits. Pairs are passed by reference into game code, so a
// callback must not start another step, which would change the list.
void Scene::deliver(World& world) {
  const std::int64_t step = step_count_;
  // Exits held back by the previous step are handled together with those of this one.
  std::vector<Pair> exits = std::move(deferred_exits_);
  deferred_exits_.clear();
  int touching = 0;
  for (const Pair& p : pairs_) {
    if (p.seen == step) ++touching;
    else exits.push_back(p);
  }
  last_pair_count_ = touching;
  // Which colliders of ending pairs still took part when the delivery began.
  std::vector<std::pair<bool, bool>> live_at_start;
  live_at_start.reserve(exits.size());
  for (const Pair& p : exits) {
    const Collider* a = p.a.try_get();
    const Collider* b = p.b.try_get();
    live_at_start.emplace_back(a && live(*a), b && live(*b));
  }
  // Drop ended pairs now; the callbacks below never touch the list.
  if (std::size_t(touching) != pairs_.size()) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < pairs_.size(); ++r)
      if (pairs_[r].seen == step) {
        if (w != r) pairs_[w] = std::move(pairs_[r]);
        ++w;
      }
    if (w != pairs_.size()) {
      pairs_.resize(w);
      pair_index_.clear();
      // Closing the gaps moved pairs to new positions, so the index is built anew. If the second
      // of three pairs ended, the third moves from position 2 to 1.
      for (std::size_t i = 0; i < pairs_.size(); ++i) pair_index_.emplace(pairs_[i].key, i);
    }
  }
  const std::size_t count = pairs_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!pairs_[i].fresh) continue;
    if (pairs_[i].trigger && !entry_watches_.empty()) {
      Collider* a = pairs_[i].a.try_get();
      Collider* b = pairs_[i].b.try_get();
      if (a && b && live(*a) && live(*b)) {
        const auto watches = entry_watches_;  // a watch may remove itself
        for (const auto& [id, watch] : watches) {
          // With two triggers the watch is called twice, once for each as the trigger.
          if (a->is_trigger()) watch(*a, *b);
          if (b->is_trigger()) watch(*b, *a);
        }
      }
    }
    send(world, Phase::enter, pairs_[i]);
  }
  for (std::size_t i = 0; i < count; ++i) {
    // A new pair gets its stay in the same step as its enter. The fresh mark is cleared only here,
    // after the enter pass has used it.
    send(world, Phase::stay, pairs_[i]);
    pairs_[i].fresh = false;
  }
  for (std::size_t i = 0; i < exits.size(); ++i) {
    const Pair& p = exits[i];
    const Collider* a = p.a.try_get();
    const Collider* b = p.b.try_get();
    // A collider that a callback of this delivery switched off gets its other exits next step.
    if ((live_at_start[i].first && !(a && live(*a))) || (live_at_start[i].second && !(b && live(*b)))) {
      // Next time the collider is already off at the start, so the test above lets the exit
      // through. Nothing is kept once both colliders are gone.
      if (a || b) deferred_exits_.push_back(p);
      continue;
    }
    send(world, Phase::exit, p);
  }
}

// ---- queries ------------------------------------------------------------------------------------

namespace {

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const Scene& s, LayerMask m, bool triggers, const BodyRec* skip)
      : ClosestRayResultCallback(from, to), scene(s), mask(m), hit_triggers(triggers), ignore(skip) {}

  // Early test for whole objects. A body passes whatever its layer, because its parts can differ;
  // addSingleResult checks the part that was hit.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (ignore && Scene::body_of(o) == ignore) return false;
    if (o->getUserIndex() == int(RecKind::collider)) {
      const auto* c = static_cast<const ColliderRec*>(o->getUserPointer());
      if (c->trigger && !hit_triggers) return false;
      if (!(mask & layer_bit(c->layer))) return false;
    } else if (static_cast<const BodyRec*>(o->getUserPointer())->solids.empty()) {
      return false;
    }
    return true;
  }

  // Returning the current closest fraction rejects a hit without shortening the ray, so parts
  // further along can still be found.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = scene.collider_of(r.m_collisionObject, child);
    if (!c || !(mask & layer_bit(c->layer)) || (c->trigger && !hit_triggers)) return m_closestHitFraction;
    hit = c;
    return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
  }

  const Scene& scene;
  LayerMask mask;
  bool hit_triggers;
  const BodyRec* ignore;
  ColliderRec* hit = nullptr;
};

}  // namespace

// Syncs first, so the ray sees objects moved or added since the last step.
std::optional<RaycastHit> Scene::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                         bool hit_triggers, const Rigidbody* ignore) {
  sync();
  return cast(origin, direction, max_distance, mask, hit_triggers, ignore);
}

// Leaves out sync, which could take bodies out of the world or rebuild them while Bullet is
// stepping. Triggers are not hit.
std::optional<RaycastHit> Scene::raycast_in_step(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                                 LayerMask mask, const Rigidbody* ignore) {
  return cast(origin, direction, max_distance, mask, false, ignore);
}

std::optional<RaycastHit> Scene::cast(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                      bool hit_triggers, const Rigidbody* ignore) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(len > 0) || !(max_distance > 0) || !std::isfinite(len)) return std::nullopt;
  // Caps the ray, so even an infinite max_distance gives a finite end point.
  const float reach = std::min(max_distance, 1.0e5f);
  const glm::vec3 dir = direction / len;
  const btVector3 from = to_bt(origin);
  const btVector3 to = to_bt(origin + dir * reach);
  RayCallback cb(from, to, *this, mask, hit_triggers, ignore ? ignore->rec_ : nullptr);
  world_->rayTest(from, to, cb);
  if (!cb.hasHit() || !cb.hit) return std::nullopt;
  RaycastHit hit;
  hit.point = to_glm(cb.m_hitPointWorld);
  hit.normal = glm::normalize(to_glm(cb.m_hitNormalWorld));
  // The fraction runs along the capped ray: 0.25 of a reach of 100 is a distance of 25.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.collider = Ref<Collider>(cb.hit->comp);
  if (cb.hit->body) hit.rigidbody = Ref<Rigidbody>(cb.hit->body->comp);
  return hit;
}

}  // namespace engine::physics_detail
