#include "engine/prefs_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// `value` has no declared type on purpose: any declared type would give it an affinity, and
// NUMERIC affinity would turn the string "007" into the integer 7.
constexpr const char* create_table_sql =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "kind TEXT NOT NULL CHECK(kind IN ('int', 'string')), "
    "value NOT NULL) WITHOUT ROWID";

struct Column {
  const char* name;
  const char* type;
  int pk;
};
constexpr Column expected_columns[] = {{"key", "TEXT", 1}, {"kind", "TEXT", 0}, {"value", "", 0}};

// Long enough to ride out a tool reading the file, short enough not to freeze a frame for long.
constexpr int busy_timeout_ms = 1000;

// Files SQLite keeps next to the database; they belong to it and move with it.
constexpr const char* sibling_suffixes[] = {"-wal", "-shm", "-journal"};

// Resets and unbinds a cached statement on every way out, so no binding outlives its string_view.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~StatementUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// An empty string_view may carry a null pointer, which SQLite would store as NULL, not as "".
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string in_quotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.append("'").append(s).append("'");
  return out;
}

// SQLite's message plus, when the OS said why, the OS reason ("unable to open database file: Permission denied").
std::string sqlite_reason(sqlite3* db) {
  if (!db) return "out of memory";
  std::string reason = sqlite3_errmsg(db);
  const int primary = sqlite3_errcode(db) & 0xff;  // extended codes are on
  const int err = sqlite3_system_errno(db);
  if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && err != 0)
    reason.append(": ").append(std::strerror(err));
  return reason;
}

bool is_damage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Runs a pragma that answers with one value; empty on failure.
std::string pragma_answer(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  std::string answer;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    if (text) answer = reinterpret_cast<const char*>(text);
  }
  if (answer.empty() && sqlite3_errcode(db) == SQLITE_OK) answer = "?";
  sqlite3_finalize(stmt);
  return answer;
}

enum class Verdict {
  sound,       // our table, intact
  blank,       // a database with nothing in it yet (e.g. an empty file): safe to set up in place
  damaged,     // not a database, failed the check, or someone else's tables: move it aside
  unreadable,  // couldn't look (permissions, locked, I/O): leave it alone
  recovery,    // an interrupted transaction that only a writer may roll back or replay
};

struct Inspection {
  Verdict verdict;
  std::string reason;
  bool no_room = false;  // unreadable only because the disk is full
};

bool is_no_room(sqlite3* db, int rc) {
  const int err = db ? sqlite3_system_errno(db) : 0;
  return (rc & 0xff) == SQLITE_FULL || err == ENOSPC || err == EFBIG || err == EDQUOT;
}

Inspection inspect_statement(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& rows) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  while (stmt && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
      const unsigned char* text = sqlite3_column_text(stmt, c);
      row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    rows.push_back(std::move(row));
  }
  Inspection result{Verdict::sound, {}};
  if (rc != SQLITE_DONE) {
    Verdict v = Verdict::unreadable;
    if (is_damage(rc)) v = Verdict::damaged;
    if (rc == SQLITE_READONLY_ROLLBACK || rc == SQLITE_READONLY_RECOVERY) v = Verdict::recovery;
    result = {v, sqlite_reason(db)};
  }
  sqlite3_finalize(stmt);
  return result;
}

bool same_type(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// Looks at an existing file through a read-only connection, so a damaged file is never written to
// (no checkpoint, no recovery into it) before it is moved aside.
Inspection inspect_db(sqlite3* db);

Inspection inspect(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    Inspection r{Verdict::unreadable, sqlite_reason(db)};
    r.no_room = is_no_room(db, sqlite3_errcode(db));
    sqlite3_close(db);
    return r;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, busy_timeout_ms);
  Inspection r = inspect_db(db);
  if (r.verdict == Verdict::unreadable) r.no_room = is_no_room(db, sqlite3_extended_errcode(db));
  sqlite3_close(db);
  return r;
}

