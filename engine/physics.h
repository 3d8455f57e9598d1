#pragma once
// Rigid-body physics on Bullet behind a small surface: bodies and colliders are components, the
// world is stepped only by the frame loop, and contacts are gathered during the step and delivered
// after it (enter, stay, exit) to every component of the collider's object and of its body's object.
//
//   auto& rb = car.add_component<engine::Rigidbody>();
//   rb.set_mass(1200);
//   car.add_component<engine::BoxCollider>().set_size({1.8f, 1.2f, 4.2f});
//   if (auto hit = engine::physics().raycast(origin, glm::vec3(0, -1, 0), 300, ground_mask)) ...
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/module.h"

namespace engine {

class Object;
class Rigidbody;
class Collider;

namespace physics_detail {
class Scene;
struct BodyRec;
struct ColliderRec;
}  // namespace physics_detail

/// How add_force and add_torque change a body: force (Δv = F·dt/m), acceleration (Δv = a·dt),
/// impulse (Δv = J/m), velocity change (Δv = v).
enum class ForceMode { force, acceleration, impulse, velocity_change };

/// Bit n stands for object layer n (0 to 31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask all_layers = 0xffffffffu;
constexpr LayerMask layer_bit(int layer) { return layer >= 0 && layer < 32 ? LayerMask(1u) << layer : 0u; }

struct ContactPoint {
  glm::vec3 point{0};
  glm::vec3 normal{0, 1, 0};  ///< points from the other collider towards the receiving one
  float separation = 0;       ///< negative while the two overlap
};

/// A contact as one side sees it.
struct Collision {
  Ref<Collider> collider;         ///< the other collider
  Ref<Rigidbody> rigidbody;       ///< the other collider's body; empty for a static collider
  Ref<Collider> this_collider;    ///< the receiving side's collider
  glm::vec3 relative_velocity{0}; ///< the other's velocity minus ours at the first contact, before the step resolved it
  glm::vec3 impulse{0};           ///< impulse the step applied to the receiving side
  int contact_count = 0;
  std::array<ContactPoint, 4> contacts{};

  /// The other collider's object; throws MissingReference when it is gone.
  Object& object() const;
  const std::string& tag() const;
  /// Contact i; past contact_count throws MissingReference.
  const ContactPoint& contact(int i) const;
};

struct RaycastHit {
  glm::vec3 point{0};
  glm::vec3 normal{0, 1, 0};
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  /// The hit collider's object; throws MissingReference when it is gone.
  Object& object() const;
};

/// Freezes rotation about world axes (the body keeps turning about the others).
struct RotationLock {
  bool x = false, y = false, z = false;
  bool operator==(const RotationLock&) const = default;
};

/// A body simulated by the physics world. Colliders on its object and on descendants without a body
/// of their own make up its shape. While its object is hidden it is out of the world and keeps its
/// settings; its velocities are kept too.
class Rigidbody : public Behaviour<Rigidbody> {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  /// Clamped to a small positive value.
  void set_mass(float mass);
  /// Linear drag: v *= max(0, 1 - drag * dt) every step.
  float drag() const { return drag_; }
  void set_drag(float drag) { drag_ = drag; }
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float drag) { angular_drag_ = drag; }
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool on) { use_gravity_ = on; }
  /// A kinematic body follows its object's transform and pushes dynamic ones; turning kinematic off
  /// starts the body from rest.
  bool is_kinematic() const { return kinematic_; }
  void set_kinematic(bool on);

  glm::vec3 velocity() const;
  void set_velocity(glm::vec3 v);
  /// Radians per second about world axes.
  glm::vec3 angular_velocity() const;
  void set_angular_velocity(glm::vec3 w);
  /// Velocity of a point fixed to the body, in world space.
  glm::vec3 point_velocity(glm::vec3 world_point) const;

  /// Settled and skipped by the solver until something wakes it (see Physics::set_sleeping).
  bool is_sleeping() const;
  void wake_up();

  /// World-frame force or torque, applied at the next step.
  void add_force(glm::vec3 force, ForceMode mode = ForceMode::force);
  void add_torque(glm::vec3 torque, ForceMode mode = ForceMode::force);
  /// The same in the body's own frame (converted with its rotation now).
  void add_relative_force(glm::vec3 local_force, ForceMode mode = ForceMode::force);
  void add_relative_torque(glm::vec3 local_torque, ForceMode mode = ForceMode::force);
  /// A force at a world point: the force plus the torque it makes about the centre of mass.
  void add_force_at_position(glm::vec3 force, glm::vec3 world_point, ForceMode mode = ForceMode::force);

  RotationLock rotation_lock() const { return lock_; }
  void set_rotation_lock(RotationLock lock) { lock_ = lock; }
  /// Scales the angular response per world axis (1 = free); a car uses it against rolling.
  glm::vec3 angular_factor() const { return angular_factor_; }
  void set_angular_factor(glm::vec3 f) { angular_factor_ = f; }
  /// Centre of mass in the object's own frame (default its origin).
  glm::vec3 center_of_mass() const { return center_of_mass_; }
  void set_center_of_mass(glm::vec3 local);
  glm::vec3 world_center_of_mass() const;

  /// In the physics world now (enabled, on an active object).
  bool simulated() const { return rec_ != nullptr; }

  void on_enable() override;
  void on_disable() override;

 private:
  friend class physics_detail::Scene;
  struct Pending {
    glm::vec3 force{0}, acceleration{0}, impulse{0}, velocity_change{0};
    glm::vec3 torque{0}, angular_acceleration{0}, torque_impulse{0}, angular_velocity_change{0};
    bool any = false;
  };
  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool kinematic_ = false;
  RotationLock lock_;
  glm::vec3 angular_factor_{1};
  glm::vec3 center_of_mass_{0};
  // Kept while out of the world, and the source of truth until the body is first built.
  glm::vec3 velocity_{0};
  glm::vec3 angular_velocity_{0};
  Pending pending_;
  physics_detail::BodyRec* rec_ = nullptr;
};

