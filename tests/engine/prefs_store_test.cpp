/*
 * Checks that the prefs store keeps its values through close and reopen, a kill in mid-write,
 * damaged files and missing permissions. Helpers make raw, damaged or full files; a test opens a
 * store on such a path and looks at the values, the logged errors and the files left in the
 * folder. A damaged file has to move to a numbered .corrupt name while a fresh store starts; a
 * path that can't be opened gives null and is left alone. The kill and permission tests fork a
 * child, which reports through a pipe or its exit status.
 */
#include "engine/prefs_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using engine::PrefsStore;

// Gives an empty string for a file that can't be opened, so a missing file shows up as a mismatch
// against non-empty contents.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what was there; the stream closes on return, so the bytes are in the file before a
// store opens it.
void write_bytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string random_bytes(size_t n, unsigned seed) {
  // A fixed seed gives the same bytes on every run, so a failing case can be repeated.
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = char(rng() & 0xff);
  return out;
}

// A database made with plain SQLite, for files that are databases but not ours.
void make_sqlite_file(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A real store spread over many pages, checkpointed and closed.
void make_full_store(const std::string& path) {
  auto store = PrefsStore::open(path);
  ASSERT_TRUE(store);
  // 400 values of 200 bytes are 80,000 bytes, enough to give the damage cases pages to cut off or
  // overwrite.
  for (int i = 0; i < 400; ++i) store->set_string("k" + std::to_string(i), std::string(200, char('a' + i % 26)));
  store->save();
}

// SQLite keeps its page size big-endian at offset 16: bytes 0x10 0x00 give 4096. The casts keep
// bytes from 0x80 up from turning negative. Needs at least 18 bytes.
int page_size_of(const std::string& bytes) { return (uint8_t(bytes[16]) << 8) | uint8_t(bytes[17]); }

std::string key_of(int i) { return "write-" + std::to_string(i); }

TEST(PrefsStore, ValuesSurviveCloseAndReopen) {
  test_support::TempDir dir;
  const std::string path = dir.file("prefs.db");

  const std::vector<std::pair<std::string, int>> ints = {
      {"zero", 0},       {"one", 1}, {"minus one", -1}, {"min", INT_MIN}, {"max", INT_MAX},
      {"", 42},  // the empty key is a key like any other
      {"it's\"; DROP TABLE prefs; --", 7},
      {"ключ/鍵", 9},
  };
  // These go wrong if the store guesses types or ends text at a zero byte. The one with the inner
  // nul is built with its length, because the literal alone would stop after its first letter.
  const std::vector<std::pair<std::string, std::string>> strings = {
      {"plain", "hello"},
      {"unicode", "Zürich – 東京 🚗"},
      {"leading zeros", "007"},  // must not come back as the number 7
      {"looks like a float", "1e3"},
      {"inner nul", std::string("a\0b", 3)},
      {"long", random_bytes(100000, 1).replace(0, 1, "x")},
  };

  {
    // The block ends the store's life, so the reads further down come from the file and not from
    // memory.
    auto store = PrefsStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->path(), path);
    for (const auto& [key, value] : ints) store->set_int(key, value);
    for (const auto& [key, value] : strings) store->set_string(key, value);
    store->set_string("empty", std::string_view{});  // null data, zero size: still "", not missing
    // The last write decides the type as well as the value, in both directions.
    store->set_int("int then string", 5);
    store->set_string("int then string", "five");
    store->set_string("string then int", "six");
    store->set_int("string then int", 6);
    store->set_int("overwritten", 1);
    store->set_int("overwritten", 2);
    store->set_int("deleted", 3);
    store->delete_key("deleted");
    store->delete_key("never there");
  }

  auto store = PrefsStore::open(path);
  ASSERT_TRUE(store);
  for (const auto& [key, value] : ints) {
    EXPECT_TRUE(store->has_key(key)) << key;
    EXPECT_EQ(store->get_int(key, 12345), value) << key;
    EXPECT_EQ(store->get_string(key, "fallback"), "fallback") << "int read as string: " << key;
  }
  for (const auto& [key, value] : strings) {
    EXPECT_TRUE(store->has_key(key)) << key;
    EXPECT_EQ(store->get_string(key, "fallback"), value) << key;
    // Types aren't converted: "007" read as an int gives the fallback 12345, not 7.
    EXPECT_EQ(store->get_int(key, 12345), 12345) << "string read as int: " << key;
  }
  EXPECT_TRUE(store->has_key("empty"));
  EXPECT_EQ(store->get_string("empty", "fallback"), "");
  EXPECT_EQ(store->get_string("int then string"), "five");
  EXPECT_EQ(store->get_int("int then string", -1), -1);
  EXPECT_EQ(store->get_int("string then int"), 6);
  EXPECT_EQ(store->get_string("string then int", "x"), "x");
  EXPECT_EQ(store->get_int("overwritten"), 2);
  EXPECT_FALSE(store->has_key("deleted"));
  EXPECT_EQ(store->get_int("deleted", -7), -7);
  EXPECT_FALSE(store->has_key("never there"));
  EXPECT_EQ(store->get_int("never there"), 0);
  EXPECT_EQ(store->get_string("never there"), "");

  store->delete_all();
  store->set_int("after clearing", 1);
  // Assigning straight away would open the file a second time before the old store closed, as the
  // right side runs first.
  store.reset();
  store = PrefsStore::open(path);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->has_key("max"));
  EXPECT_FALSE(store->has_key("plain"));
  EXPECT_EQ(store->get_int("after clearing"), 1);
}

