// The physics step: poses in, forces and drag, Bullet's step, poses out; then the contacts
// gathered into pairs and delivered as trigger and collision callbacks; and the ray casts.
#include "engine/physics/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine::physics_detail {

// ---- the step -----------------------------------------------------------------------------------

void Scene::sync() {
  // A removed component leaves at once, not at the end of the frame.
  auto removed = [](const Component& c) { return c.is_being_destroyed() && !c.object().is_being_destroyed(); };
  // Counting down means a record dropped from the list during the walk shifts only entries already
  // visited.
  for (std::size_t i = bodies_.size(); i-- > 0;)
    if (removed(*bodies_[i]->comp)) remove_body(*bodies_[i]->comp);
  for (std::size_t i = colliders_.size(); i-- > 0;)
    if (removed(*colliders_[i]->comp)) remove_collider(*colliders_[i]->comp);
  // A moved collider found in the first round sets attachments_dirty_, so the second round
  // resolves attachments and compares again. Two rounds are the limit; a flag still set after them
  // waits for the next sync.
  for (int round = 0; round < 2; ++round) {
    if (attachments_dirty_) resolve_attachments();
    for (auto& rec : colliders_) {
      ColliderRec& c = *rec;
      const std::uint64_t v = c.obj->transform_version();
      if (c.body) {
        // The body loop below rebuilds this body anyway, so there is nothing to compare yet.
        if (c.body->shape_dirty) continue;
        // The stored value is the gap between the two version counters. With the collider at 12
        // and the body at 10 it is 2; if both advance by one the gap stays 2, but if only the
        // collider advances it becomes 3 and the shape is marked for rebuilding.
        if (v - c.body->obj->transform_version() != c.version) {
          // Moved against its body, or moved out from under it.
          c.body->shape_dirty = true;
          attachments_dirty_ = true;
        }
      } else if (v != c.version || c.layer != c.obj->layer()) {
        attachments_dirty_ = true;  // may have been put under a body
        // Bullet filters a pair when the two bounding boxes begin to overlap and then keeps it, so
        // a new layer needs the object taken out and put back, not just moved.
        if (c.layer != c.obj->layer()) {
          extract_static(c);
          insert_static(c);
        } else if (c.in_world) {
          // The centre is an offset in the object's own frame, so it turns with the object: at
          // (10,0,0) turned 90 degrees about y, a centre of (1,0,0) lands at (10,0,-1).
          c.object->setWorldTransform(object_pose(*c.obj) *
                                      btTransform(btQuaternion::getIdentity(), to_bt(c.comp->center_)));
          c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
          // A ray cast can follow sync without a step in between, and it would still search the
          // old bounding box without this.
          world_->updateSingleAabb(c.object.get());
        }
        c.version = v;
      }
    }
    if (!attachments_dirty_) break;
  }
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    // A rebuilt body has its followers taken out and put back as well, so they are entered anew
    // alongside it.
    if (b.shape_dirty || b.layer != b.obj->layer()) {
      rebuild_body(b);
      for (ColliderRec* c : b.triggers) {
        extract_static(*c);
        insert_static(*c);
      }
      continue;
    }
    const std::uint64_t v = b.obj->transform_version();
    // post_step stores the version left by its own set_pose, so a difference here means something
    // other than the physics step moved the object. Bullet places a body by its centre of mass,
    // hence the offset by com.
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

// Turns gravity, pending forces and drag into velocities before Bullet steps. It must follow sync,
// which settles poses and shapes, and it leaves the pre_ values that gather later uses for impact
// speeds.
void Scene::pre_step(float dt) {
  const btVector3 g = to_bt(gravity);
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    btRigidBody& r = *b.body;
    Rigidbody& rb = *b.comp;
    Rigidbody::Pending& p = rb.pending_;
    // A kinematic body moves only through its object's pose. Its pending forces are discarded
    // rather than saved up, and contacts see it as standing still.
    if (b.kinematic) {
      r.setLinearVelocity(btVector3(0, 0, 0));
      r.setAngularVelocity(btVector3(0, 0, 0));
      p = {};
      b.pre_velocity = b.pre_angular = btVector3(0, 0, 0);
      b.pre_com = r.getCenterOfMassPosition();
      continue;
    }
    if (!r.isActive()) {
      // Asleep: only a force or torque wakes it; otherwise it keeps its pose and zero velocity.
      if (!p.any) {
        // Something may hit this body during the coming step, and point_velocity would then read
        // stale values if these were left alone.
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
    // A locked axis gets factor 0, which also goes to Bullet below so that contacts cannot turn
    // the body about it.
    const btVector3 factor(rb.lock_.x ? 0 : rb.angular_factor_.x, rb.lock_.y ? 0 : rb.angular_factor_.y,
                           rb.lock_.z ? 0 : rb.angular_factor_.z);
    if (p.any) {
      // Forces and accelerations are spread over the step, while impulses and velocity changes act
      // at once. For mass 2 and dt 0.02, a force of 10 adds 0.1, an acceleration of 10 adds 0.2,
      // an impulse of 10 adds 5 and a velocity change of 10 adds 10.
      v += to_bt(p.force) * (inv_m * dt) + to_bt(p.acceleration) * dt + to_bt(p.impulse) * inv_m +
           to_bt(p.velocity_change);
      // The world-space inertia depends on the orientation, which sync may have changed without
      // refreshing the tensor.
      r.updateInertiaTensor();
      const btMatrix3x3& inv_i = r.getInvInertiaTensorWorld();
      btVector3 dw = inv_i * (to_bt(p.torque) * dt + to_bt(p.torque_impulse)) + to_bt(p.angular_acceleration) * dt +
                     to_bt(p.angular_velocity_change);
      w += dw * factor;
      // Pending input acts for one step only; a lasting force has to be added again for the next
      // one.
      p = {};
    }
    // The clamp keeps strong drag from reversing the motion. With dt 0.02, drag 0.5 keeps 0.99 of
    // the speed, while drag 60 would give -0.2 and is held at 0.
    v *= std::max(0.0f, 1.0f - rb.drag_ * dt);
    w *= std::max(0.0f, 1.0f - rb.angular_drag_ * dt);
    // The factor above scales only newly added spin, so spin the body already had about a locked
    // axis is removed here.
    if (rb.lock_.x) w.setX(0);
    if (rb.lock_.y) w.setY(0);
    if (rb.lock_.z) w.setZ(0);
    // One bad component clears both velocities, so that NaN or infinity does not reach the solver
    // and spread to touching bodies.
    if (!finite(v) || !finite(w)) v = w = btVector3(0, 0, 0);
    r.setAngularFactor(factor);
    r.setLinearVelocity(v);
    r.setAngularVelocity(w);
    // Saved after gravity, forces and drag but before contacts are solved, because the solver will
    // already have stopped or bounced the body by the time gather runs.
    b.pre_velocity = v;
    b.pre_angular = w;
    b.pre_com = r.getCenterOfMassPosition();
  }
  // Triggers riding on bodies take their body's pose.
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    if (b.triggers.empty()) continue;
    // The body's transform sits at its centre of mass; shifting back by com gives the object's
    // pose, which the followers' local poses are relative to. Bullet looks for overlaps before it
    // moves the bodies, so triggers are tested at the pose the step starts from.
    const btTransform base = b.body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), to_bt(-b.com));
    for (ColliderRec* c : b.triggers) {
      c->object->setWorldTransform(base * c->local);
      c->object->setInterpolationWorldTransform(c->object->getWorldTransform());
    }
  }
}

