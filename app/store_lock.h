#pragma once
// One game per store: an exclusive OS lock on the store's file for the life of the game. The OS
// drops it when the process ends in any way, so a crashed or killed game never blocks the next.
#include <string>

namespace app {

class StoreLock {
 public:
  enum class Result { held, in_use, not_lockable };
  /// Locks the file at `path` (created empty when missing), without waiting. `not_lockable`: the
  /// path can't be opened as a file (a folder, a pipe, a missing folder); the store's own open
  /// then says why.
  Result lock(const std::string& path);
  /// A damaged store is moved aside and a new file made at the path: the lock follows the path.
  Result follow(const std::string& path);
  ~StoreLock();

 private:
  void release();
  int fd_ = -1;
};

}  // namespace app