TEST(PrefsStore, SaveLeavesEverythingInTheMainFile) {
  test_support::TempDir dir;
  const std::string path = dir.file("prefs.db");
  auto store = PrefsStore::open(path);
  ASSERT_TRUE(store);
  store->set_int("coins", 250);
  store->set_string("car", "van");
  // Fresh writes can sit in SQLite's -wal file beside the database; save() has to bring them into
  // the main file, or the copy below would lack them.
  store->save();

  // Copy the database file alone while the store is still open, as a backup would.
  const std::string copy = dir.file("copy.db");
  fs::copy_file(path, copy);
  auto copied = PrefsStore::open(copy);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->get_int("coins"), 250);
  EXPECT_EQ(copied->get_string("car"), "van");
}

TEST(PrefsStore, InMemoryStoreHoldsValues) {
  auto store = PrefsStore::open_in_memory();
  ASSERT_TRUE(store);
  store->set_int("lap", INT_MIN);
  store->set_string("name", "Ada");
  store->save();
  EXPECT_EQ(store->get_int("lap"), INT_MIN);
  EXPECT_EQ(store->get_string("name"), "Ada");
  EXPECT_EQ(store->get_int("name", 3), 3);
  store->delete_key("lap");
  EXPECT_FALSE(store->has_key("lap"));
}

TEST(PrefsStore, AnEmptyFileBecomesTheStore) {
  test_support::TempDir dir;
  const std::string path = dir.file("prefs.db");
  // SQLite takes a file of zero length as a new database, so it mustn't be treated as damage.
  write_bytes(path, "");
  auto store = PrefsStore::open(path);
  ASSERT_TRUE(store);
  store->set_int("a", 1);
  EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
}

// The child writes and reports each write once set_int has returned; it is killed mid-stream.
TEST(PrefsStore, KilledWriterLosesNothingItConfirmed) {
  // One kill right at the start and two well into the stream, so recovery is tried with little and
  // with much written.
  for (int kill_after : {1, 1500, 4000}) {
    SCOPED_TRACE("killed after " + std::to_string(kill_after) + " confirmed writes");
    test_support::TempDir dir;
    const std::string path = dir.file("prefs.db");

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      // Opened after the fork, because an SQLite connection must not be carried from parent to
      // child.
      auto store = PrefsStore::open(path);
      // _exit skips the destructors and exit handlers that belong to the parent's test run, such
      // as that of the TempDir both processes now hold.
      if (!store) ::_exit(2);
      for (int i = 0; i < 10'000'000; ++i) {
        store->set_int(key_of(i), i);
        // The number goes out after set_int has returned, so one that reaches the parent stands
        // for a finished write.
        if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
      }
      ::_exit(0);
    }
    ::close(fds[1]);

    // Collects a whole int, as read may return fewer bytes. It sees the end of the pipe only
    // because the parent has closed its own write end; otherwise the loop after the kill would
    // wait forever.
    auto read_one = [&](int& value) {
      size_t got = 0;
      while (got < sizeof value) {
        const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&value) + got, sizeof value - got);
        if (n <= 0) return false;
        got += size_t(n);
      }
      return true;
    };
    int confirmed = -1;
    int value = 0;
    while (confirmed + 1 < kill_after && read_one(value)) {
      ASSERT_EQ(value, confirmed + 1);
      confirmed = value;
    }
    ::kill(pid, SIGKILL);
    // Waiting for the child before draining the pipe makes sure nothing more is written while it
    // is read.
    int status = 0;
    ::waitpid(pid, &status, 0);
    while (read_one(value)) confirmed = value;  // what arrived before it died
    ::close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;
    ASSERT_GE(confirmed + 1, kill_after);

    auto store = PrefsStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    std::vector<int> lost;
    for (int i = 0; i <= confirmed; ++i)
      if (store->get_int(key_of(i), -1) != i) lost.push_back(i);
    // The message is built only on failure, so front() isn't called on an empty list.
    EXPECT_TRUE(lost.empty()) << lost.size() << " confirmed writes lost, first " << lost.front();
    // The write in flight may have landed; none after it can have.
    if (store->has_key(key_of(confirmed + 1))) {
      EXPECT_EQ(store->get_int(key_of(confirmed + 1)), confirmed + 1);
    }
    // The child writes in order and reports before the next write, so at most one write can be
    // ahead of the last report.
    for (int i = confirmed + 2; i < confirmed + 100; ++i) EXPECT_FALSE(store->has_key(key_of(i))) << i;

    store->set_int("after recovery", 1);
    store.reset();
    store = PrefsStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get_int("after recovery"), 1);
  }
}