// Copies Bullet's results back to the objects. Kinematic bodies are skipped because their objects
// drive them, not the other way round.
void Scene::post_step() {
  for (auto& rec : bodies_) {
    BodyRec& b = *rec;
    if (b.kinematic) continue;
    btRigidBody& r = *b.body;
    if (!r.isActive()) {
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
    // A body that has just fallen asleep may keep a small leftover velocity in Bullet, but it
    // reads as zero from here on.
    b.settled_velocity = b.asleep_posed ? btVector3(0, 0, 0) : r.getLinearVelocity();
    const btQuaternion q = t.getRotation();
    b.obj->set_pose({to_glm(t.getOrigin()), to_glm(q)});
    // Read back after set_pose; otherwise the next sync would take this move for one by game code,
    // and would wake and reposition the body every step.
    b.version = b.obj->transform_version();
  }
}

// The order matters: pre_step needs the synced bodies, and deliver tells touching pairs from ended
// ones by the step number that gather stamps on them.
void Scene::step(World& world, float dt) {
  sync();
  pre_step(dt);
  // With zero substeps Bullet advances once by exactly dt, without carrying time over or
  // interpolating.
  world_->stepSimulation(dt, 0, dt);
  post_step();
  gather(++step_count_);
  deliver(world);
}

namespace {
// Linear velocity plus spin crossed with the arm from the centre of mass. Velocity (3,0,0) with
// spin (0,0,2) at a point 1 below the centre gives (5,0,0). No body means a static collider, which
// has no velocity.
btVector3 point_velocity(const BodyRec* b, const btVector3& at) {
  if (!b) return btVector3(0, 0, 0);
  return b->pre_velocity + b->pre_angular.cross(at - b->pre_com);
}
}  // namespace

// Folds Bullet's contact points into one Pair per two colliders. A compound body can put several
// pairs into one manifold, so the colliders are looked up per point.
void Scene::gather(std::int64_t step) {
  const int n = dispatcher_->getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    // Neighbouring points often belong to the same pair, so the last one is remembered to save a
    // lookup. It is set again after every push_back, which may move the vector's storage.
    Pair* last = nullptr;
    std::uint64_t last_key = 0;
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      ColliderRec* c0 = collider_of(o0, pt.m_index0);
      ColliderRec* c1 = collider_of(o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->trigger || c1->trigger;
      // Bullet also keeps points whose surfaces are slightly apart, with a positive distance. A
      // gap of 0.005 counts as touching for solid colliders but not for a trigger.
      if (pt.getDistance() > (trigger ? 0.0f : contact_offset)) continue;
      const bool swapped = c1->serial < c0->serial;
      ColliderRec* a = swapped ? c1 : c0;
      ColliderRec* b = swapped ? c0 : c1;
      // The lower serial goes in the upper half, so colliders 3 and 7 give the same key whichever
      // of them Bullet names first.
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
      // The first point of a pair in this step clears last step's contact data and renews the body
      // references. An ended pair never gets here, so its exit still names the bodies it last
      // touched with.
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
      // Triggers carry no contact data. Points beyond the fourth are left out entirely, so the
      // impulse sums only the points that are kept.
      if (trigger || p->contact_count >= 4) continue;
      // Bullet's normal points from body 1 towards body 0.
      const btVector3 n_a = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      const btVector3 at = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
      ContactPoint& cp = p->contacts[std::size_t(p->contact_count++)];
      cp.point = to_glm(at);
      cp.normal = to_glm(n_a);
      cp.separation = pt.getDistance();
      // This is the push along the normal, as felt by a; friction is not part of it.
      p->impulse_a += to_glm(n_a * pt.getAppliedImpulse());
      if (p->contact_count == 1)
        p->relative_velocity = to_glm(point_velocity(b->body, at) - point_velocity(a->body, at));
    }
  }
}

