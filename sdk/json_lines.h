#pragma once
// Appends one JSON document per line to a file, flushed at once, so a crash loses nothing written.
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace sdk {

class JsonLinesFile {
 public:
  /// An empty path keeps nothing on disk.
  explicit JsonLinesFile(std::filesystem::path path);
  /// Appends `line`; the first failure logs one error line, later ones are silent.
  void append(const nlohmann::ordered_json& line);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
  bool failed_ = false;
};

}  // namespace sdk