TEST(PrefsStore, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Case> cases = {
      {"random bytes", [](const std::string& p) { write_bytes(p, random_bytes(8192, 7)); }},
      {"text file", [](const std::string& p) { write_bytes(p, "volume=7\nplayer=Sam\n"); }},
      {"shorter than a header", [](const std::string& p) { write_bytes(p, "SQLite format 3"); }},
      {"truncated store",
       [](const std::string& p) {
         make_full_store(p);
         // The extra 100 bytes make the file end inside a page.
         fs::resize_file(p, fs::file_size(p) / 2 + 100);
       }},
      {"store with a trashed page",
       [](const std::string& p) {
         make_full_store(p);
         std::string bytes = read_bytes(p);
         const int page = page_size_of(bytes);
         ASSERT_GT(bytes.size(), size_t(page) * 4);
         // Pages count from 1, so page 3 starts at 2 * page, which is 8192 for pages of 4096. The
         // file header in page 1 stays whole, so the damage shows only when the pages inside are
         // checked.
         bytes.replace(size_t(page) * 2, 64, random_bytes(64, 3));  // page 3's header and cell pointers
         write_bytes(p, bytes);
       }},
      {"another program's database",
       [](const std::string& p) { make_sqlite_file(p, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
      {"prefs table of another shape",
       [](const std::string& p) { make_sqlite_file(p, "CREATE TABLE prefs(name TEXT, v INTEGER)"); }},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const std::string path = dir.file("prefs.db");
    const std::string aside = path + ".corrupt-1";
    c.make(path);
    const std::string original = read_bytes(path);
    test_support::test_log().clear();

    auto store = PrefsStore::open(path);
    ASSERT_TRUE(store);
    const std::vector<std::string> errors = test_support::test_log().errors();
    ASSERT_EQ(errors.size(), 1u);
    // The quotes matter: path is the start of aside, so without them the second name alone would
    // satisfy this check.
    EXPECT_NE(errors[0].find("'" + path + "'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'" + aside + "'"), std::string::npos) << errors[0];
    test_support::expect_error(aside);

    ASSERT_TRUE(fs::exists(aside));
    // EXPECT_TRUE keeps a failure from printing the whole binary file.
    EXPECT_TRUE(read_bytes(aside) == original) << "the moved file was changed";
    EXPECT_FALSE(store->has_key("k0"));
    store->set_int("fresh", 3);
    store.reset();

    store = PrefsStore::open(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get_int("fresh"), 3);
    // The log wasn't cleared in between, so a count still at 1 means the second open reported
    // nothing.
    EXPECT_EQ(test_support::test_log().errors().size(), 1u) << "the fresh store was not sound";
    EXPECT_FALSE(fs::exists(path + ".corrupt-2"));
    EXPECT_TRUE(read_bytes(aside) == original);
  }
}

TEST(PrefsStore, MovingAsideTakesTheNextFreeNumberAndTheLogFiles) {
  test_support::TempDir dir;
  const std::string path = dir.file("prefs.db");
  write_bytes(path + ".corrupt-1", "earlier damage");
  write_bytes(path + ".corrupt-2-wal", "log of earlier damage");  // number 2 is taken through its log
  const std::string garbage = random_bytes(5000, 11);
  const std::string wal = random_bytes(3000, 12);
  write_bytes(path, garbage);
  // The log has to move with its database: left behind, it would lie beside the fresh store under
  // the name SQLite looks for.
  write_bytes(path + "-wal", wal);

  auto store = PrefsStore::open(path);
  ASSERT_TRUE(store);
  test_support::expect_error(path + ".corrupt-3");
  EXPECT_TRUE(read_bytes(path + ".corrupt-3") == garbage);
  EXPECT_TRUE(read_bytes(path + ".corrupt-3-wal") == wal);
  EXPECT_EQ(read_bytes(path + ".corrupt-1"), "earlier damage");
  EXPECT_EQ(read_bytes(path + ".corrupt-2-wal"), "log of earlier damage");
  EXPECT_FALSE(fs::exists(path + ".corrupt-2"));
  store->set_string("works", "yes");
  EXPECT_EQ(store->get_string("works"), "yes");
}

TEST(PrefsStore, NoStoreWhereNoneCanBeMade) {
  test_support::TempDir dir;
  struct Case {
    const char* name;
    std::string path;
  };
  write_bytes(dir.file("plain.txt"), "not a folder");
  fs::create_directory(dir.file("folder.db"));
  // Opening a pipe with no one at the other end can block, so the store has to turn it down
  // without waiting.
  ASSERT_EQ(::mkfifo(dir.file("pipe.db").c_str(), 0600), 0);
  const std::vector<Case> cases = {
      {"missing folder", dir.file("no-such-folder/prefs.db")},
      {"a folder in the way", dir.file("folder.db")},
      {"a file where the folder should be", dir.file("plain.txt/prefs.db")},
      {"a named pipe in the way", dir.file("pipe.db")},
      {"no path", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::test_log().clear();
    EXPECT_EQ(PrefsStore::open(c.path), nullptr);
    const std::vector<std::string> errors = test_support::test_log().errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'" + c.path + "'"), std::string::npos) << errors[0];
    EXPECT_FALSE(fs::exists(c.path + ".corrupt-1"));
  }
  EXPECT_TRUE(fs::is_directory(dir.file("folder.db")));
  EXPECT_TRUE(fs::is_fifo(dir.file("pipe.db")));
  test_support::expect_error("cannot open prefs store");
}

// Permission cases run in a child that has given up root, since root reads and writes anything.
// The protected files sit in a folder anyone may write to, so a wrong "move it aside" would succeed.
TEST(PrefsStore, NoStoreWithoutPermissionAndTheFileIsLeftAlone) {
  test_support::TempDir dir;
  const fs::path open_folder = dir.path() / "open";
  const fs::path locked_folder = dir.path() / "locked";
  fs::create_directory(open_folder);
  fs::create_directory(locked_folder);
  const std::string unreadable = (open_folder / "unreadable.db").string();
  const std::string read_only = (open_folder / "read-only.db").string();
  const std::string in_locked_folder = (locked_folder / "new.db").string();
  make_full_store(unreadable);
  make_full_store(read_only);
  // Taken before the permissions change, since the file can't be read afterwards without root.
  const std::string unreadable_bytes = read_bytes(unreadable);
  const std::string read_only_bytes = read_bytes(read_only);
  const fs::perms read_all = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  const fs::perms exec_all = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  fs::permissions(open_folder, fs::perms::all);
  fs::permissions(unreadable, fs::perms::none);
  fs::permissions(read_only, read_all);
  fs::permissions(locked_folder, read_all | exec_all);

  for (const std::string& path : {unreadable, read_only, in_locked_folder}) {
    SCOPED_TRACE(path);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The group goes first: once the user is no longer root, setgid would fail.
      if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
      engine::LogCapture log;
      // Each failure has its own exit code, since gtest checks made in the child wouldn't reach
      // the parent.
      if (PrefsStore::open(path)) ::_exit(11);
      const std::vector<std::string> errors = log.errors();
      if (errors.size() != 1 || errors[0].find("'" + path + "'") == std::string::npos) ::_exit(12);
      if (errors[0].find("no permission") == std::string::npos) ::_exit(13);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_NE(WEXITSTATUS(status), 10) << "could not drop root";
    EXPECT_NE(WEXITSTATUS(status), 11) << "a store was opened";
    EXPECT_NE(WEXITSTATUS(status), 12) << "not exactly one error line naming the path";
    EXPECT_NE(WEXITSTATUS(status), 13) << "the error line does not say permission is missing";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
  }

  fs::permissions(locked_folder, fs::perms::owner_all);
  // Read permission has to come back before the comparison below; the read-only file never lost
  // it.
  fs::permissions(unreadable, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(read_bytes(unreadable) == unreadable_bytes);
  EXPECT_TRUE(read_bytes(read_only) == read_only_bytes);
  EXPECT_FALSE(fs::exists(in_locked_folder));
}

}  // namespace
