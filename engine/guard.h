#pragma once
// The guard around every callback: a missing reference ends only the operation it happened in.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// Thrown when an empty or dead reference is used, or a list of references is indexed past its end.
class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Logs the one error line of a failed operation: who, which callback, why.
void report_failure(std::string_view who, std::string_view callback, std::string_view why);

/// Runs `fn`; a MissingReference or any other exception is logged once and ends only this call.
/// Returns false when the call failed.
template <class Fn>
bool guarded(std::string_view who, std::string_view callback, Fn&& fn) {
  try {
    std::forward<Fn>(fn)();
    return true;
  } catch (const MissingReference& e) {
    report_failure(who, callback, std::string("missing reference: ") + e.what());
  } catch (const std::exception& e) {
    report_failure(who, callback, e.what());
  }
  return false;
}

}  // namespace engine
