/*
 * Scans the text once without recursion, counting the brackets that stand open outside strings, so
 * it needs no more stack for a deep document than for a flat one.
 */
#include "sdk/json_depth.h"

namespace sdk {

std::optional<std::string> json_nesting_error(std::string_view text, int max_depth) {
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
      continue;
    }
    if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > max_depth) return "nests deeper than " + std::to_string(max_depth) + " levels";
    } else if (c == ']' || c == '}') {
      // A stray closer can't take the depth below zero and so offset later openers.
      if (depth > 0) --depth;
    }
  }
  return std::nullopt;
}

}  // namespace sdk
