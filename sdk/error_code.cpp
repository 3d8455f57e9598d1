/*
 * Translates the codes of both networks to names and back by searching one table per network with
 * two shared templates. A code without a row becomes its decimal number, but that number does not
 * parse back into a code.
 */
#include "sdk/error_code.h"

#include <array>
#include <utility>

namespace sdk {
namespace {

// A new enumerator needs a row here and a larger array size; without the row its text is only the
// number and its name does not parse.
constexpr std::array<std::pair<ErrorCode, std::string_view>, 9> kErrorNames{{
    {ErrorCode::unspecified, "unspecified"},
    {ErrorCode::no_fill, "no_fill"},
    {ErrorCode::ad_load_failed, "ad_load_failed"},
    {ErrorCode::network_error, "network_error"},
    {ErrorCode::network_timeout, "network_timeout"},
    {ErrorCode::no_network, "no_network"},
    {ErrorCode::fullscreen_ad_already_showing, "fullscreen_ad_already_showing"},
    {ErrorCode::fullscreen_ad_not_ready, "fullscreen_ad_not_ready"},
    {ErrorCode::display_failed, "display_failed"},
}};

// Kept apart from the table above because the same name stands for different numbers: no_fill is
// 204 there and 3 here.
constexpr std::array<std::pair<NetworkErrorCode, std::string_view>, 6> kNetworkErrorNames{{
    {NetworkErrorCode::internal_error, "internal_error"},
    {NetworkErrorCode::invalid_request, "invalid_request"},
    {NetworkErrorCode::network_error, "network_error"},
    {NetworkErrorCode::no_fill, "no_fill"},
    {NetworkErrorCode::ad_already_used, "ad_already_used"},
    {NetworkErrorCode::ad_not_ready, "ad_not_ready"},
}};

// For the second network, 3 gives "no_fill" and 7, which has no row, gives "7".
template <class Code, std::size_t N>
std::string name_of(const std::array<std::pair<Code, std::string_view>, N>& names, Code code) {
  for (const auto& [c, name] : names)
    if (c == code) return std::string(name);
  return std::to_string(static_cast<int>(code));
}

// The match is exact and case-sensitive: "No_Fill" and "204" both give nullopt.
template <class Code, std::size_t N>
std::optional<Code> code_of(const std::array<std::pair<Code, std::string_view>, N>& names,
                            std::string_view name) {
  for (const auto& [c, n] : names)
    if (n == name) return c;
  return std::nullopt;
}

}  // namespace

std::string to_string(ErrorCode code) { return name_of(kErrorNames, code); }
std::optional<ErrorCode> parse_error_code(std::string_view name) { return code_of(kErrorNames, name); }

std::string to_string(NetworkErrorCode code) { return name_of(kNetworkErrorNames, code); }
std::optional<NetworkErrorCode> parse_network_error_code(std::string_view name) {
  return code_of(kNetworkErrorNames, name);
}

}  // namespace sdk
