// A seeded, bounded fuzz run of the readers that take text from outside: scenario files, the
// settings file and the remote-configuration document. Each input is a known-good text with a few
// mutations (bytes flipped, cut or repeated, words swapped for awkward numbers, deep nesting); a
// reader must never crash, hang or hand on a value it should have refused. The seed is fixed, so
// a failure repeats; its input is printed.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scenario.h"
#include "engine/text_file.h"
#include "engine/ui_steps.h"
#include "engine/world.h"
#include "sdk/settings.h"
#include "tests/sdk/rig.h"
#include "tests/support/fixtures.h"

namespace {

constexpr std::uint32_t kSeed = 20261227;
constexpr int kInputsPerReader = 300;

// Words that have broken readers before: numbers beyond every range, non-finite ones, quotes and
// brackets that open without closing.
const std::vector<std::string> kAwkward = {
    "nan", "inf", "-inf", "1e400", "-1e400", "1e39", "1e8", "99999999999", "-99999999999", "2147483648",
    "-2147483649", "0", "-0", "-1", "0.0000001", "\"", "[", "{", "]", "}", "null", "true", "[]", "{}",
    "\"\\u0000\"", "#", "\\", "\"\xff\xfe\"", ""};

class Mutator {
 public:
  explicit Mutator(std::uint32_t seed) : rng_(seed) {}

  std::string mutate(std::string text) {
    const int edits = 1 + pick(4);
    for (int i = 0; i < edits; ++i) edit(text);
    return text;
  }
  /// Only words after the first of a line: a scenario's steps stay known, their arguments go bad.
  std::string mutate_arguments(std::string text) {
    const int edits = 1 + pick(3);
    for (int i = 0; i < edits; ++i) swap_word(text, " ");
    return text;
  }
  int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng_)); }

 private:
  void edit(std::string& t) {
    const std::size_t at = t.empty() ? 0 : std::size_t(pick(int(t.size())));
    switch (pick(8)) {
      case 0:  // flip a byte
        if (!t.empty()) t[at] = char(t[at] ^ (1 << pick(8)));
        break;
      case 1:  // cut a stretch
        t.erase(at, std::size_t(pick(16)));
        break;
      case 2: {  // repeat a stretch
        std::string piece = t.substr(at, std::size_t(1 + pick(32)));
        t.insert(at, piece);
        break;
      }
      case 3:  // cut off the end
        t.resize(at);
        break;
      case 4:  // a random byte
        t.insert(at, 1, char(pick(256)));
        break;
      case 5:  // nesting deep enough to break a recursive reader, now and then: open only, or a
               // whole nested value in place of a word
        if (pick(6) == 0) {
          const std::size_t depth = std::size_t(5000 + pick(100000));
          if (pick(2)) t.insert(at, std::string(depth, pick(2) ? '[' : '{'));
          else swap_word(t, " \t\n:,[{", std::string(depth, '[') + std::string(depth, ']'));
        } else {
          t.insert(at, std::string(std::size_t(1 + pick(8)), '['));
        }
        break;
      default:  // swap a word for an awkward one
        swap_word(t);
        break;
    }
  }
  void swap_word(std::string& t, std::string_view after = " \t\n:,[{", std::string with = {}) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < t.size(); ++i)
      if ((i == 0 || after.find(t[i - 1]) != std::string_view::npos) &&
          std::string_view(" \t\n").find(t[i]) == std::string_view::npos)
        starts.push_back(i);
    if (starts.empty()) return;
    const std::size_t b = starts[std::size_t(pick(int(starts.size())))];
    std::size_t e = t.find_first_of(" \t\n,]}", b);
    if (e == std::string::npos) e = t.size();
    if (with.empty()) with = kAwkward[std::size_t(pick(int(kAwkward.size())))];
    t.replace(b, e - b, with);
  }

  std::mt19937 rng_;
};

std::string shown(const std::string& input) {
  return input.size() > 600 ? input.substr(0, 600) + "... (" + std::to_string(input.size()) + " bytes)" : input;
}

// ---- scenarios ----

// Every core step with good arguments; mutations turn them into the bad ones. The world's frame
// is a minute long, so even the longest wait a scenario may ask for is a few thousand frames.
const char* const kScenario = R"(# a scenario of the engine's own steps
key Coins 300
key-text SelectedKey blue
expect key Coins 300
scene Other
expect scene Other
wait 120
frames 3
axis Vertical 1
online off
online on
expect active Missing false
expect log scene
expect no-log nothing like this
scene 0
frames 2
press Nothing.Operation
)";

