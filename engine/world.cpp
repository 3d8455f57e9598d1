#include "engine/world.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/capture.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "engine/statics.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_pointer.h"

namespace engine {

struct World::RoutineState {
  std::uint64_t id = 0;
  Ref<Component> owner;
  const Component* owner_address = nullptr;
  Routine::Handle handle;
  WaitState wait;  // copied out of the coroutine at each suspension, so the scan stays in one place
  std::string label;
  bool running = false;
  bool done = false;
};

struct World::Invocation {
  Ref<Component> owner;
  const Component* owner_address = nullptr;
  std::string name;
  double due = 0;
  double period = -1;
  std::int64_t created_pass = 0;
  std::function<void()> fn;
  bool cancelled = false;
};

// ---- wait clocks --------------------------------------------------------------------------------

namespace detail {
double wait_clock_scaled() { return World::current().time().now; }
double wait_clock_real() { return World::current().time().realtime; }
std::int64_t wait_clock_frame() { return World::current().time().frame; }
std::int64_t wait_clock_fixed() { return World::current().fixed_steps(); }
std::int64_t wait_clock_pass() { return World::current().pass(); }
bool routine_running(std::uint64_t id) { return World::current().routine_running(id); }
}  // namespace detail

// ---- construction -------------------------------------------------------------------------------

World::World(WorldOptions options) : options_(std::move(options)), random_(options_.seed) {
  if (current_) throw std::logic_error("only one World may exist at a time");
  current_ = this;
  reset_statics();
  time_.fixed_delta = options_.fixed_step;
  wall_start_ = options_.wall_clock_start.value_or(WallClock::now());
  prefs_ = PrefsStore::open_in_memory();
  // The core modules, in the order each phase of the frame visits them: pointers are routed before
  // the input latches its edges (a press shows the frame it lands), the UI after both.
  module_or_add<Pointers>();
  module_or_add<Input>();
  module_or_add<Ui>();
  module_or_add<Application>();
  module_or_add<Physics>();
  module_or_add<Animation>();
  module_or_add<tween::Tweens>();
  module_or_add<Audio>();
  module_or_add<Rendering>();
  module_or_add<Capture>();
}

World::~World() {
  // Everything gets its disable and destroy callbacks, survivors included.
  ++suppress_;
  bulk_free_ = true;
  for (auto* list : {&scene_roots_, &kept_roots_}) {
    // Handles, not pointers: one root's destroy callback may have taken another root with it.
    std::vector<Ref<Object>> roots(list->begin(), list->end());
    for (auto& r : roots)
      if (Object* o = r.try_get()) destroy_now(*o);
  }
  scene_roots_.clear();
  kept_roots_.clear();
  for (auto& r : routines_)
    if (r->handle) r->handle.destroy();
  routines_.clear();
  invocations_.clear();
  modules_.clear();
  objects_.clear();
  main_queue()->drain();
  current_ = nullptr;
}

void World::no_world() { throw std::logic_error("no World is running"); }

void World::for_each_module(const std::function<void(Module&)>& fn) {
  // By index: a hook may add a module (a first use of its accessor), which moves the vector.
  for (std::size_t i = 0; i < modules_.size(); ++i) fn(*modules_[i]);
}

void World::set_prefs(std::unique_ptr<PrefsStore> store) {
  if (store) prefs_ = std::move(store);
}

WallClock::time_point World::utc_now() const {
  return wall_start_ + std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(time_.realtime));
}

// ---- objects ------------------------------------------------------------------------------------

