/*
 * Fans each line out to the live captures, stderr and an optional file, all under one mutex in a
 * single shared state. A capture adds itself to that state on construction and leaves it on
 * destruction, and its queries take just its own mutex. Where both locks are needed, the shared
 * one comes first.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace engine {
namespace {

struct Sinks {
  std::mutex mutex;
  // Not owned: each pointer is valid because a capture's destructor removes it under the same
  // mutex.
  std::vector<LogCapture*> captures;
  bool console = true;
  bool verbose = false;
  std::ofstream file;
};

Sinks& sinks() {
  // Built on first use, so logging during static initialisation elsewhere finds it ready.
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

void log(LogLevel level, std::string_view text) {
  Sinks& s = sinks();
  std::lock_guard lock(s.mutex);
  for (LogCapture* c : s.captures) {
    std::lock_guard inner(c->mutex_);
    c->lines_.push_back({level, std::string(text)});
  }
  // Warnings and errors ignore verbose; a disabled console prints nothing.
  if (s.console && (level != LogLevel::info || s.verbose)) {
    std::fprintf(stderr, "[%.*s] %.*s\n", int(to_string(level).size()), to_string(level).data(),
                 int(text.size()), text.data());
  }
  if (s.file.is_open()) {
    s.file << '[' << to_string(level) << "] " << text << '\n';
    // Flushed per line, so the file is current even if the process dies right after.
    s.file.flush();
  }
}

void set_console_log(bool enabled, bool verbose) {
  std::lock_guard lock(sinks().mutex);
  sinks().console = enabled;
  sinks().verbose = verbose;
}

bool set_log_file(const std::string& path) {
  std::lock_guard lock(sinks().mutex);
  // Closed first because opening an already open stream fails.
  sinks().file.close();
  if (path.empty()) return true;
  sinks().file.open(path, std::ios::app);
  return sinks().file.is_open();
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
  // Counts lines, not occurrences: "aa" counts once for "a".
  return int(std::count_if(lines_.begin(), lines_.end(),
                           [&](const LogLine& l) { return l.text.find(text) != std::string::npos; }));
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace engine
