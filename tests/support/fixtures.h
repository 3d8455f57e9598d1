#pragma once
#include <filesystem>
#include <string>

#include "tests/support/log_watch.h"

namespace test_support {

/// A fresh folder under the system temp folder, removed with everything in it when it goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