Object& World::new_object(std::string name, Object* parent) {
  std::unique_ptr<Object> o(new Object(*this, std::move(name)));
  Object& ref = *o;
  objects_.emplace(o->handle_id().index, std::move(o));
  ref.parent_ = parent;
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

void World::remove_root(Object& o) {
  for (auto* list : {&scene_roots_, &kept_roots_}) list->erase(std::remove(list->begin(), list->end(), &o), list->end());
}

Object& World::instantiate(const Template* t, Object* parent) {
  if (!t) throw MissingReference("template not set");
  Object* root;
  {
    ++suppress_;
    struct Unsuppress {
      int& s;
      ~Unsuppress() { --s; }
    } unsuppress{suppress_};
    root = &new_object(t->name + "(Clone)", parent);
    t->build(*root);  // the template's own pose; local to `parent` when there is one
    root->set_name(t->name + "(Clone)");
  }
  refresh(*root);
  return *root;
}

Object& World::instantiate(const Template* t, const Pose& pose, Object* parent) {
  if (!t) throw MissingReference("template not set");
  Object* root;
  {
    ++suppress_;
    struct Unsuppress {
      int& s;
      ~Unsuppress() { --s; }
    } unsuppress{suppress_};
    root = &new_object(t->name + "(Clone)", parent);
    t->build(*root);
    root->set_name(t->name + "(Clone)");
    root->set_pose(pose);
  }
  refresh(*root);
  return *root;
}

void World::destroy(Ref<Object> object, double delay) {
  Object* o = object.try_get();
  if (!o) return;
  if (delay <= 0) o->destroy_marked_ = true;
  destroys_.push_back({object, {}, time_.now + std::max(0.0, delay)});
}

void World::destroy_component(Ref<Component> component) {
  Component* c = component.try_get();
  if (!c || c->removed_) return;
  c->removed_ = true;
  destroys_.push_back({{}, component, time_.now});
}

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
  if (suppress_ > 0) return;
  if (c.object().active_in_hierarchy()) {
    wake(c);
    sync_enabled(c);
  }
}

void World::wake(Component& c) {
  if (c.awoken_ || c.removed_) return;
  c.awoken_ = true;
  run_guarded(c, "awake", [&] { c.awake(); });
}