Inspection inspect_db(sqlite3* db) {
  auto verdict = [&]() -> Inspection {
    std::vector<std::vector<std::string>> rows;
    Inspection r = inspect_statement(db, "PRAGMA quick_check", rows);
    if (r.verdict != Verdict::sound) return r;
    if (rows.empty() || rows[0].empty() || rows[0][0] != "ok")
      return {Verdict::damaged, "integrity check failed: " + (rows.empty() || rows[0].empty() ? "" : rows[0][0])};

    rows.clear();
    r = inspect_statement(db, "SELECT count(*) FROM sqlite_master", rows);
    if (r.verdict != Verdict::sound) return r;
    if (rows.at(0).at(0) == "0") return {Verdict::blank, {}};

    rows.clear();
    r = inspect_statement(db, "PRAGMA table_info(prefs)", rows);  // cid, name, type, notnull, dflt, pk
    if (r.verdict != Verdict::sound) return r;
    if (rows.empty()) return {Verdict::damaged, "the database has no prefs table"};
    bool fits = rows.size() == std::size(expected_columns);
    for (size_t i = 0; fits && i < rows.size(); ++i) {
      const Column& want = expected_columns[i];
      fits = rows[i].size() == 6 && rows[i][1] == want.name && same_type(rows[i][2], want.type) &&
             rows[i][5] == std::to_string(want.pk);
    }
    if (!fits) return {Verdict::damaged, "the prefs table has unexpected columns"};
    return {Verdict::sound, {}};
  }();
  return verdict;
}

bool exists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// Moves the file and SQLite's siblings to "<path>.corrupt-<n>" (siblings keep their suffix after it,
// so the moved copy still opens with its log). Never overwrites and never deletes.
bool move_aside(const std::string& path, const std::string& reason) {
  std::string target;
  for (int n = 1;; ++n) {
    target = path + ".corrupt-" + std::to_string(n);
    bool taken = exists(target);
    for (const char* suffix : sibling_suffixes) taken = taken || exists(target + suffix);
    if (!taken) break;
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    log_error("prefs store " + in_quotes(path) + " is not a usable store (" + reason + ") and could not be moved to " +
              in_quotes(target) + ": " + ec.message());
    return false;
  }
  for (const char* suffix : sibling_suffixes) {
    if (!exists(path + suffix)) continue;
    fs::rename(path + suffix, target + suffix, ec);
    if (ec) {
      // A stale log left next to a fresh store would be replayed into it, so stop here.
      log_error("prefs store " + in_quotes(path) + " is not a usable store (" + reason + "); moved it to " +
                in_quotes(target) + " but could not move " + in_quotes(path + suffix) + ": " + ec.message());
      return false;
    }
  }
  log_error("prefs store " + in_quotes(path) + " is not a usable store (" + reason + "); moved it to " +
            in_quotes(target) + " and started an empty store");
  return true;
}

struct Opened {
  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  std::string reason;
  bool no_room = false;  // the disk (or the file-size limit) is full
};

// Opens read-write (creating the file), then WAL with synchronous=NORMAL: a commit is in the
// OS's hands when it returns, so a killed process loses nothing it was told was written.
Opened open_read_write(const std::string& path) {
  Opened o;
  o.rc = sqlite3_open_v2(path.c_str(), &o.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (o.rc == SQLITE_OK && sqlite3_db_readonly(o.db, "main") == 1) {
    o.rc = SQLITE_READONLY;
    o.reason = "the file is read-only";
  }
  if (o.rc == SQLITE_OK) {
    sqlite3_extended_result_codes(o.db, 1);
    sqlite3_busy_timeout(o.db, busy_timeout_ms);
    const std::string mode = pragma_answer(o.db, "PRAGMA journal_mode=WAL");
    if (mode.empty() || !exec(o.db, "PRAGMA synchronous=NORMAL") || !exec(o.db, create_table_sql))
      o.rc = sqlite3_extended_errcode(o.db);
    else if (mode != "wal")
      // Still one durable transaction per write, only slower (a rollback journal synced per write).
      log_warning("prefs store " + in_quotes(path) + ": write-ahead log unavailable, using journal mode " + mode);
  }
  if (o.rc != SQLITE_OK) {
    if (o.reason.empty()) o.reason = sqlite_reason(o.db);
    o.no_room = is_no_room(o.db, o.rc);
    sqlite3_close(o.db);
    o.db = nullptr;
  }
  return o;
}

// SQLite's own words can mislead here (a folder without write permission reads as "No such file"),
// so say in plain terms what is in the way when the file system can tell.
std::string plain_cause(const std::string& path) {
  std::error_code ec;
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) parent = ".";
  const fs::file_status folder = fs::status(parent, ec);
  if (!fs::exists(folder)) return "the folder " + in_quotes(parent.string()) + " does not exist";
  if (!fs::is_directory(folder)) return in_quotes(parent.string()) + " is not a folder";
  // A read-only mount refuses every writer, root too: that is no matter of permissions.
  const std::string read_only = "the file system holding " + in_quotes(parent.string()) + " is mounted read-only";
  if (fs::exists(fs::status(path, ec))) {
    if (::access(path.c_str(), R_OK) != 0) return "no permission to read the file";
    if (::access(path.c_str(), W_OK) != 0) return errno == EROFS ? read_only : "no permission to write the file";
  } else if (::access(parent.c_str(), W_OK) != 0) {
    return errno == EROFS ? read_only : "no permission to create files in " + in_quotes(parent.string());
  }
  if (::access(parent.c_str(), W_OK | X_OK) != 0)
    return errno == EROFS ? read_only : "no permission to write in " + in_quotes(parent.string());
  return {};
}

