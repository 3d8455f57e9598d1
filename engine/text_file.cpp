/*
 * Checks what the path is before opening it, then reads it in binary pieces under a byte cap; each
 * failure sets `why` and returns nothing.
 */
#include "engine/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::optional<std::string> read_text_file(const fs::path& path, std::string& why, std::size_t max_bytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) {
    why = "does not exist";
    return std::nullopt;
  }
  if (fs::is_directory(status)) {
    why = "is a folder, not a file";
    return std::nullopt;
  }
  if (!fs::is_regular_file(status)) {
    why = "is not a regular file";
    return std::nullopt;
  }
  // Whole megabytes, rounded down: 8388608 gives "8 MB", 1000 gives "1000 bytes".
  const std::string limit = max_bytes >= (std::size_t(1) << 20) ? std::to_string(max_bytes >> 20) + " MB"
                                                                 : std::to_string(max_bytes) + " bytes";
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::string("can't be read: ") + std::strerror(errno);
    return std::nullopt;
  }
  // Read in pieces and stop at the limit: the size on disk may change while we read.
  std::string text;
  char buffer[1 << 16];
  // The last, short piece makes read() fail, but gcount() still counts its bytes; without that
  // test the file's tail would be lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, std::size_t(in.gcount()));
    // Exactly max_bytes still passes.
    if (text.size() > max_bytes) {
      why = "is larger than " + limit;
      return std::nullopt;
    }
  }
  // Reaching the end sets eofbit and failbit only; badbit means a real read error.
  if (in.bad()) {
    why = "can't be read to the end";
    return std::nullopt;
  }
  return text;
}

}  // namespace engine
