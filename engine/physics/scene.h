#pragma once
// The Bullet side of engine::Physics. Records mirror the registered components: a body record per
// simulated Rigidbody, a collider record per collider in the world. A collider is either a solid
// part of a body's shape, a trigger that follows a body, or a static object of its own.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <BulletDynamics/Dynamics/btActionInterface.h>
#include <btBulletDynamicsCommon.h>

#include "engine/physics.h"

namespace engine::physics_detail {

inline btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
inline glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat to_glm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform to_bt(glm::vec3 p, glm::quat q) { return btTransform(to_bt(q), to_bt(p)); }

inline bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
inline bool finite(const btTransform& t) {
  const btQuaternion q = t.getRotation();
  return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
         std::isfinite(q.w());
}

// Contacts closer than this count as touching; triggers need a real overlap.
inline constexpr float contact_offset = 0.01f;

enum class RecKind : int { body = 1, collider = 2 };

// A body slower than these for the sleep delay goes to sleep with its island. Low enough that a
// car rolling to a stop or a box sliding off a ledge is never frozen in mid-move.
inline constexpr float sleep_linear = 0.12f;   // m/s
inline constexpr float sleep_angular = 0.12f;  // rad/s
inline constexpr float sleep_delay = 1.0f;     // s

// Bullet skips pairs whose two sides are both asleep. A trigger's overlap is cheap and its events
// must go on (stay every step, enter when a trigger appears around a sleeping body), so trigger
// pairs are always tested.
class TriggerDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    if (a->hasContactResponse() && b->hasContactResponse()) return btCollisionDispatcher::needsCollision(a, b);
    return a->checkCollideWith(b) && b->checkCollideWith(a);
  }
};

struct BodyRec {
  Rigidbody* comp = nullptr;
  Object* obj = nullptr;
  std::uint32_t serial = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCollisionShape> shape;  // the one shape, or the compound
  std::unique_ptr<btEmptyShape> empty;
  std::vector<ColliderRec*> solids;         // compound child i is solids[i]
  std::vector<ColliderRec*> triggers;       // followers
  std::uint64_t version = ~0ull;
  int layer = 0;
  bool kinematic = false;
  bool shape_dirty = true;
  bool in_world = false;
  glm::vec3 com{0};
  // Velocities the solver started the last step with, for the relative velocity of new contacts.
  btVector3 pre_velocity{0, 0, 0};
  btVector3 pre_angular{0, 0, 0};
  btVector3 pre_com{0, 0, 0};
  // The velocity the last step ended with: what the body reads between steps.
  btVector3 settled_velocity{0, 0, 0};
  // Asleep with its pose already handed to the object: nothing moves it until it wakes.
  bool asleep_posed = false;
};

struct ColliderRec {
  Collider* comp = nullptr;
  Object* obj = nullptr;
  std::uint32_t serial = 0;
  BodyRec* body = nullptr;                      // attached body, or none (static)
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;    // static or follower; none for a solid part
  std::uint64_t version = ~0ull;                // static: own transform version; attached: relative to the body
  int layer = 0;
  bool trigger = false;
  bool in_world = false;
  btTransform local = btTransform::getIdentity(); // attached: pose relative to the body's object
};

/// One contact pair between two colliders, as tracked from step to step.
struct Pair {
  std::uint64_t key = 0;
  Ref<Collider> a, b;              // a has the lower serial
  Ref<Object> a_body, b_body;      // objects of their bodies when last seen (empty when static)
  Ref<Rigidbody> a_rb, b_rb;
  bool trigger = false;
  bool fresh = true;
  std::int64_t seen = -1;
  // Collision data in a's frame.
  int contact_count = 0;
  std::array<ContactPoint, 4> contacts{};
  glm::vec3 impulse_a{0};
  glm::vec3 relative_velocity{0};  // b minus a
};

class Scene {
 public:
  Scene();
  ~Scene();

