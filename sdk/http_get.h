#pragma once
// A tiny HTTP/1.0 GET for loopback addresses only: enough to fetch a remote-configuration document
// from a test server on this machine, and nothing that could reach the outside.
#include <atomic>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

struct LoopbackUrl {
  std::string host;  ///< as written: "127.0.0.1" or "localhost"
  int port = 80;
  std::string path = "/";
};

/// Parses http://127.0.0.1[:PORT][/path] or http://localhost[:PORT][/path]. Anything else (another
/// scheme, another host, a bad port) gives nothing and the reason in `why`.
std::optional<LoopbackUrl> parse_loopback_url(std::string_view url, std::string* why = nullptr);

struct HttpResult {
  bool ok = false;    ///< status 200 and a body read to the end
  int status = 0;
  std::string body;
  std::string error;  ///< why it failed
};

/// Blocking GET; the whole exchange (connect, send and every read) ends by `timeout_seconds`, or
/// within a twentieth of a second of `cancel` turning true (a game that is closing).
HttpResult http_get(const LoopbackUrl& url, double timeout_seconds, const std::atomic<bool>* cancel = nullptr);

}  // namespace sdk
