#include "app/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace app {

StoreLock::Result StoreLock::lock(const std::string& path) {
  release();
  // Non-blocking open: a named pipe at the path must not hang the start. A read-only store can
  // still be locked through a read-only descriptor.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Result::not_lockable;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return Result::not_lockable;
  }
  // flock, not fcntl: SQLite's own locks on the file are fcntl locks, which this neither meets nor
  // drops. The descriptor stays open until the store is closed, so closing it never releases theirs.
  int rc;
  do rc = ::flock(fd, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    return busy ? Result::in_use : Result::not_lockable;
  }
  fd_ = fd;
  return Result::held;
}

StoreLock::Result StoreLock::follow(const std::string& path) {
  struct stat held {}, now {};
  if (fd_ >= 0 && ::fstat(fd_, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev &&
      held.st_ino == now.st_ino)
    return Result::held;
  return lock(path);
}

void StoreLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

StoreLock::~StoreLock() { release(); }

}  // namespace app
