/*
 * Builds display text from numbers and lists without using the locale for the thousands separator.
 */
#include "game/shared/numbers.h"

#include <cmath>
#include <cstdio>

namespace numbers {

std::string with_thousands(long long value) {
  // Negating as unsigned keeps the lowest long long valid, since its magnitude doesn't fit the
  // signed type.
  unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  // Length of the short first group: 12500 has 5 digits, so lead is 2 and the comma goes before
  // index 2.
  int lead = int(digits.size() % 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (int(i) - lead) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return value < 0 ? "-" + out : out;
}

std::string one_decimal(float value) {
  double scaled = std::round(double(value) * 10.0);  // std::round rounds half away from zero
  // For example -0.04 scales to -0.4 and rounds to -0.
  if (scaled == 0) scaled = 0;                       // no "-0.0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f", scaled / 10.0);
  return buf;
}

std::string list_text(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += ", ";
    out += items[i];
  }
  return out + "]";
}

}  // namespace numbers
