#pragma once
// The world: every object of the loaded scene and of the survivors, the frame loop that drives
// them, time, scenes, templates, modules and the run's services. One per run, reached through
// engine::world().
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/component.h"
#include "engine/module.h"
#include "engine/object.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/time.h"

namespace engine {

struct WorldOptions {
  float frame_step = 1.0f / 60.0f;   ///< headless frame length
  float fixed_step = 0.02f;          ///< physics step
  int max_fixed_steps_per_frame = 8; ///< beyond this, owed steps are dropped
  std::uint64_t seed = 1;
  double async_load_seconds = 1.0;   ///< real time a background scene load takes to reach 0.9
  /// Wall clock at the start of the run; unset takes the system clock.
  std::optional<WallClock::time_point> wall_clock_start;
};

/// A template: a builder that fills a fresh root object.
struct Template {
  std::string path;  ///< "Levels/BusLevel"
  std::string name;  ///< the last part of the path, "BusLevel"
  std::function<void(Object& root)> build;
};

struct SceneInfo {
  int index = -1;
  std::string name;
};

using SceneBuilder = std::function<void(World&)>;

/// A background scene load: progress rises to 0.9 and waits there until activation is allowed.
class AsyncSceneLoad {
 public:
  float progress() const { return progress_; }
  bool is_done() const { return done_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  bool allow_activation = true;

 private:
  friend class World;
  int index_ = -1;
  double started_ = 0;
  float progress_ = 0;
  bool done_ = false;
  std::string error_;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The running world; throws when there is none.
  static World& current() {
    if (!current_) no_world();
    return *current_;
  }

  // ---- objects -------------------------------------------------------------------------------
  /// A new active object, a root of the loaded scene or the last child of `parent`.
  Object& create_object(std::string name, Object* parent = nullptr);
  /// A live copy of a template named after it with "(Clone)"; woken and enabled inside the call.
  /// A null template throws MissingReference.
  Object& instantiate(const Template* t, Object* parent = nullptr);
  Object& instantiate(const Template* t, const Pose& pose, Object* parent = nullptr);
  /// Deferred to the end of the frame (or `delay` seconds of game time later). Empty or dead
  /// references do nothing.
  void destroy(Ref<Object> object, double delay = 0);
  void destroy(Object* object, double delay = 0) { destroy(Ref<Object>(object), delay); }
  /// Removes one component: lookups stop finding it at once; its callbacks end at the frame end.
  void destroy_component(Ref<Component> component);
  /// Moves the object's root out of its scene so it survives scene loads. Harmless twice.
  void keep_across_scenes(Object& object);

  // ---- finding -------------------------------------------------------------------------------
  /// First active object with that name, in scene order.
  Ref<Object> find(std::string_view name) const;
  /// First object with that name, active or not (tools and scenarios).
  Ref<Object> find_including_inactive(std::string_view name) const;
  Ref<Object> find_with_tag(std::string_view tag) const;
  std::vector<Ref<Object>> find_all_with_tag(std::string_view tag) const;
  /// Live components on active objects, survivors included, not those waiting to be destroyed.
  template <class T>
  Ref<T> find_object_of_type() const;
  template <class T>
  std::vector<Ref<T>> find_objects_of_type() const;
  /// Every object, survivors first, then the loaded scene, in hierarchy pre-order.
  void for_each_object(const std::function<void(Object&)>& fn) const;
  int object_count() const { return int(objects_.size()); }

  // ---- templates -----------------------------------------------------------------------------
  void add_template(std::string path, std::function<void(Object& root)> build);
  /// nullptr when there is no template at that path.
  const Template* load(std::string_view path) const;
  /// Every template directly in that folder, in the folder's order.
  std::vector<const Template*> load_all(std::string_view folder) const;

  // ---- scenes --------------------------------------------------------------------------------
  /// Appends a scene to the build list; its index is its position.
  void add_scene(std::string name, SceneBuilder builder);
  /// Requests a scene change at the end of the frame. Unknown: an error line, nothing changes.
  bool load_scene(int index);
  bool load_scene(std::string_view name);
  /// Unloads and builds at once; for starting a run and for tests, never from inside a frame.
  bool load_scene_now(int index);
  bool load_scene_now(std::string_view name);
  std::shared_ptr<AsyncSceneLoad> load_scene_async(std::string_view name);
  SceneInfo active_scene() const;
  int scene_count() const { return int(scenes_.size()); }
  std::optional<SceneInfo> scene_info(std::string_view name_or_index) const;
  bool scene_change_pending() const { return pending_scene_ >= 0; }

  // ---- the loop ------------------------------------------------------------------------------
  /// One frame of the headless frame step.
  void step_frame();
  /// One frame of `real_dt` seconds (window front ends), in this order (world_frame.cpp):
  ///  1. work posted by other threads;
  ///  2. input: pointers routed, keys into actions and axes, edges latched (modules in the order
  ///     the constructor added them: pointers, input, UI, application, physics, animation, tweens,
  ///     audio, rendering, capture, then any a package or the app added);
  ///  3. the fixed steps owed: fixed_update, physics, its callbacks, routines waiting on them;
  ///  4. start of newly enabled components, then update;
  ///  5. delayed calls due, then routines due;
  ///  6. late_update, then animators, tweens and the services;
  ///  7. on_gui; the frame is complete (labels published); end-of-frame routines;
  ///  8. deferred destroys, then a requested scene change.
  /// A front end draws after this returns; nothing draws inside it.
  void step_frame(float real_dt);
  void run_frames(int n);
  /// Runs frames until `seconds` of frame steps have passed (also while the time scale is 0).
  /// A count that is not a finite number of seconds runs nothing and logs an error line.
  void run_seconds(double seconds);
  /// The longest stretch one outside request (`--seconds`, a scenario's `wait`) may ask to run:
  /// a day of game time. Longer asks are refused where they are read, before anything runs.
  static constexpr double max_run_seconds = 86400;
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  const WorldOptions& options() const { return options_; }
  WallClock::time_point utc_now() const;

  /// Asks the front end to end the run after this frame.
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  /// Delivers on_application_focus / on_application_pause to every enabled active component.
  void set_focus(bool focused);
  void set_paused(bool paused);
  bool focused() const { return focused_; }

  // ---- modules and services ------------------------------------------------------------------
  template <class M, class... A>
  M& add_module(A&&... args) {
    auto m = std::make_unique<M>(std::forward<A>(args)...);
    M& ref = *m;
    modules_.push_back(std::move(m));
    return ref;
  }
  template <class M>
  M* module() const {
    for (const auto& m : modules_)
      if (auto* p = dynamic_cast<M*>(m.get())) return p;
    return nullptr;
  }
  /// The module of that type, added after the others when the world has none. The core modules are
  /// all added by the constructor, in the frame's order; packages add their own (the vehicle
  /// manager) on first use.
  template <class M>
  M& module_or_add() {
    if (M* m = module<M>()) return *m;
    return add_module<M>();
  }
  /// The i-th module in the order the frame visits them; null past the end.
  const Module* module_at(int i) const {
    return i >= 0 && i < int(modules_.size()) ? modules_[std::size_t(i)].get() : nullptr;
  }
  PrefsStore& prefs() { return *prefs_; }
  void set_prefs(std::unique_ptr<PrefsStore> store);
  Random& random() { return random_; }

  // ---- used by components and objects --------------------------------------------------------
  RoutineHandle start_routine(Component& owner, Routine routine, std::string_view label = {});
  void stop_routine(RoutineHandle routine);
  void stop_routines_of(const Component& owner);
  bool routine_running(std::uint64_t id) const;
  void add_invocation(Component& owner, std::string_view name, double delay, double period,
                      std::function<void()> fn);
  void cancel_invocations(const Component& owner, std::optional<std::string_view> name);
  bool has_invocation(const Component& owner, std::optional<std::string_view> name) const;
  std::int64_t pass() const { return pass_; }
  std::int64_t fixed_steps() const { return fixed_count_; }
  /// Runs a component callback inside the guard.
  template <class Fn>
  bool run_guarded(Component& c, std::string_view callback, Fn&& fn);

 private:
  friend class Object;
  friend class Component;
  struct RoutineState;
  Object& instantiate_at(const Template* t, const Pose* pose, Object* parent);
  struct Invocation;
  struct PendingDestroy {
    Ref<Object> object;
    Ref<Component> component;
    double due = 0;
  };

  void for_each_module(const std::function<void(Module&)>& fn);
  Object& new_object(std::string name, Object* parent);
  void add_root(Object& o);
  void remove_root(Object& o);
  void component_attached(Component& c);
  void refresh(Object& o);
  void apply_activation(Object& o, bool parent_active);
  void sync_enabled(Component& c);
  void wake(Component& c);
  void rebuild_lists();
  void mark_structure_dirty() { lists_dirty_ = true; }

  void run_starts();
  void run_pass(std::vector<Component*>& list, void (Component::*fn)(), std::string_view label);
  void run_invocations();
  void run_routines(WaitKind kind);
  void resume(RoutineState& r);
  void finish(RoutineState& r);
  void compact_routines();
  void run_destroys();
  void destroy_now(Object& o);
  void free_component_state(Component& c);
  void free_object(Object& o);
  void unload_scene();
  void build_scene(int index);
  void update_async_loads();
  int scene_index(std::string_view name) const;

  [[noreturn]] static void no_world();
  static inline World* current_ = nullptr;
  bool bulk_free_ = false;    // freeing a whole scene: root lists are cleared in one go
  std::size_t bulk_hint_ = 0; // where the last freed root sat: whole scenes go in list order
  bool tearing_down_ = false; // destroys and unloads: doomed objects are not enabled again

  WorldOptions options_;
  Time time_;
  bool in_frame_ = false;
  bool focused_ = true;
  bool quit_requested_ = false;
  std::int64_t pass_ = 0;
  std::int64_t fixed_count_ = 0;
  double fixed_accumulator_ = 0;
  int suppress_ = 0;  // > 0 while a scene or template is being built: nothing wakes yet

  std::unordered_map<std::uint32_t, std::unique_ptr<Object>> objects_;
  std::vector<Object*> kept_roots_;
  std::vector<Object*> scene_roots_;
  std::uint64_t next_object_serial_ = 0;

  bool lists_dirty_ = true;
  std::vector<Component*> update_list_, fixed_list_, late_list_, gui_list_;
  std::vector<Ref<Component>> pending_starts_;

  std::vector<std::unique_ptr<RoutineState>> routines_;
  std::unordered_map<std::uint64_t, RoutineState*> routine_index_;
  std::uint64_t next_routine_id_ = 1;
  std::vector<Invocation> invocations_;
  double next_invocation_due_ = 0;  // nothing is due before this; lets idle frames skip the scan
  double next_routine_due_ = 0;     // the same for routines waiting on seconds
  bool routines_need_scan_ = true;
  std::vector<PendingDestroy> destroys_;

  std::vector<std::unique_ptr<Template>> templates_;
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<SceneEntry> scenes_;
  int active_scene_ = -1;
  int pending_scene_ = -1;
  std::vector<std::shared_ptr<AsyncSceneLoad>> async_loads_;

  std::vector<std::unique_ptr<Module>> modules_;
  std::unique_ptr<PrefsStore> prefs_;
  Random random_;
  WallClock::time_point wall_start_;
};

/// The running world and its parts, for game code.
inline World& world() { return World::current(); }
inline Time& time() { return World::current().time(); }
inline PrefsStore& prefs() { return World::current().prefs(); }
inline Random& random() { return World::current().random(); }

// ---- templates ----------------------------------------------------------------------------------

template <class T>
Ref<T> World::find_object_of_type() const {
  Ref<T> found;
  for_each_object([&](Object& o) {
    if (!found.empty() || !o.active_in_hierarchy() || o.is_being_destroyed()) return;
    found = o.get_component<T>();
  });
  return found;
}

template <class T>
std::vector<Ref<T>> World::find_objects_of_type() const {
  std::vector<Ref<T>> out;
  for_each_object([&](Object& o) {
    if (!o.active_in_hierarchy() || o.is_being_destroyed()) return;
    for (auto& r : o.get_components<T>()) out.push_back(r);
  });
  return out;
}

template <class Fn>
bool World::run_guarded(Component& c, std::string_view callback, Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (const MissingReference& e) {
    report_failure(c.type_name(), callback, std::string("missing reference: ") + e.what());
  } catch (const std::exception& e) {
    report_failure(c.type_name(), callback, e.what());
  }
  return false;
}

}  // namespace engine