namespace {

enum class Phase { enter, stay, exit };

bool live(const Collider& c) { return c.is_active_and_enabled(); }

// A null col selects the trigger callbacks.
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
    Collider* self = (side == 0 ? p.a : p.b).try_get();
    Collider* other = (side == 0 ? p.b : p.a).try_get();
    // If either collider no longer exists, neither side hears of the pair, not even its exit.
    if (!self || !other) continue;
    auto still = [&] { return phase == Phase::exit || (live(*self) && live(*other)); };
    // Returning, not continuing, also drops the other side.
    if (!still()) return;
    Collision col;
    if (!p.trigger) {
      col.collider = Ref<Collider>(other);
      col.rigidbody = side == 0 ? p.b_rb : p.a_rb;
      col.this_collider = Ref<Collider>(self);
      col.contact_count = p.contact_count;
      col.contacts = p.contacts;
      // Stored values are from a's view, so side 1 gets them negated. Each receiver sees the
      // other's velocity relative to itself and normals pointing towards itself.
      col.relative_velocity = side == 0 ? p.relative_velocity : -p.relative_velocity;
      col.impulse = side == 0 ? p.impulse_a : -p.impulse_a;
      if (side == 1)
        for (auto& c : col.contacts) c.normal = -c.normal;
    }
    // Both the collider's own object and its body's object are told, but only once when they are
    // the same object.
    Object* targets[2] = {&self->object(), (side == 0 ? p.a_body : p.b_body).try_get()};
    if (targets[1] == targets[0]) targets[1] = nullptr;
    for (Object* t : targets) {
      if (!t) continue;
      // Indexed, with the size read anew on each turn, because a callback may add components and
      // move the list's storage.
      for (std::size_t i = 0; i < t->components().size(); ++i) {
        if (!t->active_in_hierarchy()) break;
        if (!still()) return;
        Component* c = t->components()[i].get();
        call(world, *c, phase, *other, p.trigger ? nullptr : &col);
      }
    }
  }
}

}  // namespace

// Ids are not reused, so removing an id a second time does nothing.
int Scene::add_entry_watch(EntryWatch watch) {
  entry_watches_.emplace_back(next_watch_, std::move(watch));
  return next_watch_++;
}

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

