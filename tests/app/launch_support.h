#pragma once
// Runs the game's executable as a player or a script would, and collects what it said and how it
// ended. A run that hangs is ended by an alarm, so a regression fails instead of stalling CI.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace app_test {

inline const std::string& game_binary() {
  static const std::string path = std::string(CITYDRIVE_BINARY_DIR) + "/app/citydrive";
  return path;
}

/// In a forked child: the game with these arguments, ended by an alarm if it hangs; never returns.
[[noreturn]] inline void exec_game(const std::vector<std::string>& args) {
  ::alarm(120);
  std::vector<char*> argv{const_cast<char*>(game_binary().c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ::execv(game_binary().c_str(), argv.data());
  ::_exit(127);
}

struct Outcome {
  int exit_code = -1;  ///< the exit status; 128 + N for a run killed by signal N
  std::string output;  ///< stdout and stderr, interleaved
};

struct LaunchEnv {
  std::vector<std::pair<std::string, std::string>> variables;  ///< set in the child
  long file_size_limit = 0;  ///< >0: no file the game writes may grow past this many bytes
};

inline Outcome play(const std::vector<std::string>& args, const LaunchEnv& env = {}) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipe_fds[1], 1);
    ::dup2(pipe_fds[1], 2);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const auto& [name, value] : env.variables) ::setenv(name.c_str(), value.c_str(), 1);
    if (env.file_size_limit > 0) {
      // A full disk, as the store sees it: writes past the limit fail (EFBIG). The signal the
      // kernel sends with that is left at its default, which kills: the game must ignore it itself.
      ::signal(SIGXFSZ, SIG_DFL);
      rlimit limit{rlim_t(env.file_size_limit), rlim_t(env.file_size_limit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    exec_game(args);
  }
  ::close(pipe_fds[1]);
  Outcome out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    out.output.append(buffer, std::size_t(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  out.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return out;
}

/// Starts the game in the background, its output into `output_path`; returns its process id.
inline pid_t start(const std::vector<std::string>& args, const std::string& output_path) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int out = ::open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    exec_game(args);
  }
  return pid;
}

}  // namespace app_test
