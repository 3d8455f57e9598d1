/*
 * Advances float animations and delayed calls once per frame for the current World. The starting
 * functions fill an entry and pass it to Tweens::add, and the Tween handle keeps its id and looks
 * the entry up on each call, so a handle to a finished tween does nothing. late_frame then waits
 * out the delay, takes the start value, feeds eased values to the setter and ends through finish.
 * Callbacks may start or kill tweens while that loop runs, so an ended entry is just marked dead,
 * and the sweep at the end of late_frame erases it.
 */
#include "engine/tween.h"

#include <cmath>
#include <numbers>

#include "engine/guard.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine::tween {

// Maps progress 0..1 to the eased share of the way. The back curves leave that range: in_back at
// 0.5 gives 2.70158 * 0.125 - 1.70158 * 0.25, about -0.088, so a setter must accept values beyond
// both ends.
float ease(Ease e, float t) {
  // Written as a negation so that NaN gives 0 too. The two early returns also make the ends exact:
  // the in_expo formula would give about 0.001 at 0.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  constexpr float pi = std::numbers::pi_v<float>;
  constexpr float c1 = 1.70158f;
  constexpr float c2 = c1 * 1.525f;
  constexpr float c3 = c1 + 1;
  switch (e) {
    case Ease::linear: return t;
    case Ease::in_quad: return t * t;
    case Ease::out_quad: return 1 - (1 - t) * (1 - t);
    case Ease::in_out_quad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::in_cubic: return t * t * t;
    case Ease::out_cubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::in_out_cubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::in_sine: return 1 - std::cos(t * pi / 2);
    case Ease::out_sine: return std::sin(t * pi / 2);
    case Ease::in_out_sine: return -(std::cos(pi * t) - 1) / 2;
    case Ease::in_expo: return std::pow(2.0f, 10 * t - 10);
    case Ease::out_expo: return 1 - std::pow(2.0f, -10 * t);
    case Ease::in_out_expo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::in_back: return c3 * t * t * t - c1 * t * t;
    case Ease::out_back: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::in_out_back:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    // Four parabolas that meet at 1, with low points at 0.75, 0.9375 and 0.984375 after the first.
    // At t = 0.5 the second applies: t becomes about -0.045 and the result is 0.7656.
    case Ease::out_bounce: {
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// ---- module -------------------------------------------------------------------------------------

Tweens& tweens() { return World::current().module_or_add<Tweens>(); }

// Dead entries stay in the list until the sweep, so they are skipped here; to a handle they are
// already gone.
Tweens::Entry* Tweens::find(std::uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id && !e->dead) return e.get();
  return nullptr;
}

Tweens::Entry& Tweens::add(Entry e) {
  e.id = next_id_++;
  entries_.push_back(std::make_unique<Entry>(std::move(e)));
  return *entries_.back();
}

// One dead link is enough to end the tween; an entry without links counts as alive.
bool Tweens::links_alive(const Entry& e) const {
  for (auto& r : e.object_links)
    if (!r.alive()) return false;
  for (auto& r : e.component_links)
    if (!r.alive()) return false;
  return true;
}

namespace {
void run(const char* callback, const std::function<void()>& fn) {
  if (fn) guarded("Tween", callback, fn);
}
}  // namespace

// Sets the exact end value, then runs on_complete. A failing setter doesn't stop the completion.
void Tweens::finish(Entry& e) {
  std::uint64_t id = e.id;
  if (e.setter) {
    float v = e.to;
    guarded("Tween", "setter", [&] { e.setter(v); });
  }
  // The setter may have added tweens (moving `e` is impossible: entries are held by pointer).
  Entry* again = find(id);
  // The setter may have killed this tween, and then no completion follows.
  if (!again) return;
  // Marked dead before the callback, so on_complete sees the tween as inactive and can't finish it
  // a second time.
  again->dead = true;
  std::function<void()> done = std::move(again->complete);
  run("on_complete", done);
}

void Tweens::late_frame(World&, float dt, float unscaled_dt) {
  std::size_t n = entries_.size();  // tweens started by a callback wait for the next frame
  for (std::size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (e->dead) continue;
    // Checked before the delay, so a linked tween still waiting ends with its target as well.
    if (!links_alive(*e)) {
      e->dead = true;  // its target is gone: no completion
      continue;
    }
    float step = e->ignore_time_scale ? unscaled_dt : dt;
    if (e->waited < e->delay) {
      e->waited += step;
      if (e->waited < e->delay) continue;
      // The part of the frame beyond the delay counts as running time: with a delay of 0.5, 0.48
      // waited and a frame of 0.04, the tween starts with 0.02 elapsed.
      step = e->waited - e->delay;
    }
    if (e->call) {
      e->dead = true;
      std::function<void()> fn = std::move(e->call);
      run("delayed_call", fn);
      continue;
    }
    if (!e->started) {
      e->started = true;
      // The getter is read when the delay is over, not at creation, so the tween starts from
      // whatever the value is by then.
      if (!e->has_from) {
        float from = 0;
        bool ok = guarded("Tween", "getter", [&] { from = e->getter ? e->getter() : 0.0f; });
        if (!ok) {
          e->dead = true;
          continue;
        }
        e->from = from;
      }
    }
    e->elapsed += step;
    // A zero or negative duration finishes on the first frame after the delay.
    float t = e->duration > 0 ? std::min(e->elapsed / e->duration, 1.0f) : 1.0f;
    if (t >= 1) {
      finish(*e);
      continue;
    }
    float v = e->from + (e->to - e->from) * ease(e->ease, t);
    std::uint64_t id = e->id;
    if (e->setter && !guarded("Tween", "setter", [&] { e->setter(v); })) {
      if (Entry* again = find(id)) again->dead = true;
      continue;
    }
    // Looked up again because the setter may have killed the tween.
    if (Entry* again = find(id); again && again->update) {
      // A copy, so the callback can replace its own on_update while it runs.
      auto fn = again->update;
      guarded("Tween", "on_update", [&] { fn(v); });
    }
  }
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
}

// ---- handles ------------------------------------------------------------------------------------

Tween& Tween::set_ease(Ease e) {
  if (auto* x = tweens().find(id_)) x->ease = e;
  return *this;
}

Tween& Tween::on_complete(std::function<void()> fn) {
  if (auto* x = tweens().find(id_)) x->complete = std::move(fn);
  return *this;
}

Tween& Tween::on_update(std::function<void(float)> fn) {
  if (auto* x = tweens().find(id_)) x->update = std::move(fn);
  return *this;
}

Tween& Tween::set_delay(float seconds) {
  if (auto* x = tweens().find(id_)) x->delay = seconds > 0 ? seconds : 0.0f;
  return *this;
}

Tween& Tween::set_ignore_time_scale(bool on) {
  if (auto* x = tweens().find(id_)) x->ignore_time_scale = on;
  return *this;
}

Tween& Tween::link(Ref<Object> target) {
  if (auto* x = tweens().find(id_)) x->object_links.push_back(target);
  return *this;
}

Tween& Tween::link(Ref<Component> target) {
  if (auto* x = tweens().find(id_)) x->component_links.push_back(target);
  return *this;
}

bool Tween::active() const { return id_ != 0 && tweens().find(id_) != nullptr; }

// With `complete`, jumps to the end value and runs on_complete, even during the delay, but only
// while the links are alive. A pending delayed_call killed this way doesn't run its function.
void Tween::kill(bool complete) {
  Tweens& m = tweens();
  Tweens::Entry* e = m.find(id_);
  if (!e) return;
  if (complete && m.links_alive(*e)) m.finish(*e);
  else e->dead = true;
}

// ---- starting -----------------------------------------------------------------------------------

Tween to(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
  Tweens::Entry e;
  e.getter = std::move(getter);
  e.setter = std::move(setter);
  e.to = to;
  e.duration = duration;
  return Tween(tweens().add(std::move(e)).id);
}

Tween value(float from, float to, float duration, std::function<void(float)> setter) {
  Tweens::Entry e;
  e.setter = std::move(setter);
  e.from = from;
  // The start is given, so late_frame asks no getter.
  e.has_from = true;
  e.to = to;
  e.duration = duration;
  return Tween(tweens().add(std::move(e)).id);
}

Tween fill(Ref<Image> image, float target, float duration) {
  Image& img = image.get();  // an empty image is a missing reference of the caller
  Tween t = to([image] { return image->fill_amount(); }, [image](float v) { image->set_fill_amount(v); }, target,
               duration);
  // The lambdas dereference the image every frame; the link ends the tween before they run on a
  // destroyed one.
  t.link(Ref<Component>(&img));
  return t;
}

Tween delayed_call(float delay, std::function<void()> fn, bool ignore_time_scale) {
  Tweens::Entry e;
  // late_frame recognises a delayed call by a non-empty `call`, so an empty function becomes one
  // that does nothing.
  e.call = fn ? std::move(fn) : [] {};
  e.delay = delay > 0 ? delay : 0.0f;
  e.ignore_time_scale = ignore_time_scale;
  return Tween(tweens().add(std::move(e)).id);
}

int kill_target(Ref<Object> target, bool complete) {
  Tweens& m = tweens();
  // Ids are gathered first: kill can run callbacks that add tweens, which would invalidate a loop
  // over entries_.
  std::vector<std::uint64_t> ids;
  for (auto& e : m.entries_)
    if (!e->dead)
      for (auto& r : e->object_links)
        if (r == target) ids.push_back(e->id);
  for (auto id : ids) Tween(id).kill(complete);
  return int(ids.size());
}

int kill_target(Ref<Component> target, bool complete) {
  Tweens& m = tweens();
  std::vector<std::uint64_t> ids;
  for (auto& e : m.entries_)
    if (!e->dead)
      for (auto& r : e->component_links)
        if (r == target) ids.push_back(e->id);
  for (auto id : ids) Tween(id).kill(complete);
  return int(ids.size());
}

void kill_all() {
  // No setter or on_complete runs. Marking instead of clearing keeps late_frame's indices valid
  // when a callback calls this.
  for (auto& e : tweens().entries_) e->dead = true;
}

// Tweens still in their delay and pending delayed calls count too.
int active_count() {
  int n = 0;
  for (auto& e : tweens().entries_) n += e->dead ? 0 : 1;
  return n;
}

}  // namespace engine::tween