// A sound store on a full disk: its keys are copied into memory, so the game starts with the
// player's progress and plays on; nothing of this run reaches the file.
sqlite3* copy_into_memory(const std::string& path) {
  sqlite3* mem = nullptr;
  if (sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(mem);
    return nullptr;
  }
  // Read-only first, which sees the write-ahead log too; immutable when even the log's index can't
  // be made (it reads the main file alone, which is where a cleanly closed store keeps everything).
  bool copied = false;
  for (const std::string uri : {"file:" + path + "?mode=ro", "file:" + path + "?immutable=1"}) {
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK) {
      sqlite3_backup* backup = sqlite3_backup_init(mem, "main", file, "main");
      copied = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
      sqlite3_backup_finish(backup);
    }
    sqlite3_close(file);
    if (copied) break;
  }
  const Inspection found = copied ? inspect_db(mem) : Inspection{Verdict::unreadable, {}};
  if ((found.verdict != Verdict::sound && found.verdict != Verdict::blank) || !exec(mem, create_table_sql)) {
    sqlite3_close(mem);
    return nullptr;
  }
  sqlite3_extended_result_codes(mem, 1);
  return mem;
}

std::unique_ptr<PrefsStore> cannot_open(const std::string& path, const std::string& why) {
  const std::string cause = path.empty() ? std::string() : plain_cause(path);
  log_error("cannot open prefs store " + in_quotes(path) + ": " + (cause.empty() ? why : cause + " (" + why + ")"));
  return nullptr;
}

}  // namespace

PrefsStore::PrefsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

PrefsStore::~PrefsStore() {
  for (sqlite3_stmt* stmt : {get_, put_, del_, clear_}) sqlite3_finalize(stmt);
  sqlite3_close_v2(db_);
}

std::unique_ptr<PrefsStore> PrefsStore::open_on_full_disk(const std::string& path, const std::string& why) {
  if (sqlite3* mem = copy_into_memory(path)) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(mem, path));
    if (store->prepare()) {
      log_error("prefs store " + in_quotes(path) + ": the disk is full (" + why +
                "); the game plays on, but progress made from now on won't be saved");
      return store;
    }
  }
  return cannot_open(path, why);
}

std::unique_ptr<PrefsStore> PrefsStore::open(const std::string& path) {
  if (path.empty()) return cannot_open(path, "no path given");

  bool moved = false;
  bool recovered = false;
  for (;;) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return cannot_open(path, "a folder is in the way");
    if (fs::exists(status) && !fs::is_regular_file(status)) return cannot_open(path, "it is not a regular file");

    if (fs::exists(status)) {
      const Inspection found = inspect(path);
      if (found.verdict == Verdict::unreadable && found.no_room) return open_on_full_disk(path, found.reason);
      if (found.verdict == Verdict::unreadable) return cannot_open(path, found.reason);
      if (found.verdict == Verdict::recovery) {
        if (recovered) return cannot_open(path, found.reason);
        // Let a writer finish SQLite's own recovery, then look again.
        recovered = true;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
          exec(db, "SELECT count(*) FROM sqlite_master");
        sqlite3_close(db);
        continue;
      }
      if (found.verdict == Verdict::damaged) {
        if (moved) return cannot_open(path, "still damaged after moving it aside: " + found.reason);
        if (!move_aside(path, found.reason)) return nullptr;
        moved = true;
      }
    }

    Opened o = open_read_write(path);
    // Damage the read-only look missed shows up here; move it aside once and start over.
    if (is_damage(o.rc) && !moved) {
      if (!move_aside(path, o.reason)) return nullptr;
      moved = true;
      continue;
    }
    if (!o.db && o.no_room) return open_on_full_disk(path, o.reason);
    if (!o.db) return cannot_open(path, o.reason);

    std::unique_ptr<PrefsStore> store(new PrefsStore(o.db, path));
    if (!store->prepare()) return cannot_open(path, sqlite_reason(o.db));
    return store;
  }
}