void World::sync_enabled(Component& c) {
  if (suppress_ > 0) return;
  bool want = c.enabled_ && !c.removed_ && c.awoken_ && c.object().active_in_hierarchy() &&
              !(tearing_down_ && c.object().is_being_destroyed());
  if (want && !c.delivered_enable_) {
    c.delivered_enable_ = true;
    run_guarded(c, "on_enable", [&] { c.on_enable(); });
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

// ---- templates ----------------------------------------------------------------------------------

void World::add_template(std::string path, std::function<void(Object& root)> build) {
  auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (auto& t : templates_)
    if (t->path == path) {
      t->build = std::move(build);
      return;
    }
  templates_.push_back(std::make_unique<Template>(Template{std::move(path), std::move(name), std::move(build)}));
}

const Template* World::load(std::string_view path) const {
  for (auto& t : templates_)
    if (t->path == path) return t.get();
  return nullptr;
}

std::vector<const Template*> World::load_all(std::string_view folder) const {
  std::vector<const Template*> out;
  for (auto& t : templates_) {
    auto slash = t->path.rfind('/');
    std::string_view dir = slash == std::string::npos ? std::string_view{} : std::string_view(t->path).substr(0, slash);
    if (dir == folder) out.push_back(t.get());
  }
  return out;
}

// ---- scenes -------------------------------------------------------------------------------------

void World::add_scene(std::string name, SceneBuilder builder) { scenes_.push_back({std::move(name), std::move(builder)}); }

int World::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return int(i);
  return -1;
}

std::optional<SceneInfo> World::scene_info(std::string_view key) const {
  int index = scene_index(key);
  if (index < 0 && !key.empty() && std::all_of(key.begin(), key.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
    // A number too large for an int names no scene either.
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
    if (ec != std::errc() || end != key.data() + key.size()) index = -1;
  }
  if (index < 0 || index >= int(scenes_.size())) return std::nullopt;
  return SceneInfo{index, scenes_[std::size_t(index)].name};
}

bool World::load_scene(int index) {
  if (index < 0 || index >= int(scenes_.size())) {
    log_error("load_scene: no scene at build index " + std::to_string(index) + " (the build list has " +
              std::to_string(scenes_.size()) + ")");
    return false;
  }
  pending_scene_ = index;
  return true;
}

bool World::load_scene(std::string_view name) {
  int index = scene_index(name);
  if (index < 0) {
    log_error("load_scene: no scene named \"" + std::string(name) + "\" in the build list");
    return false;
  }
  return load_scene(index);
}

bool World::load_scene_now(int index) {
  if (!load_scene(index)) return false;
  pending_scene_ = -1;
  unload_scene();
  build_scene(index);
  return true;
}

bool World::load_scene_now(std::string_view name) {
  int index = scene_index(name);
  if (index < 0) return load_scene(name);
  return load_scene_now(index);
}

std::shared_ptr<AsyncSceneLoad> World::load_scene_async(std::string_view name) {
  auto load = std::make_shared<AsyncSceneLoad>();
  int index = scene_index(name);
  if (index < 0) {
    load->error_ = "no scene named \"" + std::string(name) + "\" in the build list";
    log_error("load_scene_async: " + load->error_);
    return load;
  }
  load->index_ = index;
  load->started_ = time_.realtime;
  async_loads_.push_back(load);
  return load;
}

SceneInfo World::active_scene() const {
  if (active_scene_ < 0) return {};
  return {active_scene_, scenes_[std::size_t(active_scene_)].name};
}

void World::update_async_loads() {
  for (auto& load : async_loads_) {
    double span = std::max(1e-6, options_.async_load_seconds);
    load->progress_ = float(std::min(0.9, 0.9 * (time_.realtime - load->started_) / span));
    if (load->progress_ >= 0.9f && load->allow_activation && pending_scene_ < 0) {
      pending_scene_ = load->index_;
      load->progress_ = 1.0f;
      load->done_ = true;
    }
  }
  std::erase_if(async_loads_, [](const auto& l) { return l->done_; });
}

void World::unload_scene() {
  for_each_module([&](Module& m) { m.scene_unloading(*this); });
  tearing_down_ = true;
  std::vector<Ref<Object>> roots(scene_roots_.begin(), scene_roots_.end());
  // Every disable runs before anything is destroyed or freed.
  for (auto& r : roots)
    if (Object* o = r.try_get()) {
      o->destroy_marked_ = true;
      std::function<void(Object&)> disable = [&](Object& obj) {
        for (auto& c : obj.components_) {
          if (c->routine_count_ > 0) stop_routines_of(*c);
          if (c->delivered_enable_) {
            c->delivered_enable_ = false;
            run_guarded(*c, "on_disable", [&] { c->on_disable(); });
          }
        }
        for (std::size_t i = 0; i < obj.children_.size(); ++i) disable(*obj.children_[i]);
      };
      disable(*o);
    }
  bulk_free_ = true;
  for (auto& r : roots)
    if (Object* o = r.try_get()) destroy_now(*o);
  bulk_free_ = false;
  tearing_down_ = false;
  // The old roots are the first entries; anything created meanwhile was appended after them.
  scene_roots_.erase(scene_roots_.begin(), scene_roots_.begin() + std::ptrdiff_t(roots.size()));
  mark_structure_dirty();
}

void World::build_scene(int index) {
  active_scene_ = index;
  std::size_t first_new = scene_roots_.size();
  {
    ++suppress_;
    struct Unsuppress {
      int& s;
      ~Unsuppress() { --s; }
    } unsuppress{suppress_};
    scenes_[std::size_t(index)].builder(*this);
  }
  std::vector<Ref<Object>> roots;
  for (std::size_t i = first_new; i < scene_roots_.size(); ++i) roots.emplace_back(*scene_roots_[i]);
  for (auto& r : roots)
    if (Object* o = r.try_get()) refresh(*o);
  mark_structure_dirty();
  for_each_module([&](Module& m) { m.scene_loaded(*this); });
}

// ---- routines -----------------------------------------------------------------------------------

RoutineHandle World::start_routine(Component& owner, Routine routine, std::string_view label) {
  if (!routine.valid()) return {};
  if (owner.removed_ || !owner.object().active_in_hierarchy()) {
    // A routine can't run on an inactive object.
    log_error(std::string(owner.type_name()) + " can't start a routine while its object \"" + owner.object().name() +
              "\" is inactive");
    return {};
  }
  auto state = std::make_unique<RoutineState>();
  state->id = next_routine_id_++;
  state->owner = Ref<Component>(owner);
  state->owner_address = &owner;
  state->handle = routine.release();
  state->label = label.empty() ? "routine" : std::string(label);
  RoutineState& r = *state;
  routine_index_[r.id] = &r;
  routines_.push_back(std::move(state));
  ++owner.routine_count_;
  RoutineHandle handle{r.id};
  resume(r);  // runs at once up to its first wait
  return handle;
}

void World::resume(RoutineState& r) {
  r.running = true;
  r.handle.resume();
  r.running = false;
  auto& promise = r.handle.promise();
  if (promise.error) {
    std::exception_ptr error = std::exchange(promise.error, nullptr);
    Component* owner = r.owner.try_get();
    std::string who = owner ? std::string(owner->type_name()) : std::string("a destroyed component");
    try {
      std::rethrow_exception(error);
    } catch (const MissingReference& e) {
      report_failure(who, r.label, std::string("missing reference: ") + e.what());
    } catch (const std::exception& e) {
      report_failure(who, r.label, e.what());
    } catch (...) {
      report_failure(who, r.label, "unknown failure");
    }
    r.done = true;
  }
  if (r.handle.done()) r.done = true;
  if (r.done) {
    finish(r);
  } else {
    r.wait = promise.wait;
    if (r.wait.kind == WaitKind::seconds) next_routine_due_ = std::min(next_routine_due_, r.wait.until);
    else routines_need_scan_ = true;
  }
}

void World::finish(RoutineState& r) {
  if (r.running) {
    r.done = true;  // destroyed when it next suspends
    return;
  }
  if (r.handle) {
    r.handle.destroy();
    r.handle = {};
    if (Component* owner = r.owner.try_get()) --owner->routine_count_;
  }
  r.done = true;
  routine_index_.erase(r.id);
}

void World::stop_routine(RoutineHandle routine) {
  auto it = routine_index_.find(routine.id);
  if (it != routine_index_.end()) finish(*it->second);
}

void World::stop_routines_of(const Component& owner) {
  if (owner.routine_count_ == 0) return;
  for (auto& r : routines_)
    if (!r->done && r->owner_address == &owner && r->owner.try_get() == &owner) finish(*r);
}

bool World::routine_running(std::uint64_t id) const {
  auto it = routine_index_.find(id);
  return it != routine_index_.end() && !it->second->done;
}

void World::run_routines(WaitKind kind) {
  ++pass_;
  const bool frame_pass = kind != WaitKind::fixed_step && kind != WaitKind::end_of_frame;
  if (frame_pass && !routines_need_scan_ && time_.now < next_routine_due_) return;
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState& r = *routines_[i];
    if (r.done || !r.handle) continue;
    const WaitState& w = r.wait;
    bool due = false;
    if (w.since_pass >= pass_) continue;
    switch (kind) {
      case WaitKind::fixed_step:
        due = w.kind == WaitKind::fixed_step && w.since_fixed < fixed_count_;
        break;
      case WaitKind::end_of_frame:
        due = w.kind == WaitKind::end_of_frame;
        break;
      default:
        if (w.since_frame >= time_.frame) break;
        due = (w.kind == WaitKind::next_frame) || (w.kind == WaitKind::none) ||
              (w.kind == WaitKind::seconds && time_.now >= w.until) ||
              (w.kind == WaitKind::seconds_realtime && time_.realtime >= w.until) ||
              (w.kind == WaitKind::routine && !routine_running(w.routine));
        break;
    }
    if (due) resume(r);
  }
  compact_routines();
  if (frame_pass) {
    // Only scaled-seconds waits may be skipped; anything else keeps the scan going every frame.
    routines_need_scan_ = false;
    next_routine_due_ = std::numeric_limits<double>::infinity();
    for (const auto& r : routines_) {
      if (r->done) continue;
      if (r->wait.kind == WaitKind::seconds) next_routine_due_ = std::min(next_routine_due_, r->wait.until);
      else if (r->wait.kind != WaitKind::fixed_step && r->wait.kind != WaitKind::end_of_frame) routines_need_scan_ = true;
    }
  }
}

void World::compact_routines() {
  std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) { return r->done && !r->running && !r->handle; });
}

