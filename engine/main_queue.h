#pragma once
// The main-thread queue: the only way another thread hands work to the game.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
 public:
  /// Queues `fn` to run on the main thread at the start of the next frame. Safe from any thread.
  void post(std::function<void()> fn);
  /// Runs everything queued before this call, in order; work posted meanwhile waits for the next drain.
  /// Returns how many closures ran. Main thread only.
  int drain();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> pending_;
};

/// The queue of the running game. Shared, so a worker holding it can't outlive it.
std::shared_ptr<MainQueue> main_queue();
/// Shorthand for main_queue()->post(fn).
void post_to_main(std::function<void()> fn);

}  // namespace engine
