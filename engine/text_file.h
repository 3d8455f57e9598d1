#pragma once
// Reading a whole text file that came from outside (a scenario, a settings file, a fetched
// document): only regular files, and only up to a size limit, so a folder, a device or a huge
// file gives a clear reason instead of an empty read or an exhausted memory.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// The size limit the game puts on any file it reads whole (the same as its HTTP fetch).
inline constexpr std::size_t max_text_file_bytes = std::size_t(8) << 20;

/// The file's bytes; nothing, with the reason in `why` ("is a folder", "is larger than 8 MB",
/// "can't be read: ..."), when it is missing, not a regular file, too large or unreadable.
std::optional<std::string> read_text_file(const std::filesystem::path& path, std::string& why,
                                          std::size_t max_bytes = max_text_file_bytes);

}  // namespace engine