// ---- delayed calls ------------------------------------------------------------------------------

void World::add_invocation(Component& owner, std::string_view name, double delay, double period,
                           std::function<void()> fn) {
  Invocation inv;
  inv.owner = Ref<Component>(owner);
  inv.owner_address = &owner;
  inv.name = std::string(name);
  inv.due = time_.now + std::max(0.0, delay);
  inv.period = period;
  inv.created_pass = pass_;
  inv.fn = std::move(fn);
  next_invocation_due_ = std::min(next_invocation_due_, inv.due);
  invocations_.push_back(std::move(inv));
  ++owner.invoke_count_;
}

void World::cancel_invocations(const Component& owner, std::optional<std::string_view> name) {
  for (auto& inv : invocations_)
    if (!inv.cancelled && inv.owner_address == &owner && inv.owner.try_get() == &owner && (!name || inv.name == *name))
      inv.cancelled = true;
}

bool World::has_invocation(const Component& owner, std::optional<std::string_view> name) const {
  for (auto& inv : invocations_)
    if (!inv.cancelled && inv.owner_address == &owner && inv.owner.try_get() == &owner && (!name || inv.name == *name))
      return true;
  return false;
}

void World::run_invocations() {
  ++pass_;
  if (time_.now < next_invocation_due_) return;
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < invocations_.size(); ++i) {
    const Invocation& inv = invocations_[i];
    if (!inv.cancelled && inv.created_pass < pass_ && time_.now >= inv.due) due.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) { return invocations_[a].due < invocations_[b].due; });
  for (std::size_t i : due) {
    // Copy what we need: the callback may add invocations and move the vector.
    if (invocations_[i].cancelled) continue;
    Component* owner = invocations_[i].owner.try_get();
    if (!owner) {
      invocations_[i].cancelled = true;
      continue;
    }
    std::function<void()> fn = invocations_[i].fn;
    std::string name = invocations_[i].name;
    if (invocations_[i].period >= 0) {
      invocations_[i].due += std::max(invocations_[i].period, 1e-6);
    } else {
      invocations_[i].cancelled = true;
    }
    run_guarded(*owner, name, fn);
  }
  std::erase_if(invocations_, [](const Invocation& inv) {
    if (!inv.cancelled && inv.owner.alive()) return false;
    if (Component* c = inv.owner.try_get()) --c->invoke_count_;
    return true;
  });
  next_invocation_due_ = std::numeric_limits<double>::infinity();
  for (const Invocation& inv : invocations_)
    next_invocation_due_ = std::min(next_invocation_due_, inv.created_pass < pass_ ? inv.due : time_.now);
}

