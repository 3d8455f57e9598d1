/*
 * Each folder's name joins the process id and a counter, which keeps parallel test processes
 * apart.
 */
#include "tests/support/fixtures.h"

#include <atomic>
#include <unistd.h>

namespace test_support {

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("citydrive-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal instead of throwing from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace test_support
