#include "sdk/http_get.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>

namespace sdk {

std::optional<LoopbackUrl> parse_loopback_url(std::string_view url, std::string* why) {
  auto refuse = [&](std::string reason) -> std::optional<LoopbackUrl> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  constexpr std::string_view scheme = "http://";
  if (url.substr(0, scheme.size()) != scheme) return refuse("only http:// addresses are fetched");
  std::string_view rest = url.substr(scheme.size());
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  LoopbackUrl out;
  out.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  // Without a colon the host is the whole authority and the port keeps the value LoopbackUrl
  // starts with.
  std::size_t colon = authority.rfind(':');
  std::string_view host = authority.substr(0, colon);
  if (colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    int p = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    // from_chars stops at the first character that is not part of a number, so the end check is
    // what rejects "80a". The range check rejects 0 and 65536, and ec reports a number too large
    // for int.
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || p < 1 || p > 65535)
      return refuse("bad port in " + std::string(url));
    out.port = p;
  }
  // The whole host is compared, case included, so "LOCALHOST" or a longer name that begins with
  // localhost is refused.
  if (host != "127.0.0.1" && host != "localhost")
    return refuse("only the loopback host (127.0.0.1 or localhost) is fetched, not \"" + std::string(host) + "\"");
  out.host = std::string(host);
  return out;
}

namespace {

constexpr int cancel_check_ms = 50;

// Owns the descriptor, so every early return in http_get() closes it. Copying is disabled because
// two owners would close it twice. SOCK_CLOEXEC keeps it from being inherited by a program this
// process executes.
class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Reads errno, so call it directly after the failing call, before anything else can change it.
std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

/// Waits until the socket is ready for `events`; false on time-out or error.
bool wait_for(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, timeout_ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

}  // namespace

HttpResult http_get(const LoopbackUrl& url, double timeout_seconds, const std::atomic<bool>* cancel) {
  HttpResult r;
  // One deadline for the whole exchange: a server that trickles a byte at a time must not hold
  // the caller longer than the time-out, however many reads that takes. (NaN reads as the floor.)
  const double seconds = std::clamp(std::isnan(timeout_seconds) ? 0.0 : timeout_seconds, 0.001, 3600.0);
  const int timeout_ms = int(std::lround(seconds * 1000));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  auto left_ms = [&] {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return int(std::max<std::int64_t>(0, left.count()));
  };
  Socket s;
  if (s.fd() < 0) {
    r.error = errno_text("socket");
    return r;
  }
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(std::uint16_t(url.port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

  // On Linux the send time-out also bounds connect; a loopback connect is answered at once anyway.
  timeval tv{};
  tv.tv_sec = timeout_ms / 1000;
  tv.tv_usec = (timeout_ms % 1000) * 1000;
  ::setsockopt(s.fd(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(s.fd(), SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (::connect(s.fd(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    r.error = errno_text(("connect to " + url.host + ":" + std::to_string(url.port)).c_str());
    return r;
  }

  std::string request = "GET " + url.path + " HTTP/1.0\r\nHost: " + url.host + ":" + std::to_string(url.port) +
                        "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
  std::size_t sent = 0;
  while (sent < request.size()) {
    ssize_t n = ::send(s.fd(), request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      r.error = errno_text("send");
      return r;
    }
    sent += std::size_t(n);
  }

  std::string response;
  char buffer[4096];
  for (;;) {
    if (cancel && cancel->load()) {
      r.error = "cancelled";
      return r;
    }
    const int wait_ms = left_ms();
    // In short slices when it can be cancelled, so a closing game never waits out a slow server.
    if (wait_ms <= 0 || !wait_for(s.fd(), POLLIN, cancel ? std::min(wait_ms, cancel_check_ms) : wait_ms)) {
      if (cancel && left_ms() > 0) continue;
      r.error = "timed out after " + std::to_string(timeout_ms) + " ms waiting for " + url.host + ":" +
                std::to_string(url.port);
      return r;
    }
    ssize_t n = ::recv(s.fd(), buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      r.error = errno_text("recv");
      return r;
    }
    if (n == 0) break;
    response.append(buffer, std::size_t(n));
    if (response.size() > (8u << 20)) {
      r.error = "response larger than 8 MB";
      return r;
    }
  }

  // Status line: HTTP/1.x CODE reason
  std::size_t line_end = response.find("\r\n");
  std::string_view status_line = std::string_view(response).substr(0, line_end);
  if (status_line.substr(0, 5) != "HTTP/" || status_line.size() < 12) {
    r.error = "not an HTTP response";
    return r;
  }
  std::string_view code = status_line.substr(status_line.find(' ') + 1, 3);
  std::from_chars(code.data(), code.data() + code.size(), r.status);
  std::size_t body_at = response.find("\r\n\r\n");
  if (body_at == std::string::npos) {
    r.error = "HTTP response without an end of headers";
    return r;
  }
  r.body = response.substr(body_at + 4);
  if (r.status != 200) {
    r.error = "HTTP status " + std::to_string(r.status);
    return r;
  }
  r.ok = true;
  return r;
}

}  // namespace sdk