// ---- the frame ----------------------------------------------------------------------------------

void World::rebuild_lists() {
  if (!lists_dirty_) return;
  lists_dirty_ = false;
  update_list_.clear();
  fixed_list_.clear();
  late_list_.clear();
  gui_list_.clear();
  for_each_object([&](Object& o) {
    for (auto& c : o.components_) {
      std::uint8_t bits = c->callbacks_;
      if (bits & cb_update) update_list_.push_back(c.get());
      if (bits & cb_fixed_update) fixed_list_.push_back(c.get());
      if (bits & cb_late_update) late_list_.push_back(c.get());
      if (bits & cb_on_gui) gui_list_.push_back(c.get());
    }
  });
}

void World::run_pass(std::vector<Component*>& list, void (Component::*fn)(), std::string_view label) {
  rebuild_lists();
  ++pass_;
  // Pointers stay valid for the whole frame: nothing is freed before its end.
  for (std::size_t i = 0, n = list.size(); i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (!c->started_ || !c->delivered_enable_ || c->removed_) continue;
    run_guarded(*c, label, [&] { (c->*fn)(); });
  }
}

void World::run_starts() {
  ++pass_;
  std::vector<Ref<Component>> batch;
  batch.swap(pending_starts_);
  for (auto& ref : batch) {
    Component* c = ref.try_get();
    if (!c) continue;
    c->start_pending_ = false;
    if (c->started_ || c->removed_ || c->object().is_being_destroyed()) continue;
    if (!c->delivered_enable_) continue;  // disabled again before its first frame; start waits for the next enable
    c->started_ = true;
    run_guarded(*c, "start", [&] { c->start(); });
  }
}