TEST(InputFuzz, ScenarioFilesNeverCrashOrRunPastTheirBounds) {
  engine::scenario::register_core_steps();
  engine::scenario::register_ui_steps();
  test_support::allow_errors();  // mutated steps log what they could not do
  test_support::TempDir dir;
  Mutator m(kSeed);
  int ran = 0;
  for (int i = 0; i < kInputsPerReader; ++i) {
    const std::string input = i % 2 ? m.mutate(kScenario) : m.mutate_arguments(kScenario);
    SCOPED_TRACE("input " + std::to_string(i) + ":\n" + shown(input));
    const std::string path = dir.file("fuzz.scenario");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;

    engine::WorldOptions options;
    options.frame_step = 60;
    engine::World world(options);
    world.add_scene("Test", [](engine::World&) {});
    world.add_scene("Other", [](engine::World& w) { w.create_object("Marker"); });
    world.load_scene_now(0);
    engine::scenario::Runner runner(world);
    runner.frame_limit = 50;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    runner.load_file(path);
    const int failed = runner.run();
    ran += runner.passed() > 0;
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find(std::to_string(runner.passed()) + " passed, " + std::to_string(failed) + " failed"),
              std::string::npos);
    // 14 steps that wait or change scenes, each bounded by a day of game time or the frame limit.
    EXPECT_LE(world.time().frame, 14 * (engine::World::max_run_seconds / 60 + 51));
  }
  // Most inputs must get past the parser, or the steps themselves go untested.
  EXPECT_GT(ran, kInputsPerReader / 2);
  std::printf("fuzz: %d of %d scenarios ran\n", ran, kInputsPerReader);
}

// ---- settings ----

TEST(InputFuzz, SettingsAreReadWholeOrRefusedWithTheDefaultsKept) {
  test_support::TempDir dir;
  std::string why;
  const auto defaults_text = engine::read_text_file(sdk::default_settings_path(), why);
  ASSERT_TRUE(defaults_text) << why;
  const sdk::Settings base = sdk::parse_settings(*defaults_text).settings;
  Mutator m(kSeed + 1);
  int refused = 0;
  for (int i = 0; i < kInputsPerReader; ++i) {
    const std::string input = m.mutate(*defaults_text);
    SCOPED_TRACE("input " + std::to_string(i) + ":\n" + shown(input));
    const sdk::LoadedSettings loaded = sdk::parse_settings(input, base, dir.path());
    if (!loaded.ok()) {
      ++refused;
      EXPECT_EQ(loaded.settings.mediation.sdk_key, base.mediation.sdk_key) << "a refused file changes nothing";
      continue;
    }
    const sdk::Settings& s = loaded.settings;
    EXPECT_GE(s.worker_threads, 1);
    EXPECT_LE(s.worker_threads, sdk::max_worker_threads);
    for (double seconds : {s.consent.latency, s.consent.form_seconds, s.remote_config.latency, s.remote_config.timeout,
                           s.remote_config.core_latency, s.mediation.init_latency, s.second_network.init_latency}) {
      EXPECT_TRUE(std::isfinite(seconds) && seconds >= 0) << seconds;
    }
    for (const auto& [format, b] : s.mediation.formats) {
      EXPECT_TRUE(std::isfinite(b.latency) && b.latency >= 0);
      EXPECT_TRUE(std::isfinite(b.show_seconds) && b.show_seconds >= 0);
    }
  }
  // The run is worth something only if it reached both sides.
  EXPECT_GT(refused, kInputsPerReader / 10);
  EXPECT_LT(refused, kInputsPerReader);
}

// ---- remote documents ----

const char* const kRemote = R"({"adInitialization": true, "bannerad": true, "bannerad2": false, "mediumbanner": true,
 "adaptiveBanner": false, "interstitialad": true, "admobinterstitial": true, "interstialThird": false,
 "appopenad": true, "admobappopenadd": true, "isappopenClose": true, "doubleAppopen": false,
 "ingameadTime": 45.5, "someKey": "value"})";

TEST(InputFuzz, RemoteDocumentsGiveFiniteValuesOrTheDefaults) {
  test_support::allow_errors();  // a refused document logs its one line
  Mutator m(kSeed + 2);
  int remote = 0;
  for (int i = 0; i < kInputsPerReader; ++i) {
    const std::string input = m.mutate(kRemote);
    SCOPED_TRACE("input " + std::to_string(i) + ":\n" + shown(input));
    sdk_test::Rig rig;
    const std::string path = rig.dir.file("remote.json");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << input;
    rig.settings.remote_config.source = path;
    sdk::Services& services = rig.start();
    std::vector<sdk::ConfigOrigin> origins;
    services.remote_config().on_fetch_completed.subscribe(
        [&origins](const sdk::FetchResponse& r) { origins.push_back(r.origin); });
    services.remote_config().fetch();
    rig.run(0.1);
    ASSERT_EQ(origins.size(), 1u);
    const sdk::RuntimeConfig& c = services.remote_config().app_config();
    // Read as the game reads every key.
    for (const char* key : {"adInitialization", "bannerad", "bannerad2", "mediumbanner", "adaptiveBanner", "appopenad",
                            "admobappopenadd", "doubleAppopen", "interstitialad", "admobinterstitial", "isappopenClose",
                            "interstialThird"})
      c.get_bool(key, true);
    EXPECT_TRUE(std::isfinite(c.get_float("ingameadTime", 50.0f)));
    c.get_string("someKey", "defaultValue");

    const bool kept = std::filesystem::exists(services.remote_config().cache_path());
    EXPECT_EQ(kept, origins[0] == sdk::ConfigOrigin::remote) << "only a document that was used is kept";
    std::filesystem::path temp = services.remote_config().cache_path();
    temp += ".tmp";
    EXPECT_FALSE(std::filesystem::exists(temp));
    remote += origins[0] == sdk::ConfigOrigin::remote;
  }
  EXPECT_GT(remote, kInputsPerReader / 10);
  EXPECT_LT(remote, kInputsPerReader);
}

}  // namespace
