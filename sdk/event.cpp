/*
 * Hands out increasing stamps from one atomic counter, starting at 1.
 */
#include "sdk/event.h"

#include <atomic>

namespace sdk {

std::uint64_t next_stamp() {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace sdk
