#include "app/window/url_open.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include "engine/application.h"
#include "engine/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace app::window {

UrlOpener::~UrlOpener() { reap(); }

pid_t UrlOpener::open(const std::string& url) {
  // The engine checks too; this is the last door before a program runs.
  if (!engine::Application::url_allowed(url)) {
    engine::log_warning("not opening " + url + ": only http and https links go to the desktop");
    return -1;
  }
#ifdef __EMSCRIPTEN__
  // In a page a link opens in a new tab; the tap that asked for it still counts as the user's.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  return 0;
#endif
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  std::string program = program_, link = url;
  char* argv[] = {program.data(), link.data(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, program.c_str(), &files, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) {
    engine::log_warning("can't start " + program_ + " to open " + url + ": " + std::strerror(rc));
    return -1;
  }
  children_.push_back(pid);
  return pid;
}

void UrlOpener::reap() {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t pid) {
                                   int status = 0;
                                   pid_t r = waitpid(pid, &status, WNOHANG);
                                   // waitpid gives 0 while the child runs, which keeps its id;
                                   // ECHILD means no such child is left to wait for.
                                   return r == pid || (r < 0 && errno == ECHILD);
                                 }),
                  children_.end());
}

}  // namespace app::window