void World::step_frame() { step_frame(options_.frame_step); }

void World::step_frame(float real_dt) {
  in_frame_ = true;
  ++time_.frame;
  time_.unscaled_delta = real_dt;
  time_.delta = real_dt * time_.scale;
  time_.now += double(time_.delta);
  time_.realtime += double(real_dt);
  time_.fixed_delta = options_.fixed_step;

  // 1. work handed over by other threads
  main_queue()->drain();
  // 2. input
  for_each_module([&](Module& m) { m.latch_input(*this); });
  // 3. fixed steps owed by scaled time
  fixed_accumulator_ += double(time_.delta);
  int steps = 0;
  const double fixed = options_.fixed_step;
  while (fixed_accumulator_ + 1e-9 >= fixed) {
    fixed_accumulator_ -= fixed;
    if (steps++ >= options_.max_fixed_steps_per_frame) continue;
    float saved_delta = time_.delta;
    time_.delta = float(fixed);
    run_pass(fixed_list_, &Component::fixed_update, "fixed_update");
    for_each_module([&](Module& m) { m.fixed_step(*this, float(fixed)); });
    ++fixed_count_;
    run_routines(WaitKind::fixed_step);
    time_.delta = saved_delta;
  }
  // 4. first frames, then updates
  run_starts();
  run_pass(update_list_, &Component::update, "update");
  // 5. delayed calls, then routines
  run_invocations();
  run_routines(WaitKind::next_frame);
  // 6. late updates, animators, tweens
  run_pass(late_list_, &Component::late_update, "late_update");
  for_each_module([&](Module& m) { m.late_frame(*this, time_.delta, time_.unscaled_delta); });
  // 7. the immediate-mode overlay, then the frame is complete: a front end draws it once this call
  //    returns (a screen capture in an end-of-frame routine has it drawn on the spot)
  run_pass(gui_list_, &Component::on_gui, "on_gui");
  for_each_module([&](Module& m) { m.render(*this); });
  run_routines(WaitKind::end_of_frame);
  for_each_module([&](Module& m) { m.end_of_frame(*this); });
  // 8. destroys, then a requested scene change
  run_destroys();
  update_async_loads();
  if (pending_scene_ >= 0) {
    int index = std::exchange(pending_scene_, -1);
    unload_scene();
    build_scene(index);
  }
  in_frame_ = false;
}

void World::run_frames(int n) {
  for (int i = 0; i < n; ++i) step_frame();
}

void World::run_seconds(double seconds) {
  // Counted in double and 64 bits: an int cast of a huge or non-finite count is undefined.
  const double frames = std::ceil(seconds / double(options_.frame_step) - 1e-6);
  if (!std::isfinite(frames) || frames > double(std::numeric_limits<std::int64_t>::max())) {
    log_error("run_seconds: " + std::to_string(seconds) + " is not a finite number of seconds; no frames run");
    return;
  }
  for (std::int64_t i = 0, n = std::int64_t(frames); i < n; ++i) step_frame();
}

