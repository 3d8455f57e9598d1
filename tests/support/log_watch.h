#pragma once
// Every test runs under a log capture; an error line the test did not expect fails it.
#include <string_view>

#include "engine/log.h"

namespace test_support {

/// The capture of the running test.
engine::LogCapture& test_log();
/// Asserts that an error line containing `text` was logged, and marks such lines as expected.
void expect_error(std::string_view text);
/// Marks every error line of this test as expected (tests of failure handling that count lines themselves).
void allow_errors();

}  // namespace test_support
