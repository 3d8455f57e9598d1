// The frame, in its one order (step_frame), its passes, and the deferred destroys at its end.
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/world_records.h"

namespace engine {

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
