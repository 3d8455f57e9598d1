#pragma once
// Scene objects: name, tag, active flag, hierarchy, transform and ordered components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class World;

/// A position and rotation in world space.
struct Pose {
  glm::vec3 position{0};
  glm::quat rotation{1, 0, 0, 0};
};

/// Rotation from Euler angles in degrees, applied z, then x, then y.
glm::quat quat_from_euler(glm::vec3 degrees);
/// Euler angles in degrees of a rotation, each in [0, 360).
glm::vec3 euler_from_quat(glm::quat q);

class Object : public Handleable {
 public:
  ~Object() override;

  World& world() const { return *world_; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void set_layer(int layer) { layer_ = layer; }

  bool active_self() const { return active_; }
  bool active_in_hierarchy() const;
  /// Showing wakes and enables the newly active components at once, inside this call; hiding
  /// disables them and ends their routines.
  void set_active(bool on);
  bool is_being_destroyed() const;

  // Hierarchy. Children keep a stable order; a re-parented child is appended last.
  Object* parent() const { return parent_; }
  /// Keeps the world pose unless `keep_world_pose` is false. nullptr makes it a root of its scene.
  void set_parent(Object* parent, bool keep_world_pose = true);
  int child_count() const { return int(children_.size()); }
  /// Child by index; past the end throws MissingReference.
  Object& child(int index) const;
  const std::vector<Object*>& children() const { return children_; }
  /// The topmost ancestor (itself for a root).
  Object& root();
  /// The first direct child with that name, or a path of names separated by "/".
  Ref<Object> find_child(std::string_view path) const;
  bool is_child_of(const Object& ancestor) const;
  int sibling_index() const;

  // Transform. Local values are relative to the parent.
  glm::vec3 local_position() const { return local_position_; }
  void set_local_position(glm::vec3 p) {
    local_position_ = p;
    ++transform_version_;
  }
  glm::quat local_rotation() const { return local_rotation_; }
  void set_local_rotation(glm::quat q);
  glm::vec3 local_scale() const { return local_scale_; }
  void set_local_scale(glm::vec3 s);
  glm::vec3 local_euler_angles() const { return euler_from_quat(local_rotation_); }
  void set_local_euler_angles(glm::vec3 degrees) { set_local_rotation(quat_from_euler(degrees)); }

  glm::vec3 position() const;
  void set_position(glm::vec3 p);
  glm::quat rotation() const;
  void set_rotation(glm::quat q);
  glm::vec3 euler_angles() const { return euler_from_quat(rotation()); }
  void set_euler_angles(glm::vec3 degrees) { set_rotation(quat_from_euler(degrees)); }
  Pose pose() const { return {position(), rotation()}; }
  void set_pose(const Pose& p);
  glm::vec3 lossy_scale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::mat4 local_to_world() const;
  glm::vec3 transform_point(glm::vec3 local) const;
  glm::vec3 inverse_transform_point(glm::vec3 world) const;
  glm::vec3 transform_direction(glm::vec3 local) const { return rotation() * local; }
  glm::vec3 inverse_transform_direction(glm::vec3 world) const { return glm::inverse(rotation()) * world; }
  void translate(glm::vec3 delta_world) { set_position(position() + delta_world); }
  /// Rotates by Euler angles in degrees, in the object's own frame.
  void rotate(glm::vec3 degrees) { set_local_rotation(local_rotation_ * quat_from_euler(degrees)); }
  /// Counts every write to this object's transform (or an ancestor's), so physics can take it over.
  std::uint64_t transform_version() const;

  // Components, in the order they were added.
  template <class T, class... A>
  T& add_component(A&&... args);
  template <class T>
  Ref<T> get_component() const;
  template <class T>
  std::vector<Ref<T>> get_components() const;
  /// Itself first, then descendants in pre-order; inactive ones only when asked.
  template <class T>
  Ref<T> get_component_in_children(bool include_inactive = false) const;
  template <class T>
  std::vector<Ref<T>> get_components_in_children(bool include_inactive = false) const;
  template <class T>
  Ref<T> get_component_in_parent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Runs the operation `name` with `arg` on every component of this object and its active
  /// descendants that has it. None receiving it is an error line, not a failure of the caller.
  int broadcast(std::string_view name, const Arg& arg = {});

 private:
  friend class World;
  friend class Component;
  Object(World& world, std::string name);
  Component& attach(std::unique_ptr<Component> c);
  void touch_transform();

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool destroy_marked_ = false;
  bool kept_ = false;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 local_position_{0};
  glm::quat local_rotation_{1, 0, 0, 0};
  glm::vec3 local_scale_{1};
  std::uint64_t transform_version_ = 0;
};

// ---- templates ------------------------------------------------------------------------------

template <class T, class... A>
T& Object::add_component(A&&... args) {
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *c;
  attach(std::move(c));
  return ref;
}

template <class T>
Ref<T> Object::get_component() const {
  for (const auto& c : components_)
    if (!c->removed_)
      if (T* t = dynamic_cast<T*>(c.get())) return Ref<T>(t);
  return {};
}

template <class T>
std::vector<Ref<T>> Object::get_components() const {
  std::vector<Ref<T>> out;
  for (const auto& c : components_)
    if (!c->removed_)
      if (T* t = dynamic_cast<T*>(c.get())) out.emplace_back(t);
  return out;
}

template <class T>
Ref<T> Object::get_component_in_children(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy()) return {};
  if (Ref<T> r = get_component<T>(); !r.empty()) return r;
  for (Object* child : children_)
    if (Ref<T> r = child->get_component_in_children<T>(include_inactive); !r.empty()) return r;
  return {};
}

template <class T>
std::vector<Ref<T>> Object::get_components_in_children(bool include_inactive) const {
  std::vector<Ref<T>> out;
  if (!include_inactive && !active_in_hierarchy()) return out;
  for (auto& r : get_components<T>()) out.push_back(r);
  for (Object* child : children_)
    for (auto& r : child->get_components_in_children<T>(include_inactive)) out.push_back(r);
  return out;
}

template <class T>
Ref<T> Object::get_component_in_parent() const {
  for (const Object* o = this; o; o = o->parent_)
    if (Ref<T> r = o->get_component<T>(); !r.empty()) return r;
  return {};
}

template <class T>
Ref<T> Component::get_component() const {
  return object_->get_component<T>();
}

template <class T>
Ref<T> Component::get_component_in_children(bool include_inactive) const {
  return object_->get_component_in_children<T>(include_inactive);
}

}  // namespace engine
