// The world's scheduler: routines and delayed calls, and the clocks their waits read.
#include "engine/world.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/world_records.h"

namespace engine {

// ---- wait clocks --------------------------------------------------------------------------------

namespace detail {
double wait_clock_scaled() { return World::current().time().now; }
double wait_clock_real() { return World::current().time().realtime; }
std::int64_t wait_clock_frame() { return World::current().time().frame; }
std::int64_t wait_clock_fixed() { return World::current().fixed_steps(); }
// Advances on every run_routines and run_invocations call, so it separates passes within one
// frame.
std::int64_t wait_clock_pass() { return World::current().pass(); }
bool routine_running(std::uint64_t id) { return World::current().routine_running(id); }
}  // namespace detail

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
  // The state now owns the coroutine, and finish destroys it.
  state->handle = routine.release();
  state->label = label.empty() ? "routine" : std::string(label);
  // Stays valid when routines_ grows, since the vector holds pointers to the states.
  RoutineState& r = *state;
  // The index entry and the owner's count must be in place before the first resume, because the
  // routine may stop itself or finish during it, and finish undoes both.
  routine_index_[r.id] = &r;
  routines_.push_back(std::move(state));
  ++owner.routine_count_;
  RoutineHandle handle{r.id};
  resume(r);  // runs at once up to its first wait
  return handle;
}

void World::resume(RoutineState& r) {
  // Tells finish that the coroutine is executing and can't be destroyed yet. It must be cleared
  // again before the finish call below, which would otherwise return early.
  r.running = true;
  r.handle.resume();
  r.running = false;
  auto& promise = r.handle.promise();
  if (promise.error) {
    std::exception_ptr error = std::exchange(promise.error, nullptr);
    // Looked up only now, as the routine may have destroyed its owner while it ran.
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
  // done may also have been set from inside, by a stop during the run; the new wait is then
  // ignored.
  if (r.done) {
    finish(r);
  } else {
    r.wait = promise.wait;
    // Keeps the shortcut in run_routines correct: a scaled wait only moves the next due time
    // forward, while other kinds ask for a scan.
    if (r.wait.kind == WaitKind::seconds) next_routine_due_ = std::min(next_routine_due_, r.wait.until);
    else routines_need_scan_ = true;
  }
}

void World::finish(RoutineState& r) {
  if (r.running) {
    r.done = true;  // destroyed when it next suspends
    return;
  }
  // The handle is cleared once destroyed, so a second finish doesn't lower the owner's count
  // again. The state stays in routines_ until compact_routines, which lets callers stop routines
  // in the middle of a walk.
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
  // The address is a quick filter; the reference then confirms the owner is still that component
  // and not a new one at a reused address.
  for (auto& r : routines_)
    if (!r->done && r->owner_address == &owner && r->owner.try_get() == &owner) finish(*r);
}

bool World::routine_running(std::uint64_t id) const {
  auto it = routine_index_.find(id);
  // A routine stopped during its own run is still indexed, so done is checked as well.
  return it != routine_index_.end() && !it->second->done;
}

void World::run_routines(WaitKind kind) {
  ++pass_;
  const bool frame_pass = kind != WaitKind::fixed_step && kind != WaitKind::end_of_frame;
  // With only a scaled wait until 12.0 left, a frame at 11.5 returns here without looking at any
  // routine.
  if (frame_pass && !routines_need_scan_ && time_.now < next_routine_due_) return;
  // Fixed at the start, so routines started by others during this pass aren't visited. Nothing is
  // removed before the loop ends, so the indexes hold.
  std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    RoutineState& r = *routines_[i];
    if (r.done || !r.handle) continue;
    const WaitState& w = r.wait;
    bool due = false;
    // A wait that began in pass 8 is first considered in pass 9, so a routine can't be resumed
    // twice in one pass.
    if (w.since_pass >= pass_) continue;
    switch (kind) {
      case WaitKind::fixed_step:
        due = w.kind == WaitKind::fixed_step && w.since_fixed < fixed_count_;
        break;
      case WaitKind::end_of_frame:
        due = w.kind == WaitKind::end_of_frame;
        break;
      default:
        // Frame waits need a later frame, even when their time is already up.
        if (w.since_frame >= time_.frame) break;
        due = (w.kind == WaitKind::next_frame) || (w.kind == WaitKind::none) ||
              (w.kind == WaitKind::seconds && time_.now >= w.until) ||
              (w.kind == WaitKind::seconds_realtime && time_.realtime >= w.until) ||
              (w.kind == WaitKind::routine && !routine_running(w.routine));
        break;
    }
    if (due) resume(r);
  }
  // Must wait until here, because removing entries shifts the indexes used above.
  compact_routines();
  if (frame_pass) {
    // Only scaled-seconds waits may be skipped; anything else keeps the scan going every frame.
    routines_need_scan_ = false;
    next_routine_due_ = std::numeric_limits<double>::infinity();
    for (const auto& r : routines_) {
      if (r->done) continue;
      // Fixed-step and end-of-frame waits have their own passes, which don't use the shortcut, so
      // they needn't keep the frame scan going.
      if (r->wait.kind == WaitKind::seconds) next_routine_due_ = std::min(next_routine_due_, r->wait.until);
      else if (r->wait.kind != WaitKind::fixed_step && r->wait.kind != WaitKind::end_of_frame) routines_need_scan_ = true;
    }
  }
}

