#pragma once
// The persistent key-value store: 32-bit integers and strings under string keys, on SQLite.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsStore {
 public:
  /// Opens (creating if needed) the store at `path`. A file that is not a sound store is moved aside
  /// to "<path>.corrupt-<n>" (kept, never deleted), an error line is logged and an empty store is
  /// created in its place. Returns nullptr, with an error line, only when no store can be made at
  /// `path` at all (missing folder, no permission, a directory in the way). A store that can't be
  /// written for want of room (a full disk) is read into memory with one error line: the game keeps
  /// the player's progress so far, and nothing of this run is saved.
  static std::unique_ptr<PrefsStore> open(const std::string& path);
  /// A store that lives in memory only (for tools and tests that don't care about persistence).
  static std::unique_ptr<PrefsStore> open_in_memory();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// Integer under `key`; `fallback` when the key is missing or holds a string.
  int get_int(std::string_view key, int fallback = 0) const;
  void set_int(std::string_view key, int value);
  /// String under `key`; `fallback` when the key is missing or holds an integer.
  std::string get_string(std::string_view key, std::string_view fallback = "") const;
  void set_string(std::string_view key, std::string_view value);
  bool has_key(std::string_view key) const;
  void delete_key(std::string_view key);
  /// Empties the store in one transaction, through SQLite: the file stays, so another process
  /// that has it open keeps a working store. False (a failed write) when it could not.
  bool delete_all();
  /// Checkpoint: every write is already durable when its call returns.
  void save();

  const std::string& path() const { return path_; }
  /// Writes that failed since the store was opened (a full disk, a file gone read-only). Only the
  /// first is logged, so a run that keeps writing into a full disk does not flood its log; callers
  /// that must know (a scenario step) compare this count before and after.
  int write_failures() const { return write_failures_; }
  /// SQLite's reason for the latest failed write; empty when none failed.
  const std::string& last_write_error() const { return last_write_error_; }

 private:
  PrefsStore(sqlite3* db, std::string path);
  /// A store that can't be written for want of room: its keys in memory, or nullptr.
  static std::unique_ptr<PrefsStore> open_on_full_disk(const std::string& path, const std::string& why);
  bool prepare();
  /// Stores an int (`i`), a string (`s`), or with neither removes the key. One transaction.
  bool write(std::string_view key, std::optional<int> i, std::optional<std::string_view> s);
  /// Counts a failed write; logs the first of the run.
  void write_failed(const char* verb, std::string_view key);
  /// Steps a statement; logs "<verb> '<key>' failed" and returns false on failure.
  bool run(sqlite3_stmt* stmt, const char* verb, std::string_view key) const;
  void report(const char* verb, std::string_view key) const;

  sqlite3* db_ = nullptr;
  std::string path_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* del_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
  int write_failures_ = 0;
  std::string last_write_error_;
};

}  // namespace engine
