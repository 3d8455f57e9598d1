#include "sdk/dispatcher.h"

#include <algorithm>

#include "engine/guard.h"
#include "sdk/event.h"

namespace sdk {

Dispatcher::Dispatcher(Mode mode, std::function<double()> game_clock, int worker_threads)
    : mode_(mode),
      clock_(std::move(game_clock)),
      queue_(engine::main_queue()),
      alive_(std::make_shared<char>(0)),
      alive_watch_(alive_) {
  // Threads start in the body, once every member that work() uses exists. A count of zero or less
  // still gives one worker.
  if (mode_ == Mode::threaded)
    for (int i = 0; i < std::max(1, worker_threads); ++i) workers_.emplace_back([this] { work(); });
}

Dispatcher::~Dispatcher() { stop(); }

void Dispatcher::after(double seconds, Job job, std::weak_ptr<void> owner) {
  Timed t{0, {}, 0, std::move(job), std::move(owner)};
  if (mode_ == Mode::deterministic) {
    t.due = clock_() + seconds;
  } else {
    t.deadline = std::chrono::steady_clock::now() +
                 std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  }
  {
    std::lock_guard lock(mutex_);
    // After stop() a new job is dropped silently.
    if (stopping_) return;
    t.seq = seq_++;
    timed_.push_back(std::move(t));
  }
  // A worker may be waiting for a later deadline and must look again, since the new job can be due
  // sooner.
  wake_.notify_one();
}

void Dispatcher::post(Delivery delivery, std::weak_ptr<void> owner) { send(std::move(delivery), std::move(owner)); }

void Dispatcher::raise_after(double seconds, std::function<void(std::uint64_t)> deliver, std::weak_ptr<void> owner) {
  after(
      seconds,
      [deliver = std::move(deliver)]() mutable -> Delivery {
        // The stamp is taken when the job runs, not when the result was requested, so a handler
        // that subscribes during the latency still hears it.
        std::uint64_t raised = next_stamp();
        return [deliver = std::move(deliver), raised] { deliver(raised); };
      },
      std::move(owner));
}

void Dispatcher::raise_now(std::function<void(std::uint64_t)> deliver, std::weak_ptr<void> owner) {
  std::uint64_t raised = next_stamp();
  send([deliver = std::move(deliver), raised] { deliver(raised); }, std::move(owner));
}

void Dispatcher::send(Delivery delivery, std::weak_ptr<void> owner) {
  queue_->post([alive = alive_watch_, owner = std::move(owner), delivery = std::move(delivery)] {
    // Dropped when the services or the ad it belongs to went away while it waited.
    if (alive.expired() || owner.expired()) return;
    delivery();
  });
}

void Dispatcher::pump() {
  if (mode_ != Mode::deterministic) return;
  const double now = clock_();
  std::vector<Timed> due;
  {
    std::lock_guard lock(mutex_);
    // Only jobs that were waiting when the pump began: one a job schedules waits for the next.
    auto split = std::stable_partition(timed_.begin(), timed_.end(), [&](const Timed& t) { return t.due > now; });
    // The partition left jobs not yet due in front, in order; the tail from split on is moved out
    // and erased.
    due.assign(std::make_move_iterator(split), std::make_move_iterator(timed_.end()));
    timed_.erase(split, timed_.end());
  }
  // Jobs due at the same time run in the order they were requested: due 2.0 with seq 5 goes before
  // due 2.0 with seq 6.
  std::sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (Timed& t : due) {
    // Skips the job itself when its owner is gone; send() tests the owner again when the
    // delivery's turn comes.
    if (t.owner.expired()) continue;
    Delivery d;
    engine::guarded("sdk", "due result", [&] { d = t.job(); });
    if (d) send(std::move(d), t.owner);
  }
}

std::size_t Dispatcher::pending() const {
  std::lock_guard lock(mutex_);
  return timed_.size();
}

void Dispatcher::work() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (timed_.empty()) {
      wake_.wait(lock);
      continue;
    }
    auto next = std::min_element(timed_.begin(), timed_.end(), [](const Timed& a, const Timed& b) {
      return a.deadline != b.deadline ? a.deadline < b.deadline : a.seq < b.seq;
    });
    if (next->deadline > std::chrono::steady_clock::now()) {
      // A copy: the list may grow (and move) while this thread waits unlocked.
      const auto deadline = next->deadline;
      // Ends at the deadline or on a notification. Either way the loop checks the stop flag and
      // picks the earliest job afresh.
      wake_.wait_until(lock, deadline);
      continue;
    }
    // Moved out and erased before unlocking, so no other worker can take the same job.
    Timed t = std::move(*next);
    timed_.erase(next);
    lock.unlock();
    Delivery d;
    engine::guarded("sdk worker", "due result", [&] { d = t.job(); });
    if (d) send(std::move(d), t.owner);
    lock.lock();
  }
}

void Dispatcher::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && workers_.empty() && !alive_) return;
    stopping_ = true;
    timed_.clear();
  }
  cancelled_ = true;
  wake_.notify_all();
  for (std::thread& w : workers_) w.join();
  workers_.clear();
  alive_.reset();
}

}  // namespace sdk
