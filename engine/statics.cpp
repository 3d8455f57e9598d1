/*
 * Keeps reset callbacks in one list and runs them in registration order.
 */
#include "engine/statics.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& resets() {
  // Built on first use, so registration during static initialization works.
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

void register_static_reset(std::function<void()> reset) { resets().push_back(std::move(reset)); }

void reset_statics() {
  for (auto& r : resets()) r();
}

}  // namespace engine
