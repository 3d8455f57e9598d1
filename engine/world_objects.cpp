// The world's objects: creating, instantiating, destroying on request, activation and finding.
#include "engine/world.h"

#include <algorithm>

#include "engine/log.h"

namespace engine {

// ---- objects ------------------------------------------------------------------------------------

Object& World::new_object(std::string name, Object* parent) {
  // objects_ owns every object made here; the parent's child list and the root lists hold plain
  // pointers into it.
  std::unique_ptr<Object> o(new Object(*this, std::move(name)));
  Object& ref = *o;
  // std::move is only a cast here, and the pointer moves inside emplace once both arguments are
  // evaluated, so the key can still be read from o. Afterwards o is empty, which is why ref was
  // taken first.
  objects_.emplace(o->handle_id().index, std::move(o));
  ref.parent_ = parent;
  // Must be set before add_root, which picks the list by this flag. A child of a kept parent is
  // kept too; an object without a parent starts as a scene root.
  ref.kept_ = parent && parent->kept_;
  if (parent) parent->children_.push_back(&ref);
  else add_root(ref);
  mark_structure_dirty();
  return ref;
}

Object& World::create_object(std::string name, Object* parent) {
  Object& o = new_object(std::move(name), parent);
  return o;  // nothing to wake yet: it has no components
}

void World::add_root(Object& o) { (o.kept_ ? kept_roots_ : scene_roots_).push_back(&o); }

// Searches both lists, so it works whatever kept_ says at the moment.
void World::remove_root(Object& o) {
  for (auto* list : {&scene_roots_, &kept_roots_}) list->erase(std::remove(list->begin(), list->end(), &o), list->end());
}

Object& World::instantiate(const Template* t, Object* parent) { return instantiate_at(t, nullptr, parent); }

Object& World::instantiate(const Template* t, const Pose& pose, Object* parent) {
  return instantiate_at(t, &pose, parent);
}

// Built with its components' wake-ups held back, so they see the whole clone (and its pose) when
// they run.
Object& World::instantiate_at(const Template* t, const Pose* pose, Object* parent) {
  if (!t) throw MissingReference("template not set");
  Object* root;
  {
    // A counter, not a flag, because builds nest. Inside build_scene it goes from 1 to 2 and back
    // to 1, so the refresh below does nothing and build_scene's own refresh wakes the clone later.
    // The guard also lowers it when build throws.
    ++suppress_;
    struct Unsuppress {
      int& s;
      ~Unsuppress() { --s; }
    } unsuppress{suppress_};
    root = &new_object(t->name + "(Clone)", parent);
    t->build(*root);  // the template's own pose; local to `parent` when there is one
    // Set again because build receives the root and may have renamed it.
    root->set_name(t->name + "(Clone)");
    if (pose) root->set_pose(*pose);
  }
  // Has to come after the block: while suppress_ is above zero refresh returns at once.
  refresh(*root);
  return *root;
}

// Only queues the request; nothing is freed here. With the clock at 10, a delay of 0.5 falls due
// at 10.5 and leaves the object unmarked until then, while zero or a negative delay marks it now
// and falls due at 10.
void World::destroy(Ref<Object> object, double delay) {
  Object* o = object.try_get();
  if (!o) return;
  if (delay <= 0) o->destroy_marked_ = true;
  destroys_.push_back({object, {}, time_.now + std::max(0.0, delay)});
}

void World::destroy_component(Ref<Component> component) {
  Component* c = component.try_get();
  if (!c || c->removed_) return;
  // From here wake and sync_enabled treat the component as gone, and a second request returns
  // above without queueing again.
  c->removed_ = true;
  destroys_.push_back({{}, component, time_.now});
}

// Keeps the whole tree, not just the object passed in: unload_scene walks scene_roots_ only, so
// the root is what has to change lists. A tree that is already kept returns early and isn't listed
// twice.
void World::keep_across_scenes(Object& object) {
  Object& root = object.root();
  if (root.kept_) return;
  remove_root(root);
  std::function<void(Object&)> mark = [&](Object& o) {
    o.kept_ = true;
    for (Object* c : o.children_) mark(*c);
  };
  mark(root);
  kept_roots_.push_back(&root);
  mark_structure_dirty();
}

// ---- activation ---------------------------------------------------------------------------------

void World::component_attached(Component& c) {
  mark_structure_dirty();
  // During a build the wake-up is left to the refresh that follows it.
  if (suppress_ > 0) return;
  if (c.object().active_in_hierarchy()) {
    wake(c);
    sync_enabled(c);
  }
}

void World::wake(Component& c) {
  if (c.awoken_ || c.removed_) return;
  // Set before the callback, so an awake that leads back here can't run a second time.
  c.awoken_ = true;
  run_guarded(c, "awake", [&] { c.awake(); });
}

// Compares the state the component should be in with the last one it was told, so repeated calls
// deliver nothing and on_enable and on_disable alternate. Requiring awoken_ puts awake before the
// first on_enable.
void World::sync_enabled(Component& c) {
  if (suppress_ > 0) return;
  bool want = c.enabled_ && !c.removed_ && c.awoken_ && c.object().active_in_hierarchy() &&
              !(tearing_down_ && c.object().is_being_destroyed());
  if (want && !c.delivered_enable_) {
    c.delivered_enable_ = true;
    run_guarded(c, "on_enable", [&] { c.on_enable(); });
    // delivered_enable_ is read again because on_enable may have switched the component off.
    // start_pending_ keeps a component that is toggled before its start from being queued twice.
    if (!c.started_ && !c.start_pending_ && c.delivered_enable_) {
      c.start_pending_ = true;
      pending_starts_.emplace_back(&c);
    }
  } else if (!want && c.delivered_enable_) {
    c.delivered_enable_ = false;
    run_guarded(c, "on_disable", [&] { c.on_disable(); });
  }
}

void World::refresh(Object& o) {
  if (suppress_ > 0) return;
  apply_activation(o, !o.parent_ || o.parent_->active_in_hierarchy());
}

void World::apply_activation(Object& o, bool parent_active) {
  // A callback may free the object; this reference tells the loop below when o must no longer be
  // touched.
  Ref<Object> keep(o);
  bool active = parent_active && o.active_;
  if (!active) {
    for (auto& c : o.components_)
      if (c->routine_count_ > 0) stop_routines_of(*c);
  }
  // Callbacks may add components, show or hide things, or start destroys; indexes and fresh reads
  // keep the walk sound.
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // Read afresh for each component: if the first one's awake hides the object, the second isn't
    // woken.
    if (o.active_in_hierarchy()) {
      wake(c);
      if (!keep.alive()) return;
    }
    sync_enabled(c);
  }
  bool now_active = o.active_in_hierarchy();
  for (std::size_t i = 0; i < o.children_.size(); ++i) apply_activation(*o.children_[i], now_active);
}