/// A collision shape on an object. A trigger reports overlaps instead of pushing back. Its own
/// enabled flag takes it out of the world; contacts still reach disabled components of its object.
class Collider : public Component {
 public:
  enum class Shape { box, sphere, capsule, plane };
  ~Collider() override;

  Shape shape() const { return shape_; }
  bool is_trigger() const { return trigger_; }
  void set_trigger(bool on);
  /// Offset of the shape in the object's own frame.
  glm::vec3 center() const { return center_; }
  void set_center(glm::vec3 c);
  float friction() const { return friction_; }
  void set_friction(float f);
  float bounciness() const { return bounciness_; }
  void set_bounciness(float b);

  /// The body this collider is part of (its own object's, or the nearest ancestor's); empty when static.
  Ref<Rigidbody> attached_rigidbody() const;
  /// The shape's centre in world space.
  glm::vec3 world_center() const;
  /// Enabled, on an active object and not being removed: the collider takes part in the step.
  bool in_world() const { return rec_ != nullptr; }

  void on_enable() override;
  void on_disable() override;

 protected:
  explicit Collider(Shape shape) : shape_(shape) {}
  Collider() = default;
  void shape_changed();

  Shape shape_ = Shape::box;
  glm::vec3 size_{1};      // box
  float radius_ = 0.5f;    // sphere, capsule
  float height_ = 2;       // capsule, end to end
  int direction_ = 1;      // capsule axis: 0 x, 1 y, 2 z

 private:
  friend class physics_detail::Scene;
  bool trigger_ = false;
  glm::vec3 center_{0};
  float friction_ = 0.6f;
  float bounciness_ = 0;
  physics_detail::ColliderRec* rec_ = nullptr;
};

class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  BoxCollider() { shape_ = Shape::box; }
  /// Full edge lengths in the object's own frame.
  glm::vec3 size() const { return size_; }
  void set_size(glm::vec3 s);
};

class SphereCollider : public Behaviour<SphereCollider, Collider> {
 public:
  SphereCollider() { shape_ = Shape::sphere; }
  float radius() const { return radius_; }
  void set_radius(float r);
};

class CapsuleCollider : public Behaviour<CapsuleCollider, Collider> {
 public:
  CapsuleCollider() { shape_ = Shape::capsule; }
  float radius() const { return radius_; }
  void set_radius(float r);
  /// End to end, caps included.
  float height() const { return height_; }
  void set_height(float h);
  /// 0: along x, 1: along y, 2: along z.
  int direction() const { return direction_; }
  void set_direction(int axis);
};

/// An endless static plane through its object's position, facing the object's up. Only static.
class PlaneCollider : public Behaviour<PlaneCollider, Collider> {
 public:
  PlaneCollider() { shape_ = Shape::plane; }
};

/// The physics world of the run: the loop steps it once per fixed step, then delivers contacts.
class Physics : public Module {
 public:
  Physics();
  ~Physics() override;

  glm::vec3 gravity() const;
  void set_gravity(glm::vec3 g);

  /// Whether objects on layers a and b touch at all (default: every pair does).
  void set_layer_collision(int a, int b, bool collide);
  bool layers_collide(int a, int b) const;

  /// The nearest collider along the ray within max_distance on the layers of the mask. Triggers are
  /// skipped unless asked for. `ignore` (its colliders and its body's) is skipped too.
  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction,
                                    float max_distance = std::numeric_limits<float>::infinity(),
                                    LayerMask mask = all_layers, bool hit_triggers = false,
                                    const Rigidbody* ignore = nullptr);

  /// Bodies that settle (slower than a few cm/s for a second) sleep until a contact, a force, a
  /// velocity, a kinematic move or a teleport wakes them. On by default; off keeps all awake.
  void set_sleeping(bool on);
  bool sleeping() const;

  int body_count() const;
  int collider_count() const;
  /// Contact pairs that touched in the last step (triggers and collisions).
  int contact_pair_count() const;

  void fixed_step(World& world, float dt) override;

  /// The Bullet side, for engine packages (the car's action).
  physics_detail::Scene& scene() { return *scene_; }

 private:
  std::unique_ptr<physics_detail::Scene> scene_;
};

/// The running world's physics (added to it on first use).
Physics& physics();

namespace scenario {
/// Registers goto, goto-name and goto-component: put what the player controls now (vehicle, craft
/// or walking character) inside the K-th active trigger with that tag, name or component class;
/// and walk-to, drive-to and fly-to, which get there by the controls alone.
void register_physics_steps();

/// The K-th (from 1) active trigger, in scene order, whose object passes `match`. An active trigger
/// is an enabled trigger collider on an object active in the hierarchy.
Collider* find_active_trigger(World& w, const std::function<bool(const Object&)>& match, int k);

/// A travel target KIND:ARG the engine does not know itself (the game's `vehicle:N`).
using TravelTarget = std::function<Collider*(World&, const std::string& arg)>;
void register_travel_target(std::string kind, TravelTarget find);
}  // namespace scenario

}  // namespace engine
