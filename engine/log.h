#pragma once
// The engine's log: levels, a console/file sink and capture sinks for tests and scenarios.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { info, warning, error };

struct LogLine {
  LogLevel level;
  std::string text;
};

/// Writes one line at the given level to every sink. Safe from any thread.
void log(LogLevel level, std::string_view text);
inline void log_info(std::string_view text) { log(LogLevel::info, text); }
inline void log_warning(std::string_view text) { log(LogLevel::warning, text); }
inline void log_error(std::string_view text) { log(LogLevel::error, text); }

/// Console output: info lines are printed only when verbose.
void set_console_log(bool enabled, bool verbose = false);
/// Appends every line to a file as well; an empty path closes it. Returns false when it can't be
/// opened, with the system's reason in `why`.
bool set_log_file(const std::string& path, std::string* why = nullptr);

/// A value from outside (a remote string, a file's text) as a log line shows it: whole up to 200
/// characters, else its first 200 and its full length, so one huge value can't flood the log.
std::string shown_value(std::string_view value);
constexpr std::size_t shown_value_limit = 200;

/// Collects every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines() const;
  std::vector<std::string> errors() const;
  /// Lines containing `text`, at any level.
  bool contains(std::string_view text) const;
  int count(std::string_view text) const;
  void clear();

 private:
  friend void log(LogLevel, std::string_view);
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

std::string_view to_string(LogLevel level);

}  // namespace engine