// ---- finding ------------------------------------------------------------------------------------

void World::for_each_object(const std::function<void(Object&)>& fn) const {
  // Parents come before their children, and kept roots before scene roots, so on equal names the
  // finders below return the kept object.
  std::function<void(Object&)> walk = [&](Object& o) {
    fn(o);
    for (std::size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
  };
  for (auto* list : {&kept_roots_, &scene_roots_})
    for (std::size_t i = 0; i < list->size(); ++i)
      if (Object* root = (*list)[i]) walk(*root);  // null: freed while its scene goes
}

Ref<Object> World::find(std::string_view name) const {
  Ref<Object> found;
  for_each_object([&](Object& o) {
    // The walk can't be stopped early; the empty check keeps the first match while the remaining
    // objects are still visited.
    if (found.empty() && o.name_ == name && o.active_in_hierarchy() && !o.is_being_destroyed()) found = Ref<Object>(o);
  });
  return found;
}

Ref<Object> World::find_including_inactive(std::string_view name) const {
  Ref<Object> found;
  for_each_object([&](Object& o) {
    if (found.empty() && o.name_ == name) found = Ref<Object>(o);
  });
  return found;
}

Ref<Object> World::find_with_tag(std::string_view tag) const {
  Ref<Object> found;
  for_each_object([&](Object& o) {
    if (found.empty() && o.tag_ == tag && o.active_in_hierarchy() && !o.is_being_destroyed()) found = Ref<Object>(o);
  });
  return found;
}

std::vector<Ref<Object>> World::find_all_with_tag(std::string_view tag) const {
  std::vector<Ref<Object>> out;
  for_each_object([&](Object& o) {
    if (o.tag_ == tag && o.active_in_hierarchy() && !o.is_being_destroyed()) out.emplace_back(o);
  });
  return out;
}

}  // namespace engine
