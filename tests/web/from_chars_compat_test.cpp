// The browser build reads floating-point numbers through its own from_chars (its libc++ has none);
// here it meets the native library's on the same inputs: the same value, the same stop and the
// same error.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/web/compat/charconv"

namespace {

template <class T>
void expect_same(const std::string& text) {
  T ours = T(-7), theirs = T(-7);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const std::from_chars_result a = std::citydrive_compat::from_chars_floating(first, last, ours);
  const std::from_chars_result b = std::from_chars(first, last, theirs);
  EXPECT_EQ(a.ec, b.ec) << '"' << text << '"';
  EXPECT_EQ(a.ptr - first, b.ptr - first) << '"' << text << '"';
  if (a.ec == std::errc() && b.ec == std::errc()) {
    if (ours != ours) {
      EXPECT_NE(theirs, theirs) << '"' << text << '"';  // both NaN
    } else {
      EXPECT_EQ(0, std::memcmp(&ours, &theirs, sizeof(T))) << '"' << text << "\": " << ours << " vs " << theirs;
    }
  }
}

const char* const inputs[] = {
    "0", "1", "-2.5", "2.9", "0.1", "1e10", "1E-3", ".5", "5.", "-0", "007", "12345678.9", "0.30000000000000004",
    "3.4028234e38", "3.4028236e38", "1e39", "1e-50", "1e400", "1e-400", "inf", "-infinity", "nan", "1.5abc", "1e",
    "1e+", "2.5e3x", "0x1p3", "-0x10", "", "-", "+1", " 1", "\t2", "abc", "-.", "..5", "1,5",
};

TEST(FromCharsCompat, FloatsReadAsTheNativeLibraryReadsThem) {
  for (const char* text : inputs) expect_same<float>(text);
}

TEST(FromCharsCompat, DoublesReadAsTheNativeLibraryReadsThem) {
  for (const char* text : inputs) expect_same<double>(text);
}

}  // namespace
