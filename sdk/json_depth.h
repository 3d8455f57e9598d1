#pragma once
// A guard for JSON documents that come from outside (a settings file, a fetched remote document):
// the parsed tree is copied, merged and compared by recursion, so a document nested thousands of
// levels deep would overflow the stack. It is refused before parsing.
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// Far deeper than any document the game reads (its settings nest five levels).
inline constexpr int max_json_depth = 64;

/// The reason when `text` nests arrays and objects deeper than `max_depth`; nothing otherwise.
/// Brackets inside strings don't count. The text need not be valid JSON: the parser judges that.
std::optional<std::string> json_nesting_error(std::string_view text, int max_depth = max_json_depth);

}  // namespace sdk
