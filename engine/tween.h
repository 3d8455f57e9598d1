#pragma once
// Tweens: a value moved to a target over a duration with an ease, and delayed calls. The engine
// owns them, not the screen that starts them, so they run on across scene changes; a tween whose
// target (or any object it is linked to) is destroyed is killed without running its completion.
//
//   engine::tween::fill(fillImage, 1.0f, 1.0f).on_complete([loader = engine::Ref(this)] { ... });
//   engine::tween::delayed_call(0.5f, [] { ... }, /*ignore_time_scale=*/true);
//
// Tweens advance at frame step 6 on scaled time (or real time when they ignore the time scale); one
// started during a frame's tween pass first moves in the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/module.h"

namespace engine {
class Image;
}

namespace engine::tween {

enum class Ease : std::uint8_t {
  linear,
  in_quad, out_quad, in_out_quad,
  in_cubic, out_cubic, in_out_cubic,
  in_sine, out_sine, in_out_sine,
  in_expo, out_expo, in_out_expo,
  in_back, out_back, in_out_back,
  out_bounce,
};

/// The eased fraction of `t` in 0..1 (the ends map to 0 and 1 exactly).
float ease(Ease e, float t);

/// A handle to a tween; it stays valid (and inert) after the tween ends.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::uint64_t id) : id_(id) {}

  /// Tweens ease out (quadratic) unless told otherwise.
  Tween& set_ease(Ease e);
  /// Runs once when the tween reaches its end (never when it is killed).
  Tween& on_complete(std::function<void()> fn);
  /// Runs after every step with the new value.
  Tween& on_update(std::function<void(float)> fn);
  /// Waits this long before starting (the start value is read when it starts).
  Tween& set_delay(float seconds);
  Tween& set_ignore_time_scale(bool on);
  /// Ties the tween's life to an object or component: when it is destroyed the tween dies.
  Tween& link(Ref<Object> target);
  Tween& link(Ref<Component> target);

  bool active() const;
  /// Ends the tween; with `complete`, it first jumps to its end and runs its completion.
  void kill(bool complete = false);
  std::uint64_t id() const { return id_; }
  explicit operator bool() const { return active(); }

 private:
  std::uint64_t id_ = 0;
};

/// Moves a float from what `getter` reads when the tween starts to `to` over `duration` seconds.
Tween to(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
/// Moves from `from` to `to`, handing each value to `setter`.
Tween value(float from, float to, float duration, std::function<void(float)> setter);
/// Moves the image's fill amount to `to`; linked to the image.
Tween fill(Ref<Image> image, float to, float duration);
/// Calls `fn` after `delay` seconds, of real time when `ignore_time_scale` (so it runs while the game
/// is paused), else of game time.
Tween delayed_call(float delay, std::function<void()> fn, bool ignore_time_scale = true);

/// Kills every tween linked to `target`; with `complete`, each runs to its end first.
int kill_target(Ref<Object> target, bool complete = false);
int kill_target(Ref<Component> target, bool complete = false);
void kill_all();
int active_count();

/// The tweens of the running world.
class Tweens : public Module {
 public:
  void late_frame(World& w, float dt, float unscaled_dt) override;

 private:
  friend class Tween;
  friend Tween to(std::function<float()>, std::function<void(float)>, float, float);
  friend Tween value(float, float, float, std::function<void(float)>);
  friend Tween delayed_call(float, std::function<void()>, bool);
  friend int kill_target(Ref<Object>, bool);
  friend int kill_target(Ref<Component>, bool);
  friend void kill_all();
  friend int active_count();

  struct Entry {
    std::uint64_t id = 0;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void(float)> update;
    std::function<void()> complete;
    std::function<void()> call;  // delayed calls
    std::vector<Ref<Object>> object_links;
    std::vector<Ref<Component>> component_links;
    float from = 0, to = 0;
    bool has_from = false;
    float duration = 0;
    float delay = 0;
    float waited = 0;
    float elapsed = 0;
    bool started = false;
    bool ignore_time_scale = false;
    bool dead = false;
    Ease ease = Ease::out_quad;
  };
  Entry* find(std::uint64_t id);
  Entry& add(Entry e);
  bool links_alive(const Entry& e) const;
  void finish(Entry& e);  // jump to the end and complete
  std::vector<std::unique_ptr<Entry>> entries_;  // by pointer: callbacks may start tweens mid-pass
  std::uint64_t next_id_ = 1;
};

Tweens& tweens();

}  // namespace engine::tween
