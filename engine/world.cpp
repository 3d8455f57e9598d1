// The world: construction, teardown, modules and services. Objects and activation are in
// world_objects.cpp, scenes and templates in world_scenes.cpp, routines and delayed calls in
// world_scheduler.cpp, and the frame, in its one order, in world_frame.cpp.
#include "engine/world.h"

#include <stdexcept>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/capture.h"
#include "engine/input.h"
#include "engine/main_queue.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "engine/statics.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_pointer.h"
#include "engine/world_records.h"

namespace engine {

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

// The clock follows simulated real time: it moves only when frames are stepped and ignores time
// scaling, so a run from a fixed start gives repeatable dates.
WallClock::time_point World::utc_now() const {
  return wall_start_ + std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(time_.realtime));
}

}  // namespace engine
