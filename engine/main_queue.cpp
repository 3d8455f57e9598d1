/*
 * Collects closures from several threads under a mutex and runs them in posting order on the
 * thread that calls drain().
 */
#include "engine/main_queue.h"

#include "engine/guard.h"

namespace engine {

void MainQueue::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(fn));
}

int MainQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock and running outside it lets a closure post again without deadlock;
    // its new work lands in pending_, not in this batch.
    batch.swap(pending_);
  }
  for (auto& fn : batch) guarded("main queue", "posted call", fn);
  return int(batch.size());
}

bool MainQueue::empty() const {
  std::lock_guard lock(mutex_);
  return pending_.empty();
}

std::shared_ptr<MainQueue> main_queue() {
  static std::shared_ptr<MainQueue> queue = std::make_shared<MainQueue>();
  return queue;
}

void post_to_main(std::function<void()> fn) { main_queue()->post(std::move(fn)); }

}  // namespace engine
