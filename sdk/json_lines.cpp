#include "sdk/json_lines.h"

#include <system_error>

#include "engine/log.h"

namespace sdk {

JsonLinesFile::JsonLinesFile(std::filesystem::path path) : path_(std::move(path)) {}

void JsonLinesFile::append(const nlohmann::ordered_json& line) {
  if (path_.empty() || failed_) return;
  if (!out_.is_open()) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    out_.open(path_, std::ios::binary | std::ios::app);
  }
  // Invalid UTF-8 in a string is replaced rather than thrown: the record still goes out.
  if (out_) out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n' << std::flush;
  if (!out_) {
    failed_ = true;
    engine::log_error("sdk: can't write " + path_.string() + "; records are kept in memory only");
  }
}

}  // namespace sdk