std::unique_ptr<PrefsStore> PrefsStore::open_in_memory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      !exec(db, create_table_sql)) {
    log_error("cannot create an in-memory prefs store: " + sqlite_reason(db));
    sqlite3_close(db);
    return nullptr;
  }
  sqlite3_extended_result_codes(db, 1);
  std::unique_ptr<PrefsStore> store(new PrefsStore(db, ":memory:"));
  if (!store->prepare()) {
    log_error("cannot create an in-memory prefs store: " + sqlite_reason(db));
    return nullptr;
  }
  return store;
}

bool PrefsStore::prepare() {
  auto prep = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  return prep("SELECT kind, value FROM prefs WHERE key = ?1", &get_) &&
         prep("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
              &put_) &&
         prep("DELETE FROM prefs WHERE key = ?1", &del_) && prep("DELETE FROM prefs", &clear_);
}

bool PrefsStore::run(sqlite3_stmt* stmt, const char* verb, std::string_view key) const {
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  report(verb, key);
  return false;
}

void PrefsStore::report(const char* verb, std::string_view key) const {
  log_error("prefs store " + in_quotes(path_) + ": " + verb + " " + in_quotes(key) + " failed: " + sqlite_reason(db_));
}

void PrefsStore::write_failed(const char* verb, std::string_view key) {
  last_write_error_ = sqlite_reason(db_);
  if (write_failures_++ == 0)
    log_error("prefs store " + in_quotes(path_) + ": " + verb + " " + in_quotes(key) + " failed: " + last_write_error_ +
              " (further failed writes of this run are counted, not logged)");
}

bool PrefsStore::write(std::string_view key, std::optional<int> i, std::optional<std::string_view> s) {
  sqlite3_stmt* stmt = (i || s) ? put_ : del_;
  StatementUse use(stmt);
  bind_text(stmt, 1, key);
  if (i) {
    sqlite3_bind_text(stmt, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(stmt, 3, *i);
  } else if (s) {
    sqlite3_bind_text(stmt, 2, "string", -1, SQLITE_STATIC);
    bind_text(stmt, 3, *s);
  }
  const int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return true;
  write_failed((i || s) ? "writing" : "deleting", key);
  return false;
}

int PrefsStore::get_int(std::string_view key, int fallback) const {
  StatementUse use(get_);
  bind_text(get_, 1, key);
  const int rc = sqlite3_step(get_);
  if (rc != SQLITE_ROW) {
    if (rc != SQLITE_DONE) report("reading", key);
    return fallback;
  }
  const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(get_, 0));
  if (!kind || std::strcmp(kind, "int") != 0 || sqlite3_column_type(get_, 1) != SQLITE_INTEGER) return fallback;
  const sqlite3_int64 v = sqlite3_column_int64(get_, 1);
  return (v < INT_MIN || v > INT_MAX) ? fallback : static_cast<int>(v);
}

std::string PrefsStore::get_string(std::string_view key, std::string_view fallback) const {
  StatementUse use(get_);
  bind_text(get_, 1, key);
  const int rc = sqlite3_step(get_);
  const char* kind = rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(get_, 0)) : nullptr;
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) report("reading", key);
  if (!kind || std::strcmp(kind, "string") != 0 || sqlite3_column_type(get_, 1) != SQLITE_TEXT)
    return std::string(fallback);
  const char* text = reinterpret_cast<const char*>(sqlite3_column_text(get_, 1));
  return std::string(text, static_cast<size_t>(sqlite3_column_bytes(get_, 1)));
}

bool PrefsStore::has_key(std::string_view key) const {
  StatementUse use(get_);
  bind_text(get_, 1, key);
  const int rc = sqlite3_step(get_);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) report("reading", key);
  return rc == SQLITE_ROW;
}

void PrefsStore::set_int(std::string_view key, int value) { write(key, value, std::nullopt); }

void PrefsStore::set_string(std::string_view key, std::string_view value) { write(key, std::nullopt, value); }

void PrefsStore::delete_key(std::string_view key) { write(key, std::nullopt, std::nullopt); }

bool PrefsStore::delete_all() {
  StatementUse use(clear_);
  if (sqlite3_step(clear_) == SQLITE_DONE) return true;
  write_failed("deleting", "all keys");
  return false;
}

void PrefsStore::save() {
  // TRUNCATE leaves the whole store in the main file, so a copy of that file alone is complete.
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc == SQLITE_BUSY)
    log_warning("prefs store " + in_quotes(path_) + ": checkpoint postponed, the file is busy");
  else if (rc != SQLITE_OK)
    log_error("prefs store " + in_quotes(path_) + ": checkpoint failed: " + sqlite_reason(db_));
}

}  // namespace engine
