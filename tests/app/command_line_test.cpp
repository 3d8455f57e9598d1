// The executable's entry points, driven from outside: bad command lines, odd store paths, a store
// that another game holds open, and a disk that fills up under a scenario.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs_store.h"
#include "tests/app/launch_support.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using app_test::LaunchEnv;
using app_test::Outcome;
using app_test::play;

// Creates the parent folders first, because an ofstream won't make them and would fail without a
// word. The unnamed stream closes at the end of its statement, so the whole text is in the file
// before a game is started on it.
void write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A file that can't be opened reads as an empty string, which file_state() relies on when no
// "-wal" file lies beside a store.
std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping matches count: "aa" is found
  // twice in "aaa". With longer, distinct messages that equals the number of times they were
  // printed.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

/// "{dir}" in an argument stands for the case's own temporary folder.
std::vector<std::string> expand(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> out;
  for (std::string a : args) {
    // Each search starts again from the front, so the loop ends only when no "{dir}" is left; the
    // folder's own path must therefore never contain that text. The 5 is the length of "{dir}".
    for (auto at = a.find("{dir}"); at != std::string::npos; at = a.find("{dir}")) a.replace(at, 5, dir.string());
    out.push_back(a);
  }
  return out;
}

// Two different failure values: -1 for a store that opens but lacks the key, -2 for one that
// doesn't open. A case expecting an emptied store can thus ask for -1 and not be satisfied by an
// unreadable file.
int store_int(const fs::path& path, const char* key) {
  auto store = engine::PrefsStore::open(path.string());
  return store ? store->get_int(key, -1) : -2;
}

/// A store at `file` holding Coins = 900.
void make_store(const fs::path& file) {
  auto store = engine::PrefsStore::open(file.string());
  // A fatal assertion returns from this helper only, not from the test that called it. Tests that
  // can't go on without the store wrap the call in ASSERT_NO_FATAL_FAILURE.
  ASSERT_TRUE(store);
  store->set_int("Coins", 900);
}

// ---- the command line ----

struct LaunchCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  const char* says;             ///< the output holds this
  const char* never = nullptr;  ///< and never this
  // `before` lays out files in the case's folder ahead of the launch and `after` inspects that
  // same folder once the game has ended. Left empty, either one is skipped.
  std::function<void(const fs::path& dir)> before = {};
  std::function<void(const fs::path& dir)> after = {};
};

class CommandLine : public testing::TestWithParam<LaunchCase> {};

TEST_P(CommandLine, EndsCleanlyWithAClearWord) {
  const LaunchCase& c = GetParam();
  test_support::TempDir dir;
  if (c.before) c.before(dir.path());
  LaunchEnv env;
  // This must agree with default_store, which starts with "home": a store seeded there by `before`
  // is the one the game would fall back to if it took an empty --prefs for a missing one.
  env.variables = {{"XDG_DATA_HOME", (dir.path() / "home").string()}};  // never the tester's own store
  const Outcome run = play(expand(c.args, dir.path()), env);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  if (c.never) {
    EXPECT_EQ(run.output.find(c.never), std::string::npos) << run.output;
  }
  if (c.after) c.after(dir.path());
}

// Relative to a case's folder, so it needs joining to one before use. The first part is the
// XDG_DATA_HOME that the CommandLine test sets, the rest is where the game puts its store beneath
// it.
const fs::path default_store = fs::path("home") / "citydrive" / "prefs.db";

// The folders come first because a store isn't opened in a folder that doesn't exist, as the
// "a_missing_folder" case shows.
void make_default_store(const fs::path& dir) {
  fs::create_directories((dir / default_store).parent_path());
  make_store(dir / default_store);
}

// Still reading 900 proves the refused launch neither emptied nor replaced the default store; -1
// would mean the key is gone, -2 that the store no longer opens.
void default_store_kept(const fs::path& dir) { EXPECT_EQ(store_int(dir / default_store, "Coins"), 900); }

