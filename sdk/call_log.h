#pragma once
// What the game told a stand-in, in order, so tests can check it.
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

struct Call {
  std::string op;
  std::vector<std::string> args;
};

/// "op(a, b)".
std::string to_string(const Call& call);

class CallLog {
 public:
  void add(std::string op, std::vector<std::string> args = {});
  const std::vector<Call>& calls() const { return calls_; }
  /// Every call as text, for matching in tests.
  std::vector<std::string> lines() const;
  /// Calls of `op`.
  int count(std::string_view op) const;
  /// Calls of `op` with `first` as their first argument (an ad unit, usually).
  int count(std::string_view op, std::string_view first) const;
  void clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
};

}  // namespace sdk