void World::compact_routines() {
  // A state that is still running stays, since resume goes on using it after the coroutine
  // returns.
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
  // Negative means once. Zero still repeats, about once per pass.
  inv.period = period;
  inv.created_pass = pass_;
  inv.fn = std::move(fn);
  // Must never be later than the earliest due call, or run_invocations would return too soon.
  next_invocation_due_ = std::min(next_invocation_due_, inv.due);
  invocations_.push_back(std::move(inv));
  ++owner.invoke_count_;
}

void World::cancel_invocations(const Component& owner, std::optional<std::string_view> name) {
  // Only marks the entries, since run_invocations may be holding indexes into this vector. They
  // are erased, and the owner's count lowered, at the end of a full run. Without a name, all of
  // the owner's calls are cancelled.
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
  // Indexes rather than pointers: callbacks can only append, so positions stay right even when the
  // vector reallocates.
  std::vector<std::size_t> due;
  for (std::size_t i = 0; i < invocations_.size(); ++i) {
    const Invocation& inv = invocations_[i];
    if (!inv.cancelled && inv.created_pass < pass_ && time_.now >= inv.due) due.push_back(i);
  }
  // The earliest due call runs first, and equal times keep the order they were added in.
  std::stable_sort(due.begin(), due.end(), [&](std::size_t a, std::size_t b) { return invocations_[a].due < invocations_[b].due; });
  for (std::size_t i : due) {
    // Copy what we need: the callback may add invocations and move the vector.
    if (invocations_[i].cancelled) continue;
    // An earlier callback in this same pass may have destroyed the owner.
    Component* owner = invocations_[i].owner.try_get();
    if (!owner) {
      invocations_[i].cancelled = true;
      continue;
    }
    std::function<void()> fn = invocations_[i].fn;
    std::string name = invocations_[i].name;
    if (invocations_[i].period >= 0) {
      // Counts from the old due time, not from now, so late frames cause no drift: due 5.0 with
      // period 1 and run at 5.3 gives 6.0. After a long frame the missed calls catch up one per
      // pass.
      invocations_[i].due += std::max(invocations_[i].period, 1e-6);
    } else {
      // Marked before it runs, so has_invocation no longer reports a one-time call from inside its
      // own callback.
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
  // Calls added during this pass count as due now, which makes the next pass scan the list again
  // and pick up their real due times.
  for (const Invocation& inv : invocations_)
    next_invocation_due_ = std::min(next_invocation_due_, inv.created_pass < pass_ ? inv.due : time_.now);
}

}  // namespace engine