// Brackets always balance, nested(2) being "[[]]", so the text is well-formed JSON and depth is
// the only thing a reader can object to.
std::string nested(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

// Exit codes follow the kind of trouble: 2 for an option value that is refused, 1 for a scenario
// that can't be used, and 0 for a bad settings file, which is reported while the game runs on. The
// unusable scenarios also forbid "0 passed, 0 failed", so they can't look like a run that merely
// checked nothing. Row names become test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    BadCases, CommandLine,
    testing::Values(
        LaunchCase{"empty_prefs_is_no_store", {"--prefs", "", "--seconds", "0.1"}, 2, "--prefs needs a value, not an empty text",
                   nullptr, make_default_store, default_store_kept},
        LaunchCase{"empty_prefs_with_fresh_wipes_nothing", {"--fresh", "--prefs", "", "--seconds", "0.1"}, 2,
                   "--prefs needs a value", nullptr, make_default_store, default_store_kept},
        LaunchCase{"empty_settings", {"--settings", "", "--seconds", "0.1"}, 2, "--settings needs a value"},
        LaunchCase{"seconds_nan", {"--prefs", "{dir}/p.db", "--seconds", "nan"}, 2, "--seconds needs a number of seconds"},
        LaunchCase{"seconds_inf", {"--prefs", "{dir}/p.db", "--seconds", "inf"}, 2, "--seconds needs a number of seconds"},
        LaunchCase{"seconds_huge", {"--prefs", "{dir}/p.db", "--seconds", "1e8"}, 2, "--seconds can't be more than 86400"},
        LaunchCase{"seconds_negative", {"--prefs", "{dir}/p.db", "--seconds", "-1"}, 2, "--seconds needs a number"},
        LaunchCase{"frame_rate_too_low", {"--prefs", "{dir}/p.db", "--frame-rate", "5"}, 2, "--frame-rate needs a whole number from 10 to 1000"},
        LaunchCase{"frame_rate_not_a_number", {"--prefs", "{dir}/p.db", "--frame-rate", "60fps"}, 2, "--frame-rate needs a whole number"},
        LaunchCase{"scene_index_beyond_an_int", {"--prefs", "{dir}/p.db", "--scene", "99999999999", "--seconds", "0.1"}, 2,
                   "no scene \"99999999999\" in the build list"},
        LaunchCase{"scenario_is_a_folder", {"--prefs", "{dir}/p.db", "--scenario", "{dir}"}, 1, "is a folder, not a file",
                   "0 passed, 0 failed"},
        LaunchCase{"scenario_without_steps", {"--prefs", "{dir}/p.db", "--scenario", "{dir}/empty.scenario"}, 1,
                   "has no steps", "0 passed, 0 failed",
                   [](const fs::path& d) { write(d / "empty.scenario", "# nothing here\n\n"); }},
        LaunchCase{"scenario_that_checks_nothing_warns_before_its_closing_line",
                   {"--prefs", "{dir}/p.db", "--scenario", "{dir}/quiet.scenario"}, 0,
                   "nothing was checked (no expect step ran)\n0 passed, 0 failed", nullptr,
                   [](const fs::path& d) { write(d / "quiet.scenario", "frames 2\r"); }},
        LaunchCase{"scenario_missing", {"--prefs", "{dir}/p.db", "--scenario", "{dir}/none.scenario"}, 1,
                   "does not exist"},
        LaunchCase{"settings_nested_deep", {"--prefs", "{dir}/p.db", "--settings", "{dir}/deep.json", "--seconds", "0.1"}, 0,
                   "nests deeper than 64 levels", nullptr,
                   [](const fs::path& d) { write(d / "deep.json", nested(200000)); }},
        LaunchCase{"settings_with_thousands_of_threads",
                   {"--prefs", "{dir}/p.db", "--settings", "{dir}/threads.json", "--seconds", "0.1"}, 0,
                   "services.worker_threads must be 1 to 64", nullptr,
                   [](const fs::path& d) {
                     // The JSON itself is sound and only the number is out of range, 5000 against
                     // a top of 64, so the message must come from the range check and not from the
                     // parser.
                     write(d / "threads.json", R"({"services": {"mode": "threaded", "worker_threads": 5000}})");
                   }},
        LaunchCase{"settings_is_a_folder", {"--prefs", "{dir}/p.db", "--settings", "{dir}", "--seconds", "0.1"}, 0,
                   "is a folder, not a file"},
        LaunchCase{"empty_sdk_key_is_reported_not_filled_in",
                   {"--prefs", "{dir}/p.db", "--settings", "{dir}/nokey.json", "--seconds", "0.1"}, 0,
                   "settings: no value for [mediation.sdk_key]", nullptr,
                   [](const fs::path& d) { write(d / "nokey.json", R"({"mediation": {"sdk_key": ""}})"); }},
        // The pause panel carries a medium rectangle that is hidden when the world goes at exit:
        // the services must still be there.
        LaunchCase{"exit_with_the_pause_panel_up", {"--fresh", "--prefs", "{dir}/p.db", "--scenario", "{dir}/pause.scenario"},
                   0, "2 passed, 0 failed", "missing reference",
                   [](const fs::path& d) {
                     // The two expect steps are the "2 passed" of this row. The first shows that
                     // the splash led to the menu, the second that the pause panel is up. No step
                     // closes the panel afterwards, so the game shuts down with it showing, and
                     // "missing reference" would betray a service gone too early.
                     write(d / "pause.scenario",
                           "frames 1\npress Splash_Script.Splash\nwait 5.1\nexpect scene mainmenu\n"
                           "scene OpenWorldGamePlay\nframes 2\ncall GameControl.Pause 1\nwait 1\n"
                           "expect active PausePanel true\n");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A log file that takes no lines is said once on the console, and the game plays on; one that
// can't be opened at all is a clear error with the system's reason.
struct LogFileCase {
  const char* name;
  const char* log;  ///< "{dir}" is the case's folder
  int exit_code;
  const char* says;  ///< exactly once
};

class LogFile : public testing::TestWithParam<LogFileCase> {};

TEST_P(LogFile, IsSaidOnceWhenItTakesNoLines) {
  const LogFileCase& c = GetParam();
  test_support::TempDir dir;
  // Two seconds, not the 0.1 used elsewhere, leave time for a complaint that is wrongly repeated
  // to turn up again.
  const Outcome run = play(expand({"--prefs", "{dir}/p.db", "--log", c.log, "--seconds", "2"}, dir.path()));
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  // The expected text may name the case's folder too, so it goes through expand() as a list of
  // one. A count of exactly 1 catches silence as well as repetition.
  EXPECT_EQ(count(run.output, expand({c.says}, dir.path())[0]), 1) << run.output;
}

// /dev/full opens normally and then fails every write with "no space left", so the game is already
// running and ends with 0. A folder can't be opened for writing at all, so that run stops with 2.
INSTANTIATE_TEST_SUITE_P(
    Paths, LogFile,
    testing::Values(LogFileCase{"a_full_device", "/dev/full", 0,
                                "can't write the log file /dev/full (No space left on device); no more lines go to it"},
                    LogFileCase{"a_folder", "{dir}", 2, "can't write the log file {dir} (Is a directory)"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the tap log ----

// Only what a finger clicked is written: a tap and a press, not a call, nor a tap that something
// covered. A log that can't be written fails the run.
TEST(TapLog, HoldsWhatTheTapsClickedAndNothingElse) {
  test_support::TempDir dir;
  // The first tap opens the exit panel, which then covers PlayButton, so the second tap fails. The
  // press works the button on that panel, and the call runs an operation with no button involved.
  write(dir.path() / "s.scenario",
        "scene mainmenu\nframes 2\ntap QuitButton\ntap PlayButton\npress MainMenu.mainmenu\ncall MainMenu.buttonaudio\n");
  const Outcome run = play({"--fresh", "--prefs", dir.file("p.db"), "--scenario", dir.file("s.scenario"), "--tap-log",
                            dir.file("t.taps")});
  EXPECT_EQ(run.exit_code, 1) << run.output;  // the covered tap
  EXPECT_NE(run.output.find("lands on exitpanel"), std::string::npos) << run.output;
  // The whole file is compared, so an extra line for the covered tap or the call would fail here.
  // Four actions leave three lines: one for the first tap and two for the press, because that one
  // button sets off two operations. Tabs separate scene, object path and operation.
  EXPECT_EQ(read(dir.path() / "t.taps"),
            "mainmenu\tmainmenu_panel/QuitButton\tMainMenu.QuitPannel(none)\n"
            "mainmenu\texitpanel/No\tMainMenu.mainmenu(none)\n"
            "mainmenu\texitpanel/No\tGameObject.SetActive(false)\n");

  // This scenario has no covered tap and its check holds, so the exit code of 1 below can only
  // come from the tap log that couldn't be written.
  write(dir.path() / "ok.scenario", "scene mainmenu\nframes 2\ntap QuitButton\nexpect active exitpanel true\n");
  const Outcome unwritable = play({"--fresh", "--prefs", dir.file("p.db"), "--scenario", dir.file("ok.scenario"),
                                   "--tap-log", dir.file("no/such/folder/t.taps")});
  EXPECT_EQ(unwritable.exit_code, 1) << unwritable.output;
  EXPECT_NE(unwritable.output.find("could not write the tap log"), std::string::npos) << unwritable.output;
}

// ---- the store path ----

class StorePath : public testing::TestWithParam<LaunchCase> {};

// Runs the same steps as the CommandLine test but sets no XDG_DATA_HOME, so every row here must
// name its store with --prefs inside the case's folder.
TEST_P(StorePath, IsUsedOrRefusedAndNothingThereIsDeleted) {
  const LaunchCase& c = GetParam();
  test_support::TempDir dir;
  if (c.before) c.before(dir.path());
  const Outcome run = play(expand(c.args, dir.path()));
  EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
  EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
  if (c.never) {
    EXPECT_EQ(run.output.find(c.never), std::string::npos) << run.output;
  }
  if (c.after) c.after(dir.path());
}

// A path that can't serve as a store ends with 2, and what stood there must survive even --fresh.
// Ruling out "filesystem_error" demands a worded refusal instead of a raw exception text. A
// damaged store is not refused: it is set aside under a ".corrupt-1" name with its 5000 bytes
// intact, and the game starts with 0. For the sound store the final -1, not -2, shows that it
// still opens and has merely lost its keys.
INSTANTIATE_TEST_SUITE_P(
    Paths, StorePath,
    testing::Values(
        LaunchCase{"a_folder_with_files_and_fresh", {"--fresh", "--prefs", "{dir}/p.db", "--seconds", "0.1"}, 2,
                   "a folder is in the way", "filesystem_error",
                   [](const fs::path& d) { write(d / "p.db" / "saves" / "slot1", "keep me"); },
                   [](const fs::path& d) { EXPECT_EQ(read(d / "p.db" / "saves" / "slot1"), "keep me"); }},
        LaunchCase{"an_empty_folder_and_fresh", {"--fresh", "--prefs", "{dir}/p.db", "--seconds", "0.1"}, 2,
                   "a folder is in the way", nullptr, [](const fs::path& d) { fs::create_directory(d / "p.db"); },
                   [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "p.db")); }},
        LaunchCase{"a_missing_folder", {"--prefs", "{dir}/no/such/p.db", "--seconds", "0.1"}, 2, "does not exist"},
        LaunchCase{"a_file_where_the_folder_should_be", {"--prefs", "{dir}/plain.txt/p.db", "--seconds", "0.1"}, 2,
                   "is not a folder", nullptr, [](const fs::path& d) { write(d / "plain.txt", "text"); }},
        LaunchCase{"a_named_pipe", {"--prefs", "{dir}/pipe.db", "--seconds", "0.1"}, 2, "not a regular file", nullptr,
                   [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "pipe.db").c_str(), 0600), 0); }},
        LaunchCase{"a_damaged_store_and_fresh", {"--fresh", "--prefs", "{dir}/p.db", "--seconds", "0.1"}, 0,
                   "moved it to", nullptr, [](const fs::path& d) { write(d / "p.db", std::string(5000, 'x')); },
                   [](const fs::path& d) { EXPECT_EQ(read(d / "p.db.corrupt-1"), std::string(5000, 'x')); }},
        LaunchCase{"a_sound_store_and_fresh_empties_it_in_place",
                   {"--fresh", "--prefs", "{dir}/p.db", "--seconds", "0.1"}, 0, "", nullptr,
                   [](const fs::path& d) { make_store(d / "p.db"); },
                   [](const fs::path& d) { EXPECT_EQ(store_int(d / "p.db", "Coins"), -1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A second game started with --fresh on a store the first still has open: the first game's later
// writes land in the same file and survive.
TEST(StorePath, FreshOnAStoreInUseKeepsTheOtherGamesLaterWrites) {
  test_support::TempDir dir;
  const std::string path = dir.file("p.db");
  // The first "game" is a store opened in this process. That alone doesn't get the second launch
  // refused, unlike the running game in OneGamePerStore, so the effect of --fresh on a shared file
  // can be watched.
  auto first = engine::PrefsStore::open(path);
  ASSERT_TRUE(first);
  // Gives --fresh something to erase; the read of this key through the same handle later tells
  // whether the emptying is visible to a store that was already open.
  first->set_int("before", 1);
  struct stat was {};
  ASSERT_EQ(::stat(path.c_str(), &was), 0);

  const Outcome second = play({"--fresh", "--prefs", path, "--seconds", "0.1"});
  ASSERT_EQ(second.exit_code, 0) << second.output;
  EXPECT_EQ(first->get_int("before", -1), -1) << "the second game started from an empty store";
  // Written through the handle that was open before the other game emptied the store. Had the file
  // been deleted and made anew, these writes would go to the old, nameless file and be lost.
  for (int i = 0; i < 100; ++i) first->set_int("after" + std::to_string(i), i);
  EXPECT_EQ(first->write_failures(), 0);
  // Closes the first handle before the reopening below, so the hundred values must come from the
  // file and not from anything this store still holds in memory.
  first.reset();

  struct stat now {};
  ASSERT_EQ(::stat(path.c_str(), &now), 0);
  // The inode number identifies the file itself, not its name: the same number before and after
  // means it was emptied in place.
  EXPECT_EQ(now.st_ino, was.st_ino) << "the file was replaced";
  auto reopened = engine::PrefsStore::open(path);
  ASSERT_TRUE(reopened);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(reopened->get_int("after" + std::to_string(i), -1), i);
}

// ---- one game per store ----

// Whether some process holds the game's lock on the file.
bool locked_by_another(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  // A file that can't be opened, such as one not made yet, counts as not locked, so a caller that
  // polls simply tries again.
  if (fd < 0) return false;
  // LOCK_NB makes flock answer at once instead of waiting. Only EWOULDBLOCK means that someone
  // else has the lock; other errors don't count as busy. errno is looked at here because close()
  // may overwrite it. If the lock was free, this probe has just taken it, and the close gives it
  // back.
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return busy;
}

// The defaulted comparison covers both members, so a write that reached only the "-wal" file still
// shows as a change. A member added here joins the comparison by itself.
struct FileState {
  bool operator==(const FileState&) const = default;
  std::string bytes;
  std::string wal;
};
FileState file_state(const std::string& path) { return {read(path), read(path + "-wal")}; }

// A second game on a store that a running game holds is refused before it reads or writes
// anything, with --fresh too; the first game's kill frees the store for the next start.
TEST(OneGamePerStore, ASecondGameIsRefusedAndAKilledGameBlocksNothing) {
  test_support::TempDir dir;
  const std::string path = dir.file("p.db");
  ASSERT_NO_FATAL_FAILURE(make_store(path));
  std::string waits;
  // 200 waits of 86400 seconds add up to 17,280,000 seconds of game time, to keep the first game
  // running until the test kills it.
  for (int i = 0; i < 200; ++i) waits += "wait 86400\n";
  write(dir.path() / "long.scenario", waits);
  // Unlike play(), this returns while the game is still running. Its output goes to a file, which
  // is printed if the lock never appears.
  const pid_t first = app_test::start({"--prefs", path, "--scenario", dir.file("long.scenario")}, dir.file("first.out"));
  ASSERT_GT(first, 0);
  // Ends and collects the first game however the test leaves, including an early return from a
  // failed ASSERT. SIGKILL works on a stopped process too, so the SIGSTOP below needs no undoing.
  struct Reap {
    pid_t pid;
    ~Reap() {
      if (pid <= 0) return;  // never kill(-1): that is every process we may signal
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } reap{first};
  bool held = false;
  // The game needs a moment to start and take its lock, so this asks up to 20000 times with a
  // pause of a millisecond, about 20 seconds at the least, and stops as soon as the lock is seen.
  for (int i = 0; i < 20000 && !held; ++i) {
    held = locked_by_another(path);
    if (!held) ::usleep(1000);
  }
  ASSERT_TRUE(held) << read(dir.file("first.out"));
  ::kill(first, SIGSTOP);  // it keeps its lock and writes nothing while the second one tries
  // Taken after the first game is stopped; otherwise its own writes could change the files and be
  // blamed on the second one.
  const FileState before = file_state(path);

  // Compared with the entire output, not searched for in it, so a refused game may print nothing
  // besides this line.
  const std::string refusal = "citydrive: the key-value store at " + path + " is in use by another running game\n";
  for (const auto& args : {std::vector<std::string>{"--prefs", path, "--seconds", "0.1"},
                           std::vector<std::string>{"--fresh", "--prefs", path, "--seconds", "0.1"}}) {
    const Outcome second = play(args);
    EXPECT_EQ(second.exit_code, 2) << second.output;
    EXPECT_EQ(second.output, refusal);
  }
  EXPECT_TRUE(file_state(path) == before) << "the refused game wrote to the store";

  ::kill(first, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  // The process has been collected and its number may be given to another one, so Reap must no
  // longer signal it.
  reap.pid = 0;
  // True only if a signal ended the game, which proves it was still running, and had no chance to
  // tidy up, when the kill came.
  EXPECT_TRUE(WIFSIGNALED(status));
  const Outcome next = play({"--prefs", path, "--seconds", "0.1"});
  EXPECT_EQ(next.exit_code, 0) << next.output;
  EXPECT_EQ(store_int(path, "Coins"), 900);
}

// ---- the files beside the store ----

TEST(StorePath, TwoStoresInOneFolderKeepTheirOwnServiceFiles) {
  test_support::TempDir dir;
  for (const char* name : {"p.db", "q.db"}) {
    // Both runs share one folder, and the second must not touch the first one's files by using the
    // same names.
    const Outcome run = play({"--fresh", "--prefs", dir.file(name), "--seconds", "2"});
    ASSERT_EQ(run.exit_code, 0) << run.output;
  }
  // The store's name without its extension becomes the prefix: p.db is accompanied by
  // p.remote_config_cache.json.
  for (const char* name : {"p.remote_config_cache.json", "q.remote_config_cache.json"})
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  for (const char* shared : {"remote_config_cache.json", "analytics.jsonl", "attribution.jsonl"})
    EXPECT_FALSE(fs::exists(dir.path() / shared)) << shared;
  // Looks for files written under a temporary name and never renamed. extension() gives the last
  // suffix only, so "p.json.tmp" would be caught.
  bool temp_left = false;
  for (const auto& entry : fs::directory_iterator(dir.path())) temp_left = temp_left || entry.path().extension() == ".tmp";
  EXPECT_FALSE(temp_left);
}

TEST(StorePath, TheDefaultStoreKeepsThePlainNamesOfEarlierRuns) {
  test_support::TempDir dir;
  LaunchEnv env;
  // With no --prefs given, this variable alone decides where the store goes, and the service files
  // beside it carry no prefix.
  env.variables = {{"XDG_DATA_HOME", dir.path().string()}};
  const Outcome run = play({"--seconds", "2"}, env);
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(fs::exists(dir.path() / "citydrive" / "prefs.db"));
  EXPECT_TRUE(fs::exists(dir.path() / "citydrive" / "remote_config_cache.json"));
}

// ---- a full disk ----

TEST(StorePath, AFullDiskFailsTheStepsThatWroteAndLogsOnce) {
  test_support::TempDir dir;
  std::string scenario;
  // The values alone come to 60 x 1500 = 90,000 bytes, more than the 65,536 allowed in the limited
  // run below, so some of the writes have to fail.
  for (int i = 0; i < 60; ++i) scenario += "key-text Save" + std::to_string(i) + " " + std::string(1500, 'a' + i % 26) + "\n";
  scenario += "expect key Save0 0\n";  // a key-text value reads as 0 through expect key
  write(dir.path() / "writes.scenario", scenario);

  auto args = [&](const char* store) {
    return std::vector<std::string>{"--fresh", "--prefs", dir.file(store), "--scene", "mainmenu", "--scenario",
                                    dir.file("writes.scenario")};
  };
  // The control run: the same scenario with no limit must pass, so the failures that follow are
  // due to the limit and not to the steps.
  const Outcome roomy = play(args("roomy.db"));
  EXPECT_EQ(roomy.exit_code, 0) << roomy.output;
  EXPECT_NE(roomy.output.find("1 passed, 0 failed"), std::string::npos) << roomy.output;

  LaunchEnv full;
  full.file_size_limit = 64 * 1024;
  const Outcome run = play(args("full.db"), full);
  EXPECT_EQ(run.exit_code, 1) << run.output;  // not 128 + SIGXFSZ: the game ignores that signal
  // How many writes fail depends on how the store lays out its file, so the number is taken from
  // the output and then checked against the closing line. The floor of 10 keeps a stray failure or
  // two from passing as a full disk.
  const int failed_steps = count(run.output, "write to the store failed");
  EXPECT_GT(failed_steps, 10) << run.output;
  EXPECT_EQ(count(run.output, "prefs store '"), 1) << "one log line for the run, not one per write:\n" << run.output;
  EXPECT_NE(run.output.find("1 passed, " + std::to_string(failed_steps) + " failed"), std::string::npos) << run.output;
}

// A healthy store on a disk with no room left: the game starts with the player's progress, says
// once that nothing more will be saved, and plays on; the file keeps what it held.
TEST(StorePath, AHealthyStoreOnAFullDiskStartsAndPlaysOn) {
  test_support::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(make_store(dir.file("p.db")));
  // The second check reads 5 although nothing can be saved, so the new value has to live on in
  // memory for the rest of the run, while the file read at the end still says 900.
  write(dir.path() / "play.scenario", "expect key Coins 900\nkey Coins 5\nframes 30\nexpect key Coins 5\n");
  LaunchEnv full;
  full.file_size_limit = 1;  // not one more byte in any file
  const Outcome run = play({"--prefs", dir.file("p.db"), "--scenario", dir.file("play.scenario")}, full);
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_NE(run.output.find("2 passed, 0 failed"), std::string::npos) << run.output;
  EXPECT_EQ(count(run.output, "progress made from now on won't be saved"), 1) << run.output;
  EXPECT_EQ(store_int(dir.path() / "p.db", "Coins"), 900);
}

// Real mounts, in a mount namespace of the test's own (skipped where the system allows none):
// a full file system and a read-only one, each named for what it is.
struct MountCase {
  const char* name;
  // Pasted into a single-quoted `sh -c` text, so it must not contain a single quote itself.
  const char* script;  ///< "$GAME" runs the game, "$D" is the mount
  const char* says;
  const char* never;
};

class OwnMount : public testing::TestWithParam<MountCase> {};

TEST_P(OwnMount, NamesWhatIsInTheWay) {
  // A trial run of unshare: many systems and containers forbid it, and then the case is skipped
  // instead of failed.
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespaces here";
  const MountCase& c = GetParam();
  test_support::TempDir dir;
  fs::create_directory(dir.path() / "m");
  // Mapped to root in its own namespace, the shell may mount a small tmpfs that vanishes with it.
  // A first game creates a sound store there, and the && lets the script run only if that worked.
  // The closing echo prints the status of whatever ran last, so the output can be searched for
  // "exit 2".
  const std::string command = "cd " + dir.path().string() + " && GAME=" + app_test::game_binary() +
                              " D=m unshare -rm sh -c 'mount -t tmpfs -o size=256k none m && "
                              "$GAME --prefs m/p.db --headless --seconds 0.1 >/dev/null 2>&1 && " +
                              c.script + "; echo exit $?' 2>&1";
  std::string output;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) output.append(buffer, n);
    ::pclose(p);
  }
  EXPECT_NE(output.find(c.says), std::string::npos) << output;
  EXPECT_EQ(output.find(c.never), std::string::npos) << output;
}

// In the "full" row dd writes until the 256k are used up and its failure is ignored, because the
// semicolon lets the game start regardless. The read-only rows forbid "permission", since access
// rights are not what stands in the way. The log row keeps its store outside the mount, so only
// the log file can be refused.
INSTANTIATE_TEST_SUITE_P(
    Mounts, OwnMount,
    testing::Values(
        MountCase{"full", "(dd if=/dev/zero of=m/fill bs=4k 2>/dev/null; $GAME --prefs m/p.db --headless --seconds 1)",
                  "progress made from now on won't be saved", "exit 2"},
        MountCase{"read_only_store", "mount -o remount,ro m && $GAME --prefs m/p.db --headless --seconds 0.1",
                  "the file system holding 'm' is mounted read-only", "permission"},
        MountCase{"read_only_folder", "mount -o remount,ro m && $GAME --prefs m/new.db --headless --seconds 0.1",
                  "the file system holding 'm' is mounted read-only", "permission"},
        MountCase{"read_only_log", "mount -o remount,ro m && $GAME --prefs p.db --log m/game.log --seconds 0.1",
                  "can't write the log file m/game.log (Read-only file system)", "permission"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
