/*
 * Implements the scene object's hierarchy, transform and name-based calls. An object stores just
 * its local position, rotation and scale; world values are computed on request by walking up the
 * parent links, so moving a parent needs no update of its children. Changes to the active flag or
 * the parent are passed to the World, which also keeps the list of roots. Transform writes bump a
 * version counter that others can compare.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/euler_angles.hpp>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

glm::quat quat_from_euler(glm::vec3 d) {
  glm::vec3 r = glm::radians(d);
  // The rightmost factor acts first; euler_from_quat must extract in this same Y-X-Z product order
  // for the two to match.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 euler_from_quat(glm::quat q) {
  float y = 0, x = 0, z = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(glm::normalize(q)), y, x, z);
  // Brings an angle into [0, 360): -90 becomes 270. A tiny negative angle plus 360 can round to
  // exactly 360, which the last check turns into 0.
  auto wrap = [](float rad) {
    float deg = glm::degrees(rad);
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
  };
  return {wrap(x), wrap(y), wrap(z)};
}

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() = default;

bool Object::active_in_hierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

bool Object::is_being_destroyed() const {
  for (const Object* o = this; o; o = o->parent_)
    if (o->destroy_marked_) return true;
  return false;
}

void Object::set_active(bool on) {
  // Setting the same value again does no refresh.
  if (active_ == on) return;
  active_ = on;
  world_->refresh(*this);
}

void Object::set_parent(Object* parent, bool keep_world_pose) {
  if (parent == parent_) return;
  // Walks up from the new parent before anything is changed, so a refused call leaves the
  // hierarchy as it was.
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) throw std::invalid_argument("an object can't be parented under itself");
  // Must be read while the old parent is still linked, since both values depend on it.
  Pose world_pose = pose();
  glm::vec3 world_scale = lossy_scale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else {
    world_->remove_root(*this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    std::function<void(Object&)> follow = [&](Object& o) {
      // The whole subtree takes over the new parent's kept_ flag; becoming a root leaves the flag
      // unchanged.
      o.kept_ = parent_->kept_;
      for (Object* c : o.children_) follow(*c);
    };
    follow(*this);
  } else {
    world_->add_root(*this);
  }
  if (keep_world_pose) {
    // Converts the saved world pose into local values under the new parent. Without
    // keep_world_pose the local values stay and the object moves with its new parent.
    set_pose(world_pose);
    glm::vec3 ps = parent_ ? parent_->lossy_scale() : glm::vec3(1);
    local_scale_ = world_scale / glm::max(ps, glm::vec3(1e-12f));
  }
  touch_transform();
  world_->mark_structure_dirty();
  world_->refresh(*this);
}

Object& Object::child(int index) const {
  if (index < 0 || index >= int(children_.size()))
    throw MissingReference("child " + std::to_string(index) + " of \"" + name_ + "\", which has " +
                           std::to_string(children_.size()));
  return *children_[std::size_t(index)];
}

Object& Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

Ref<Object> Object::find_child(std::string_view path) const {
  const Object* at = this;
  // Resolves one name per pass: "a/b" looks for "a" here, then "b" among its children. An empty
  // path returns this object, and a missing name returns an empty Ref. With duplicate names the
  // first child wins, and there is no backtracking to a later one.
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Object* next = nullptr;
    for (Object* c : at->children_)
      if (c->name_ == part) {
        next = c;
        break;
      }
    if (!next) return {};
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return Ref<Object>(const_cast<Object*>(at));
}

bool Object::is_child_of(const Object& ancestor) const {
  for (const Object* o = this; o; o = o->parent_)
    if (o == &ancestor) return true;
  return false;
}

int Object::sibling_index() const {
  // Roots have no sibling list here, so they report 0.
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Object::touch_transform() { ++transform_version_; }

std::uint64_t Object::transform_version() const {
  std::uint64_t v = 0;
  // Summing along the parent chain makes a write to an ancestor show up in each descendant's
  // number without visiting them.
  for (const Object* o = this; o; o = o->parent_) v += o->transform_version_;
  return v;
}

void Object::set_local_rotation(glm::quat q) {
  local_rotation_ = glm::normalize(q);
  touch_transform();
}

void Object::set_local_scale(glm::vec3 s) {
  local_scale_ = s;
  touch_transform();
}

glm::mat4 Object::local_to_world() const {
  // Scale acts first, then rotation, then translation, the same order as transform_point.
  glm::mat4 m = glm::translate(glm::mat4(1), local_position_) * glm::mat4_cast(local_rotation_) *
                glm::scale(glm::mat4(1), local_scale_);
  return parent_ ? parent_->local_to_world() * m : m;
}

glm::vec3 Object::position() const {
  if (!parent_) return local_position_;
  return parent_->transform_point(local_position_);
}

void Object::set_position(glm::vec3 p) {
  local_position_ = parent_ ? parent_->inverse_transform_point(p) : p;
  touch_transform();
}

glm::quat Object::rotation() const {
  return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void Object::set_rotation(glm::quat q) {
  // Removes the parent's rotation from the left, because rotation() multiplies the parent's on
  // that side. Normalising stops rounding errors from building up.
  local_rotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  touch_transform();
}

void Object::set_pose(const Pose& p) {
  set_position(p.position);
  set_rotation(p.rotation);
}

glm::vec3 Object::lossy_scale() const { return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_; }

glm::vec3 Object::transform_point(glm::vec3 local) const {
  glm::vec3 p = local_rotation_ * (local * local_scale_) + local_position_;
  return parent_ ? parent_->transform_point(p) : p;
}

glm::vec3 Object::inverse_transform_point(glm::vec3 world) const {
  // Undoes transform_point in reverse: the ancestors first, then this object's translation,
  // rotation and scale.
  glm::vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
  glm::vec3 s = local_scale_;
  // An axis scaled to 0 can't be inverted; it yields 0 instead of a division by zero.
  glm::vec3 safe{s.x == 0 ? 0 : 1 / s.x, s.y == 0 ? 0 : 1 / s.y, s.z == 0 ? 0 : 1 / s.z};
  return (glm::inverse(local_rotation_) * (p - local_position_)) * safe;
}

Component& Object::attach(std::unique_ptr<Component> c) {
  // The owner and the list entry are set before the World is told, so the component is already
  // reachable from its object by then. The reference stays valid when the vector grows, since the
  // vector holds pointers.
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->component_attached(ref);
  return ref;
}

int Object::broadcast(std::string_view name, const Arg& arg) {
  int received = 0;
  // Receivers are gathered before any is called, because an operation may add or destroy
  // components and children while it runs. The Refs let the second loop skip those that have gone.
  std::vector<Ref<Component>> targets;
  std::function<void(Object&)> collect = [&](Object& o) {
    for (auto& c : o.components_)
      if (!c->removed_ && c->operations().find(name)) targets.emplace_back(c.get());
    // Only children are tested for being active; the object that broadcast() is called on takes
    // part even when inactive.
    for (Object* child : o.children_)
      if (child->active_in_hierarchy()) collect(*child);
  };
  collect(*this);
  for (auto& t : targets) {
    Component* c = t.try_get();
    if (!c) continue;
    if (c->call(name, arg)) ++received;
  }
  // Tests the receivers found, not the calls that succeeded, so a receiver that refuses the call
  // gives a count of 0 without this line.
  if (targets.empty())
    log_error("broadcast \"" + std::string(name) + "\" on \"" + name_ + "\" reached no receiver");
  return received;
}

}  // namespace engine
