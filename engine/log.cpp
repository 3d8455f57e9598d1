/*
 * Sends each log line to the registered captures, then the console, then the log file, all under
 * one mutex, so threads can't interleave lines and every sink sees the same order. The shared
 * state is a single Sinks object; captures add themselves to it on construction and leave it on
 * destruction. Each capture also guards its own lines, so reading one doesn't need the shared
 * mutex.
 */
#include "engine/log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

struct Sinks {
  std::mutex mutex;
  std::vector<LogCapture*> captures;
  bool console = true;
  bool verbose = false;
  std::FILE* file = nullptr;
  std::string file_path;
};

// A log file that stops taking lines (a full disk, /dev/full) is said once on the console, whatever
// the console's level, and then left alone: the game plays on without it.
void file_failed(Sinks& s, int error) {
  // Printed directly because log() calls this with the sinks mutex held; logging from here would
  // lock it a second time.
  std::fprintf(stderr, "citydrive: can't write the log file %s (%s); no more lines go to it\n", s.file_path.c_str(),
               std::strerror(error));
  std::fclose(s.file);
  s.file = nullptr;
}

constexpr std::size_t line_limit = 2000;

// The first `limit` bytes, never ending inside a UTF-8 sequence, and the full length.
std::string cut_short(std::string_view text, std::size_t limit) {
  // Callers pass text longer than `limit`, so text[limit], the first byte dropped, exists. With
  // limit 200 and a three-byte character at 199 to 201, byte 200 is a continuation byte, so the
  // cut moves back to 199 and drops the whole character.
  std::size_t at = limit;
  while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
  return std::string(text.substr(0, at)) + "... (" + std::to_string(text.size()) + " characters)";
}

Sinks& sinks() {
  // Built on first use, so logging works even during static initialization.
  static Sinks s;
  return s;
}

}  // namespace

std::string_view to_string(LogLevel level) {
  switch (level) {
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "?";
}

void log(LogLevel level, std::string_view whole) {
  // The last guard for a value that reached a line uncut: no line grows the log by megabytes.
  std::string cut;
  std::string_view text = whole;
  if (whole.size() > line_limit) {
    cut = cut_short(whole, line_limit);
    text = cut;
  }
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  for (LogCapture* c : s.captures) {
    // Lock order is sinks first, then capture; taking them the other way round elsewhere could
    // deadlock.
    std::lock_guard inner(c->mutex_);
    c->lines_.push_back({level, std::string(text)});
  }
  if (s.console && (level != LogLevel::info || s.verbose)) {
    std::fprintf(stderr, "[%.*s] %.*s\n", int(to_string(level).size()), to_string(level).data(),
                 int(text.size()), text.data());
  }
  if (s.file) {
    // Cleared so that a stale code from an earlier call isn't reported as the reason; EIO stands
    // in when none is set.
    errno = 0;
    const std::string_view name = to_string(level);
    if (std::fprintf(s.file, "[%.*s] %.*s\n", int(name.size()), name.data(), int(text.size()), text.data()) < 0 ||
        std::fflush(s.file) != 0)
      file_failed(s, errno ? errno : EIO);
  }
}

void set_console_log(bool enabled, bool verbose) {
  std::lock_guard lock(sinks().mutex);
  sinks().console = enabled;
  sinks().verbose = verbose;
}

bool set_log_file(const std::string& path, std::string* why) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  // The old file is closed before the new one is tried, so a failed open leaves no log file at
  // all.
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.file_path = path;
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file && why) *why = std::strerror(errno);
  return s.file != nullptr;
}

std::string shown_value(std::string_view value) {
  return value.size() <= shown_value_limit ? std::string(value) : cut_short(value, shown_value_limit);
}

LogCapture::LogCapture() {
  std::lock_guard lock(sinks().mutex);
  sinks().captures.push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(sinks().mutex);
  auto& v = sinks().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

std::vector<LogLine> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

std::vector<std::string> LogCapture::errors() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& l : lines_)
    if (l.level == LogLevel::error) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

int LogCapture::count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  // Counts matching lines, not occurrences: a line holding the text twice adds one.
  return int(std::count_if(lines_.begin(), lines_.end(),
                           [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