void Scene::deliver(World& world) {
  const std::int64_t step = step_count_;
  // A moved-from vector has no guaranteed content, so it is cleared before this delivery adds new
  // deferrals to it.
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
  // Taken before any callback runs, so the exit loop can tell a collider that was already off from
  // one switched off during this delivery.
  live_at_start.reserve(exits.size());
  for (const Pair& p : exits) {
    const Collider* a = p.a.try_get();
    const Collider* b = p.b.try_get();
    live_at_start.emplace_back(a && live(*a), b && live(*b));
  }
  // Drop ended pairs now; the callbacks below never touch the list.
  if (std::size_t(touching) != pairs_.size()) {
    // Closes the gaps in place and keeps the order. If B of A, B, C has ended, C moves to slot 1
    // and the list is cut to two; the index holds positions, so it is then rebuilt.
    std::size_t w = 0;
    for (std::size_t r = 0; r < pairs_.size(); ++r)
      if (pairs_[r].seen == step) {
        if (w != r) pairs_[w] = std::move(pairs_[r]);
        ++w;
      }
    if (w != pairs_.size()) {
      pairs_.resize(w);
      pair_index_.clear();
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
          // When two triggers overlap, the watch is told twice, once with each as the trigger.
          if (a->is_trigger()) watch(*a, *b);
          if (b->is_trigger()) watch(*b, *a);
        }
      }
    }
    send(world, Phase::enter, pairs_[i]);
  }
  // A new pair gets its stay in the same step as its enter. Clearing fresh here, whether or not
  // the enter went through, means it is not sent again while the pair lasts.
  for (std::size_t i = 0; i < count; ++i) {
    send(world, Phase::stay, pairs_[i]);
    pairs_[i].fresh = false;
  }
  for (std::size_t i = 0; i < exits.size(); ++i) {
    const Pair& p = exits[i];
    const Collider* a = p.a.try_get();
    const Collider* b = p.b.try_get();
    // A collider that a callback of this delivery switched off gets its other exits next step.
    if ((live_at_start[i].first && !(a && live(*a))) || (live_at_start[i].second && !(b && live(*b)))) {
      // In the next delivery a collider that is still off counts as off from the start, so the
      // test above lets the exit through. With both colliders gone there is nobody left to tell.
      if (a || b) deferred_exits_.push_back(p);
      continue;
    }
    send(world, Phase::exit, p);
  }
}

// ---- queries ------------------------------------------------------------------------------------

namespace {

// Filters a ray in two stages: whole objects first, then the collider actually hit, since the
// parts of one body can be on different layers.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to, const Scene& s, LayerMask m, bool triggers, const BodyRec* skip)
      : ClosestRayResultCallback(from, to), scene(s), mask(m), hit_triggers(triggers), ignore(skip) {}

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

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    // For a compound shape Bullet reports the child's index in the triangle field; -1 stands for
    // no child.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRec* c = scene.collider_of(r.m_collisionObject, child);
    // Returning the fraction unchanged leaves the ray at its current length, so a refused collider
    // does not hide what lies behind it.
    if (!c || !(mask & layer_bit(c->layer)) || (c->trigger && !hit_triggers)) return m_closestHitFraction;
    // Bullet reports only hits nearer than the closest so far, so the last one accepted is the
    // nearest.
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

std::optional<RaycastHit> Scene::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                         bool hit_triggers, const Rigidbody* ignore) {
  sync();
  return cast(origin, direction, max_distance, mask, hit_triggers, ignore);
}

// Leaves out sync because that can take objects out of the world and rebuild bodies, which must
// not happen while Bullet is stepping. Triggers are never hit.
std::optional<RaycastHit> Scene::raycast_in_step(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                                 LayerMask mask, const Rigidbody* ignore) {
  return cast(origin, direction, max_distance, mask, false, ignore);
}

std::optional<RaycastHit> Scene::cast(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                      bool hit_triggers, const Rigidbody* ignore) {
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN fails them too.
  if (!(len > 0) || !(max_distance > 0) || !std::isfinite(len)) return std::nullopt;
  // An infinite max_distance is allowed; the cap keeps the ray's end point finite.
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
  // The fraction is of the capped length: 0.2 of a reach of 50 is a distance of 10.
  hit.distance = cb.m_closestHitFraction * reach;
  hit.collider = Ref<Collider>(cb.hit->comp);
  if (cb.hit->body) hit.rigidbody = Ref<Rigidbody>(cb.hit->body->comp);
  return hit;
}

}  // namespace engine::physics_detail
