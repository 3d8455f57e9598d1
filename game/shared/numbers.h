#pragma once
// Integer and text forms of the numbers the game stores and shows.
#include <cstdint>
#include <string>
#include <vector>

namespace numbers {

/// a + b with two's-complement 32-bit wrap, as the stored counters behave; never signed overflow.
inline std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
/// a * b with the same wrap.
inline std::int32_t wrap_mul(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

/// A whole number with "," between groups of three digits: 12500 -> "12,500", -1000 -> "-1,000".
std::string with_thousands(long long value);

/// A float with one decimal, rounded half away from zero like the game's "0.0" format: 0.25 -> "0.3".
std::string one_decimal(float value);

/// A list in the log's text form: "[a, b, c]".
std::string list_text(const std::vector<std::string>& items);

}  // namespace numbers
