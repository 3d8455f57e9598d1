#pragma once
// Links go to the desktop's handler: the program gets the link as its one argument, with no shell in
// between, and only http and https links are handed on.
#include <string>
#include <vector>

#include <sys/types.h>

namespace app::window {

class UrlOpener {
 public:
  explicit UrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  /// Starts the program on `url`; -1 when the link is not http(s) or the program can't start.
  pid_t open(const std::string& url);
  /// Collects the programs that have ended.
  void reap();

 private:
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace app::window
