#pragma once
// How results of the stand-in SDKs reach the game: always through the engine's main-thread
// queue, so a handler runs at a frame start and never inside the call that asked for it.
//
// Deterministic mode: a result is due a latency of game time after its request; pump(), called
// once per frame, runs the due jobs on the main thread, in due order, and posts their deliveries.
// Threaded mode: worker threads wait real time, run the jobs and post the deliveries themselves.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/main_queue.h"
#include "sdk/settings.h"

namespace sdk {

/// A token whose death drops the deliveries of its owner still waiting in the queue.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  std::weak_ptr<void> watch() const { return token_; }

 private:
  std::shared_ptr<char> token_;
};

class Dispatcher {
 public:
  /// Runs on the main thread after the event it carries was raised.
  using Delivery = std::function<void()>;
  /// Runs when the result is due: in pump() (deterministic) or on a worker (threaded). It may do
  /// slow work (a fetch) but must not touch state the main thread owns; it returns the delivery.
  using Job = std::function<Delivery()>;

  Dispatcher(Mode mode, std::function<double()> game_clock, int worker_threads = 2);
  ~Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  Mode mode() const { return mode_; }

  /// Runs `job` `seconds` from now (game seconds, or real seconds in threaded mode) and posts its
  /// delivery; the delivery is dropped if `owner` has died by then. Main thread.
  void after(double seconds, Job job, std::weak_ptr<void> owner);
  /// Posts a delivery for the next frame start (an event raised now). Main thread.
  void post(Delivery delivery, std::weak_ptr<void> owner);

  /// Raises a result `seconds` from now: `deliver` then runs at a frame start, given the stamp of
  /// the moment it was raised (see Event::deliver). Main thread.
  void raise_after(double seconds, std::function<void(std::uint64_t raised)> deliver, std::weak_ptr<void> owner);
  /// Raises an event now; `deliver` runs at the next frame start. Main thread.
  void raise_now(std::function<void(std::uint64_t raised)> deliver, std::weak_ptr<void> owner);

  /// Deterministic mode: runs the jobs due by the game clock. Threaded mode: nothing.
  void pump();
  /// Jobs not yet run.
  std::size_t pending() const;
  /// Stops the workers; every job not yet run is dropped, and so is every queued delivery. A job
  /// that is running is told through cancelled() and must end soon.
  void stop();
  /// Turns true when stop() begins: slow work in a job (a fetch) gives up. Lives as long as the
  /// dispatcher, which outlives every job it runs.
  const std::atomic<bool>& cancelled() const { return cancelled_; }

 private:
  struct Timed {
    double due;  // game seconds (deterministic)
    std::chrono::steady_clock::time_point deadline;  // threaded
    std::uint64_t seq;
    Job job;
    std::weak_ptr<void> owner;
  };
  void send(Delivery delivery, std::weak_ptr<void> owner);
  void work();

  const Mode mode_;
  std::function<double()> clock_;
  std::shared_ptr<engine::MainQueue> queue_;
  std::shared_ptr<char> alive_;
  const std::weak_ptr<char> alive_watch_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Timed> timed_;
  std::uint64_t seq_ = 0;
  bool stopping_ = false;
  std::atomic<bool> cancelled_{false};
  std::vector<std::thread> workers_;
};

}  // namespace sdk
