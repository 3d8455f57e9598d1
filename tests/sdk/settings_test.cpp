/*
 * Checks how JSON text becomes sdk::Settings: the repository's own file, a file laid over a base,
 * and input that must be refused. Text goes straight to parse_settings, or is written to a
 * temporary folder and read back by load_settings; either way the settings come back with an error
 * and a list of warnings. Where a load fails, the base must come back and the error must also have
 * reached the log. Those tests have to claim the logged line with expect_error, because the runner
 * treats an unclaimed error line as a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "sdk/error_code.h"
#include "sdk/settings.h"
#include "tests/support/fixtures.h"

namespace {

using sdk::AdFormat;
using testing::ElementsAre;

// The stream closes when the function returns, which flushes the text, so a load right after the
// call reads the whole file. Binary mode keeps the bytes exactly as given.
void write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The unsigned char parameter matters: the cctype functions are undefined for negative values
// other than EOF, which a plain char above 127 can produce. An empty string passes, so the callers
// check the length too.
bool all_of(const std::string& s, int (*is)(int)) {
  return std::all_of(s.begin(), s.end(), [is](unsigned char c) { return is(c) != 0; });
}

// Keys and ids are checked by length and character set, not by their text, so one can be swapped
// for another of the same form without a change here.
TEST(Settings, TheRepositoryDefaultsLoadWhole) {
  sdk::LoadedSettings loaded = sdk::load_settings(sdk::default_settings_path());
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
  const sdk::Settings& s = loaded.settings;

  EXPECT_EQ(s.mode, sdk::Mode::deterministic);
  EXPECT_EQ(s.mediation.sdk_key.size(), 86u);
  EXPECT_TRUE(all_of(s.mediation.sdk_key, [](int c) { return std::isalnum(c); }));
  // A set drops repeats: if two of the six roles shared an id, its size would be 5 and the check
  // after the loop would fail.
  std::set<std::string> ids;
  for (const char* role : {"banner", "banner2", "mrec", "interstitial", "rewarded", "appopen"}) {
    const std::string& id = s.mediation.unit_id(role);
    SCOPED_TRACE(role);
    EXPECT_EQ(id.size(), 16u);
    EXPECT_TRUE(all_of(id, [](int c) { return std::isdigit(c) || (c >= 'a' && c <= 'f') ? 1 : 0; }));
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 6u) << "six different units";
  for (const char* role : {"banner", "interstitial", "appopen"}) EXPECT_FALSE(s.second_network.unit_id(role).empty());
  EXPECT_EQ(s.consent.test_device_id.size(), 32u);
  EXPECT_TRUE(all_of(s.consent.test_device_id, [](int c) { return std::isdigit(c) || (c >= 'A' && c <= 'F') ? 1 : 0; }));

  bool own_adapter = false;
  // Both conditions must hold for the same adapter. One that is ready under another name, next to
  // a MobileAds one that is not ready, leaves the flag false.
  for (const auto& [name, status] : s.second_network.adapters)
    own_adapter = own_adapter || (name.find("MobileAds") != std::string::npos && status.state == sdk::AdapterState::ready);
  EXPECT_TRUE(own_adapter) << "the network's own adapter must report ready, or it never loads";

  for (const char* name : {"privacy_policy", "privacy_page", "rate_game", "more_games", "developer_page",
                           "store_app_page", "rate_us", "video_channel", "promo_01", "promo_19"})
    EXPECT_FALSE(s.link(name).empty()) << name;
  // With a start position of 0, rfind can match only at the very beginning, which makes it a
  // prefix test.
  for (const auto& [name, address] : s.links)
    EXPECT_TRUE(address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0) << name << ": " << address;
  // The ten names above are only a sample; the total of 27 also notices a link that was added or
  // dropped without being listed there.
  EXPECT_EQ(s.links.size(), 8u + 19u);

  EXPECT_TRUE(std::filesystem::exists(s.remote_config.source)) << "the source is found next to the settings file";
}

TEST(Settings, AFileIsLaidOverTheDefaults) {
  test_support::TempDir dir;
  sdk::Settings base = sdk::parse_settings(R"({
    "mediation": {"sdk_key": "K", "formats": {"banner": {"latency": 1, "network": "A"}},
                  "units": {"banner": {"format": "banner", "id": "b1"},
                            "banner2": {"format": "banner", "id": "b2", "latency": 3}}},
    "links": {"rate_us": "https://a.example/rate", "video_channel": "https://a.example/v"}})").settings;
  // The file gives only the banner's fill, so the latency of 1 and network "A" from the base have
  // to survive beside it: sections merge key by key instead of being replaced whole.
  write(dir.file("mine.json"), R"({
    "mediation": {"formats": {"banner": {"fill": false}}},
    "links": {"rate_us": "https://b.example/rate", "extra": "https://b.example/x"},
    "remote_config": {"source": "docs/remote.json"}})");
  sdk::LoadedSettings loaded = sdk::load_settings(dir.file("mine.json"), base);
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  const sdk::Settings& s = loaded.settings;
  EXPECT_EQ(s.mediation.sdk_key, "K");
  // The values for "b2" come from three places: fill is false from the file's banner format,
  // latency is the unit's own 3 and not the format's 1, and network "A" comes from the base's
  // format.
  const sdk::AdBehaviour& b2 = s.mediation.behaviour_for("b2", AdFormat::banner);
  EXPECT_FALSE(b2.fill) << "a unit follows its format's new value";
  EXPECT_EQ(b2.latency, 3) << "and keeps its own";
  EXPECT_EQ(b2.network, "A");
  // An id with no entry under units gets the behaviour of the format passed in.
  EXPECT_FALSE(s.mediation.behaviour_for("unlisted", AdFormat::banner).fill);
  EXPECT_EQ(s.link("rate_us"), "https://b.example/rate");
  EXPECT_EQ(s.link("video_channel"), "https://a.example/v");
  // Links keep an order, and a name the base did not have comes after the ones it had.
  EXPECT_EQ(s.links.back().first, "extra");
  // A relative source is resolved against the folder of the settings file, not against the working
  // directory of the test.
  EXPECT_EQ(s.remote_config.source, (dir.path() / "docs/remote.json").string());
}

TEST(Settings, OtherSectionsAreKeptForTheirOwnersAndUnknownKeysOfOursWarn) {
  sdk::LoadedSettings loaded = sdk::parse_settings(R"({
    "physics": {"step": 0.02},
    "consent": {"latency": 1, "lantecy": 2}})");
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.settings.section("physics")["step"], 0.02);
  EXPECT_TRUE(loaded.settings.section("absent").is_null());
  // ElementsAre demands exactly this one warning, so the foreign "physics" section must not add
  // another. A misspelt key stays a warning: ok() is still true and the rest of the text is used.
  EXPECT_THAT(loaded.warnings, ElementsAre("unknown key consent.lantecy"));
}

// One refused file. The name becomes the suffix of the test's name, so it must be unique and made
// of letters, digits and underscores; error needs to be only a part of the logged line.
struct BadCase {
  const char* name;
  const char* text;
  const char* error;
};

class SettingsBad : public testing::TestWithParam<BadCase> {};

// Deep enough to overflow the stack of any recursive reader.
const std::string kNestedDeep = std::string(200000, '[') + std::string(200000, ']');
// Each round opens an object as the value of the previous key, so two rounds would give
// {"a":{"a":1}}. Like the string above, it has static storage because BadCase keeps only the
// c_str() pointer, which must stay valid until the tests have run.
const std::string kObjectsDeep = [] {
  std::string s;
  for (int i = 0; i < 100000; ++i) s += R"({"a":)";
  return s + "1" + std::string(100000, '}');
}();

// Both expect_error calls must be met although only one error line is allowed, so that single line
// has to carry the file's name as well as the reason.
TEST_P(SettingsBad, KeepsTheDefaultsWithOneClearErrorLine) {
  test_support::TempDir dir;
  write(dir.file("bad.json"), GetParam().text);
  sdk::Settings base;
  base.mediation.sdk_key = "the default key";
  sdk::LoadedSettings loaded = sdk::load_settings(dir.file("bad.json"), base);
  EXPECT_FALSE(loaded.ok());
  EXPECT_THAT(loaded.error, testing::HasSubstr(GetParam().error));
  // The "malformed" and "wrong_type" texts set sdk_key to "new" before their mistake. Getting the
  // old key back shows that nothing from a refused file is applied, not even the part that was
  // read correctly.
  EXPECT_EQ(loaded.settings.mediation.sdk_key, "the default key");
  test_support::expect_error(GetParam().error);
  test_support::expect_error("bad.json");
  EXPECT_EQ(test_support::test_log().errors().size(), 1u);
}

// The worker_threads cases separate three refusals: 0 and 5000 are integers outside 1 to 64,
// 99999999999 does not fit a 32-bit int at all, and 2.5 is not whole. Each has its own message, so
// a change in the order of the checks can show up here.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsBad,
    testing::Values(
        BadCase{"malformed", R"({"mediation": {"sdk_key": "new" )", "is not valid JSON"},
        BadCase{"wrong_type", R"({"mediation": {"sdk_key": "new", "formats": {"banner": {"fill": "yes"}}}})",
                "mediation.formats.banner.fill must be true or false"},
        BadCase{"unknown_code", R"({"mediation": {"formats": {"rewarded": {"error": "no_such_code"}}}})",
                "names no error code"},
        BadCase{"no_such_format", R"({"second_network": {"formats": {"mrec": {}}}})", "names no format"},
        BadCase{"negative_latency", R"({"consent": {"latency": -1}})", "consent.latency must be a number of seconds"},
        BadCase{"not_an_object", R"([1, 2])", "must be an object"},
        BadCase{"arrays_nested_200000_deep", kNestedDeep.c_str(), "nests deeper than 64 levels"},
        BadCase{"objects_nested_100000_deep", kObjectsDeep.c_str(), "nests deeper than 64 levels"},
        BadCase{"no_worker_threads", R"({"services": {"worker_threads": 0}})", "services.worker_threads must be 1 to 64"},
        BadCase{"thousands_of_worker_threads", R"({"services": {"worker_threads": 5000}})",
                "services.worker_threads must be 1 to 64"},
        BadCase{"worker_threads_beyond_an_int", R"({"services": {"worker_threads": 99999999999}})",
                "services.worker_threads is out of range"},
        BadCase{"worker_threads_not_whole", R"({"services": {"worker_threads": 2.5}})",
                "services.worker_threads must be an integer"},
        BadCase{"latency_beyond_a_double", R"({"consent": {"latency": 1e400}})", "number overflow parsing '1e400'"},
        BadCase{"timeout_as_text", R"({"remote_config": {"timeout": "2"}})", "remote_config.timeout must be a number"},
        BadCase{"sdk_key_as_number", R"({"mediation": {"sdk_key": 12}})", "mediation.sdk_key must be a string"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Settings, AFileThatCannotBeReadWholeKeepsTheDefaults) {
  test_support::TempDir dir;
  // A folder does exist at this path, so a test for mere existence would not be enough to refuse
  // it.
  std::filesystem::create_directory(dir.file("folder.json"));
  // Valid JSON, only too large: a string value past the 8 MB limit.
  write(dir.file("huge.json"), R"({"links": {"big": ")" + std::string(std::size_t(8) << 20, 'x') + R"("}})");
  // Each reason must appear both in the returned error and in the log. The loop shares one log
  // capture, so the texts have to differ for a round not to be satisfied by the line of an earlier
  // one.
  const std::pair<const char*, const char*> cases[] = {{"folder.json", "is a folder, not a file"},
                                                       {"huge.json", "is larger than 8 MB"},
                                                       {"none.json", "does not exist"}};
  for (const auto& [file, why] : cases) {
    SCOPED_TRACE(file);
    sdk::Settings base;
    base.mediation.sdk_key = "the default key";
    sdk::LoadedSettings loaded = sdk::load_settings(dir.file(file), base);
    EXPECT_FALSE(loaded.ok());
    EXPECT_THAT(loaded.error, testing::HasSubstr(why));
    EXPECT_EQ(loaded.settings.mediation.sdk_key, "the default key");
    test_support::expect_error(why);
  }
}

// No base is passed here, so this covers the default argument, and the log line must hold the full
// path that was asked for.
TEST(Settings, AMissingFileKeepsTheDefaults) {
  sdk::LoadedSettings loaded = sdk::load_settings("/nonexistent/settings.json");
  EXPECT_FALSE(loaded.ok());
  test_support::expect_error("can't read /nonexistent/settings.json");
}

// An error may be written as a name, which is looked up in the enum of the section's own network,
// or as a number, which is kept as it is: 9001 comes back as 9001.
TEST(Settings, ErrorCodesByNameOrNumber) {
  sdk::LoadedSettings loaded = sdk::parse_settings(R"({
    "mediation": {"formats": {"banner": {"error": "network_timeout"}, "mrec": {"error": 9001}}},
    "second_network": {"formats": {"banner": {"error": "no_fill"}}}})");
  ASSERT_TRUE(loaded.ok()) << loaded.error;
  EXPECT_EQ(loaded.settings.mediation.format_behaviour(AdFormat::banner).error, int(sdk::ErrorCode::network_timeout));
  EXPECT_EQ(loaded.settings.mediation.format_behaviour(AdFormat::mrec).error, 9001);
  EXPECT_EQ(loaded.settings.second_network.format_behaviour(AdFormat::banner).error, int(sdk::NetworkErrorCode::no_fill))
      << "each network names codes in its own numbering";
}

}  // namespace