  void add_body(Rigidbody& rb);
  void remove_body(Rigidbody& rb);
  void add_collider(Collider& c);
  void remove_collider(Collider& c);
  void collider_changed(Collider& c);
  void body_changed(Rigidbody& rb);  // kinematic or centre of mass
  void structure_changed() { attachments_dirty_ = true; }

  /// Brings Bullet up to date with the objects (transforms moved by game code, new parts).
  void sync();
  void step(World& world, float dt);

  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                    bool hit_triggers, const Rigidbody* ignore);
  /// The same without bringing Bullet up to date first: for actions inside the step.
  std::optional<RaycastHit> raycast_in_step(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                            const Rigidbody* ignore);

  btDiscreteDynamicsWorld& bullet() { return *world_; }
  /// Actions run at the start of Bullet's step, after our forces and before the solver, so what
  /// they push with is resolved in the same step (a car resting on its springs reads zero speed).
  void add_action(btActionInterface* a) { actions_.push_back(a); }
  void remove_action(btActionInterface* a) { std::erase(actions_, a); }
  btRigidBody* bullet_body(const Rigidbody& rb) const;
  /// The body's velocity as the last step left it (inside a step, before this step's gravity).
  static glm::vec3 settled_velocity(const Rigidbody& rb);

  /// Maps a Bullet object (and compound child index) back to its collider record.
  ColliderRec* collider_of(const btCollisionObject* o, int child) const;
  static BodyRec* body_of(const btCollisionObject* o);

  glm::vec3 gravity{0, -9.81f, 0};
  std::array<LayerMask, 32> layer_masks;

  /// Settled bodies sleep until something wakes them; off keeps every body awake.
  void set_sleeping(bool on);
  bool sleeping() const { return sleeping_; }
  /// Wakes a body (and, through Bullet's islands, whatever rests on it) for at least the sleep delay.
  static void wake(BodyRec& b);
  static bool asleep(const BodyRec& b);

  int body_count() const { return int(bodies_.size()); }
  int collider_count() const { return int(colliders_.size()); }
  int pair_count() const { return last_pair_count_; }

  /// Told of every trigger entry a step reports, before the components hear of it.
  using EntryWatch = std::function<void(Collider& trigger, Collider& other)>;
  int add_entry_watch(EntryWatch watch);
  /// Whether the trigger touched, in the last step, a collider that passes `other`.
  bool touching(const Collider& trigger, const std::function<bool(const Collider&)>& other) const;
  void remove_entry_watch(int id);

 private:
  std::optional<RaycastHit> cast(glm::vec3 origin, glm::vec3 direction, float max_distance, LayerMask mask,
                                 bool hit_triggers, const Rigidbody* ignore);
  void resolve_attachments();
  void attach(ColliderRec& c, BodyRec* body);
  void rebuild_body(BodyRec& b);
  void insert_body(BodyRec& b);
  void extract_body(BodyRec& b);
  void insert_static(ColliderRec& c);
  void extract_static(ColliderRec& c);
  void build_shape(ColliderRec& c);
  btTransform object_pose(const Object& o) const;
  void pre_step(float dt);
  void post_step();
  void gather(std::int64_t step);
  void deliver(World& world);

  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;  // a TriggerDispatcher
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  // Creation order, so every pass is deterministic.
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<std::unique_ptr<ColliderRec>> colliders_;
  std::uint32_t next_serial_ = 1;
  bool attachments_dirty_ = true;

  std::vector<btActionInterface*> actions_;
  std::vector<Pair> pairs_;
  std::unordered_map<std::uint64_t, std::size_t> pair_index_;
  std::vector<Pair> deferred_exits_;
  std::int64_t step_count_ = 0;
  int last_pair_count_ = 0;
  std::vector<std::pair<int, EntryWatch>> entry_watches_;
  int next_watch_ = 1;
  bool sleeping_ = true;
};

}  // namespace engine::physics_detail