void World::set_focus(bool focused) {
  focused_ = focused;
  std::vector<Ref<Component>> targets;
  for_each_object([&](Object& o) {
    for (auto& c : o.components_)
      if (c->callbacks_ & cb_focus) targets.emplace_back(c.get());
  });
  for (auto& t : targets)
    if (Component* c = t.try_get(); c && c->delivered_enable_)
      run_guarded(*c, "on_application_focus", [&] { c->on_application_focus(focused); });
}

void World::set_paused(bool paused) {
  std::vector<Ref<Component>> targets;
  for_each_object([&](Object& o) {
    for (auto& c : o.components_)
      if (c->callbacks_ & cb_pause) targets.emplace_back(c.get());
  });
  for (auto& t : targets)
    if (Component* c = t.try_get(); c && c->delivered_enable_)
      run_guarded(*c, "on_application_pause", [&] { c->on_application_pause(paused); });
}

// ---- destroys -----------------------------------------------------------------------------------

void World::run_destroys() {
  // Destroy callbacks may ask for more destroys; those due now run in this same step.
  tearing_down_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{tearing_down_};
  for (int round = 0; round < 16 && !destroys_.empty(); ++round) {
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : destroys_) (time_.now >= d.due ? due : later).push_back(d);
    if (due.empty()) break;
    destroys_ = std::move(later);
    for (auto& d : due) {
      if (Object* o = d.object.try_get()) {
        o->destroy_marked_ = true;
        destroy_now(*o);
      } else if (Component* c = d.component.try_get()) {
        if (c->delivered_enable_) {
          c->delivered_enable_ = false;
          run_guarded(*c, "on_disable", [&] { c->on_disable(); });
        }
        if (c->awoken_) run_guarded(*c, "on_destroy", [&] { c->on_destroy(); });
        free_component_state(*c);
        Object& owner = c->object();
        std::erase_if(owner.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == c; });
        mark_structure_dirty();
      }
    }
  }
}

void World::destroy_now(Object& root) {
  Ref<Object> keep(root);
  root.destroy_marked_ = true;
  // Disable the whole subtree first, then destroy, then free.
  std::vector<Ref<Object>> order;
  std::function<void(Object&)> collect = [&](Object& o) {
    order.emplace_back(o);
    for (Object* c : o.children_) collect(*c);
  };
  collect(root);
  for (auto& r : order)
    if (Object* o = r.try_get())
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.routine_count_ > 0) stop_routines_of(c);
        if (c.delivered_enable_) {
          c.delivered_enable_ = false;
          run_guarded(c, "on_disable", [&] { c.on_disable(); });
        }
      }
  for (auto& r : order)
    if (Object* o = r.try_get())
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component& c = *o->components_[i];
        if (c.awoken_) run_guarded(c, "on_destroy", [&] { c.on_destroy(); });
      }
  if (Object* o = keep.try_get()) free_object(*o);
}

void World::free_component_state(Component& c) {
  if (c.routine_count_ > 0) {
    for (auto& r : routines_)
      if (!r->done && r->owner_address == &c) finish(*r);
  }
  if (c.invoke_count_ > 0)
    for (auto& inv : invocations_)
      if (inv.owner_address == &c) inv.cancelled = true;
}

void World::free_object(Object& o) {
  while (!o.children_.empty()) free_object(*o.children_.back());
  for (auto& c : o.components_) free_component_state(*c);
  if (o.parent_) {
    auto& s = o.parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), &o), s.end());
  } else if (!bulk_free_) {
    remove_root(o);
  } else {
    // The list is cleared when the whole scene has gone; until then a later root's destroy
    // callback may search the world, and must not meet this one.
    for (auto* list : {&scene_roots_, &kept_roots_}) {
      auto from = list->begin() + std::ptrdiff_t(std::min(bulk_hint_, list->size()));
      auto at = std::find(from, list->end(), &o);
      if (at == list->end()) {
        at = std::find(list->begin(), from, &o);
        if (at == from) continue;
      }
      *at = nullptr;
      bulk_hint_ = std::size_t(at - list->begin());
      break;
    }
  }
  mark_structure_dirty();
  objects_.erase(o.handle_id().index);
}

}  // namespace engine
