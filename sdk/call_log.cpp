/*
 * Stores calls in the order they were added and answers every query by walking that list from the
 * start.
 */
#include "sdk/call_log.h"

#include <algorithm>

namespace sdk {

std::string to_string(const Call& call) {
  std::string out = call.op + "(";
  // The separator goes before each argument except the first, so a call without arguments reads
  // "form.show()".
  for (std::size_t i = 0; i < call.args.size(); ++i) out += (i ? ", " : "") + call.args[i];
  return out + ")";
}

void CallLog::add(std::string op, std::vector<std::string> args) { calls_.push_back({std::move(op), std::move(args)}); }

std::vector<std::string> CallLog::lines() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const Call& c : calls_) out.push_back(to_string(c));
  return out;
}

int CallLog::count(std::string_view op) const {
  return int(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.op == op; }));
}

int CallLog::count(std::string_view op, std::string_view first) const {
  // The empty check must precede args[0]: a call without arguments is then not counted, instead of
  // being read out of range.
  return int(std::count_if(calls_.begin(), calls_.end(),
                           [&](const Call& c) { return c.op == op && !c.args.empty() && c.args[0] == first; }));
}

}  // namespace sdk
