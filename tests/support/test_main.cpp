/*
 * Gives the test program its main and a listener that wraps each test in a fresh log capture.
 * Tests claim error lines through expect_error or allow_errors; at the end of the test the
 * listener compares the captured lines with those claims, and an unclaimed one makes the program
 * exit with 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/log_watch.h"

namespace test_support {
namespace {

struct Watch {
  std::unique_ptr<engine::LogCapture> capture;
  std::vector<std::string> expected;
  bool allow_all = false;
};

Watch& watch() {
  static Watch w;
  return w;
}

// Kept apart from GoogleTest's own result: the listener only prints and sets this, and main turns
// it into the exit code.
bool g_unexpected_errors = false;

class ErrorListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    watch().capture = std::make_unique<engine::LogCapture>();
    watch().expected.clear();
    watch().allow_all = false;
  }
  void OnTestEnd(const ::testing::TestInfo& info) override {
    Watch& w = watch();
    if (!w.allow_all) {
      for (const std::string& e : w.capture->errors()) {
        bool ok = false;
        for (const std::string& x : w.expected) ok = ok || e.find(x) != std::string::npos;
        if (!ok) {
          std::printf("%s.%s logged an unexpected error: %s\n", info.test_suite_name(), info.name(), e.c_str());
          g_unexpected_errors = true;
        }
      }
    }
    w.capture.reset();
  }
};

}  // namespace

// Valid only while a test runs, as the capture is created at its start and released at its end.
engine::LogCapture& test_log() { return *watch().capture; }

// Looks at lines already logged, so call it after the failing step.
void expect_error(std::string_view text) {
  bool found = false;
  for (const std::string& e : test_log().errors()) found = found || e.find(text) != std::string::npos;
  EXPECT_TRUE(found) << "no error line containing: " << text;
  watch().expected.emplace_back(text);
}

void allow_errors() { watch().allow_all = true; }

}  // namespace test_support

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  engine::set_console_log(false);
  ::testing::UnitTest::GetInstance()->listeners().Append(new test_support::ErrorListener);
  int rc = RUN_ALL_TESTS();
  return (rc != 0 || test_support::g_unexpected_errors) ? 1 : rc;
}
