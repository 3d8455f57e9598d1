#pragma once
// Error codes of the two ad networks. Each is a named enum that can also carry a number the
// enum does not name (a network may report codes newer than ours); its text is then the number.
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// Codes of the mediation SDK.
enum class ErrorCode : int {
  unspecified = -1,
  no_fill = 204,
  ad_load_failed = -5001,
  network_error = -1000,
  network_timeout = -1001,
  no_network = -1009,
  fullscreen_ad_already_showing = -23,
  fullscreen_ad_not_ready = -24,
  display_failed = -4205,
};

/// The member's name ("no_fill"), or the number in decimal when the code has no name.
std::string to_string(ErrorCode code);
std::optional<ErrorCode> parse_error_code(std::string_view name);

/// Codes of the second ad network.
enum class NetworkErrorCode : int {
  internal_error = 0,
  invalid_request = 1,
  network_error = 2,
  no_fill = 3,
  ad_already_used = 19,
  ad_not_ready = 20,
};

std::string to_string(NetworkErrorCode code);
std::optional<NetworkErrorCode> parse_network_error_code(std::string_view name);

}  // namespace sdk
