#pragma once
// Routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   engine::Routine Intro() {
//     co_await engine::wait_seconds(12);
//     Reveal();
//   }
//   start_routine(Intro());
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

enum class WaitKind : std::uint8_t { none, seconds, seconds_realtime, next_frame, end_of_frame, fixed_step, routine };

struct WaitState {
  WaitKind kind = WaitKind::none;
  double until = 0;                 // seconds, scaled or real
  std::int64_t since_frame = 0;     // the frame it suspended in
  std::int64_t since_pass = 0;      // the loop pass it suspended in
  std::int64_t since_fixed = 0;     // the fixed step count it suspended at
  std::uint64_t routine = 0;        // a routine waited for
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  /// Hands the coroutine over to the scheduler.
  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return bool(handle_); }

 private:
  Handle handle_;
};

/// Identifies a running routine; 0 is none. Awaiting it waits until that routine ends.
struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

namespace detail {
// Filled in by the world: the clocks a wait is measured against.
double wait_clock_scaled();
double wait_clock_real();
std::int64_t wait_clock_frame();
std::int64_t wait_clock_fixed();
std::int64_t wait_clock_pass();
bool routine_running(std::uint64_t id);

struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    state.since_frame = wait_clock_frame();
    state.since_fixed = wait_clock_fixed();
    state.since_pass = wait_clock_pass();
    h.promise().wait = state;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits this many seconds of scaled game time (frozen while the time scale is 0).
inline detail::WaitAwaiter wait_seconds(double s) {
  return {{WaitKind::seconds, detail::wait_clock_scaled() + s}};
}
/// Waits this many seconds of real time, whatever the time scale.
inline detail::WaitAwaiter wait_seconds_realtime(double s) {
  return {{WaitKind::seconds_realtime, detail::wait_clock_real() + s}};
}
inline detail::WaitAwaiter next_frame() { return {{WaitKind::next_frame}}; }
/// Resumes after this frame is drawn (or the next frame's, when already past that point).
inline detail::WaitAwaiter end_of_frame() { return {{WaitKind::end_of_frame}}; }
inline detail::WaitAwaiter next_fixed_step() { return {{WaitKind::fixed_step}}; }
/// Waits until another routine has ended.
inline detail::WaitAwaiter wait_for(RoutineHandle r) {
  WaitState s{WaitKind::routine};
  s.routine = r.id;
  return {s};
}

/// `co_await start_routine(...)` waits for the started routine, as a nested routine does.
inline detail::WaitAwaiter operator co_await(RoutineHandle r) { return wait_for(r); }

}  // namespace engine
