/*
 * Fetches remote configuration from temporary files and a small loopback server, then checks which
 * origin was reported, which values the getters give and what was logged. Fetch does one run: it
 * writes the settings into a Rig, starts the services, subscribes, and moves the clock past the
 * latency. The data folder belongs to the Rig, so a second Fetch on the same Rig sees the cache
 * left by the first, which is how the tests imitate later launches. The timeout and address tests
 * also call the HTTP functions directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/http_get.h"
#include "tests/sdk/rig.h"
#include "tests/sdk/tiny_server.h"

namespace {

using sdk::ConfigOrigin;
using sdk_test::Rig;
using testing::ElementsAre;

// Replaces any earlier document at the path. The stream closes on return, so the text is on disk
// before a fetch reads it.
void write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

/// A remote-config run: the source and origin set, one fetch, its completions written down.
struct Fetch {
  explicit Fetch(Rig& rig) : rig(rig) {}
  // The settings are filled in before the services start, and the subscription is made before the
  // fetch so that its completion can't be missed. The callback holds this object, so a Fetch must
  // stay alive while its services can still report.
  ConfigOrigin run(const std::string& source, sdk::OriginMode origin) {
    rig.settings.remote_config.source = source;
    rig.settings.remote_config.origin = origin;
    rig.settings.remote_config.latency = 0.25;
    sdk::Services& services = rig.start();
    services.remote_config().on_fetch_completed.subscribe(
        [this](const sdk::FetchResponse& r) { origins.push_back(r.origin); });
    services.remote_config().fetch();
    // The latency is 0.25 s: after 0.2 s nothing may have arrived, and at 0.3 s exactly one
    // completion must have.
    rig.run(0.2);
    EXPECT_TRUE(origins.empty()) << "the fetch takes its latency";
    rig.run(0.1);
    EXPECT_EQ(origins.size(), 1u);
    // The check above does not stop the run, and back() on an empty vector is undefined, so a
    // fetch that never completed is returned as the defaults.
    return origins.empty() ? ConfigOrigin::default_values : origins.back();
  }
  // Reads through the Rig on every call, so check the values of one run before starting another on
  // the same Rig.
  const sdk::RuntimeConfig& config() { return rig.services->remote_config().app_config(); }

  Rig& rig;
  std::vector<ConfigOrigin> origins;
};

TEST(RemoteConfig, ThreeOriginsRemoteThenCachedThenDefaults) {
  test_support::TempDir docs;
  write(docs.file("remote.json"), R"({"adInitialization": false, "ingameadTime": 35.5, "someKey": "hello"})");
  Rig rig;  // one data folder for the three runs, as for three launches

  Fetch remote(rig);
  EXPECT_EQ(remote.run(docs.file("remote.json"), sdk::OriginMode::remote), ConfigOrigin::remote);
  EXPECT_FALSE(remote.config().get_bool("adInitialization", true));
  EXPECT_EQ(remote.config().get_float("ingameadTime", 50.0f), 35.5f);
  EXPECT_EQ(remote.config().get_string("someKey", "defaultValue"), "hello");
  EXPECT_TRUE(remote.config().get_bool("bannerad", true)) << "a key the document lacks gives the default";

  // The source changed since; a cached run still sees the document of the last good fetch.
  write(docs.file("remote.json"), R"({"adInitialization": true})");
  Fetch cached(rig);
  EXPECT_EQ(cached.run(docs.file("remote.json"), sdk::OriginMode::cached), ConfigOrigin::cached);
  // The source now says true, so false can only come from the cached document, as does 35.5 for a
  // key that the source no longer has.
  EXPECT_FALSE(cached.config().get_bool("adInitialization", true));
  EXPECT_EQ(cached.config().get_float("ingameadTime", 50.0f), 35.5f);
  EXPECT_EQ(cached.config().origin(), ConfigOrigin::cached);

  Fetch defaults(rig);
  EXPECT_EQ(defaults.run(docs.file("remote.json"), sdk::OriginMode::defaults), ConfigOrigin::default_values);
  // The cache would have given false and 35.5 here, so these values show that this mode ignores it
  // even though it is there.
  EXPECT_TRUE(defaults.config().get_bool("adInitialization", true));
  EXPECT_EQ(defaults.config().get_float("ingameadTime", 50.0f), 50.0f);
}

struct BadSource {
  const char* name;
  const char* text;  // nullptr: no file at all
  // Only a part of the expected log line, looked for inside it.
  const char* error;
};

class RemoteConfigBad : public testing::TestWithParam<BadSource> {};

// The brackets balance, so depth alone makes this document bad. The table below keeps only the
// c_str() pointers of this string and the next, so both must live as long as the tests do.
const std::string kNestedDeep = R"({"adInitialization": )" + std::string(200000, '[') + std::string(200000, ']') + "}";
// Valid JSON, only larger than an http fetch may be.
const std::string kHuge = R"({"someKey": ")" + std::string(std::size_t(8) << 20, 'x') + R"("})";

TEST_P(RemoteConfigBad, LeavesTheDefaultsWithOneErrorLine) {
  Rig rig;
  std::string path = rig.dir.file("remote.json");
  // The marker is compared as a std::string because == on two char pointers would compare
  // addresses. Making a folder inside the path turns the path itself into a folder. With no text,
  // nothing is created at all.
  if (GetParam().text && GetParam().text == std::string("<folder>")) std::filesystem::create_directories(path + "/inside");
  else if (GetParam().text) write(path, GetParam().text);
  Fetch f(rig);
  EXPECT_EQ(f.run(path, sdk::OriginMode::remote), ConfigOrigin::default_values);
  test_support::expect_error(GetParam().error);
  // One bad document must log a single error, not one for each stage that gives up on it.
  EXPECT_EQ(test_support::test_log().errors().size(), 1u);
  EXPECT_TRUE(f.config().get_bool("adInitialization", true));
  EXPECT_EQ(f.config().get_float("ingameadTime", 50.0f), 50.0f);
  EXPECT_FALSE(std::filesystem::exists(rig.services->remote_config().cache_path())) << "a bad document is not kept";

  // The next launch, asked for the cached values, finds nothing kept and starts on the defaults.
  Fetch next(rig);
  EXPECT_EQ(next.run(path, sdk::OriginMode::cached), ConfigOrigin::default_values);
  test_support::expect_error("cached document");
}

INSTANTIATE_TEST_SUITE_P(Documents, RemoteConfigBad,
                         testing::Values(BadSource{"malformed", R"({"adInitialization": fals)", "is not valid JSON"},
                                         BadSource{"not_an_object", R"([true, 50])", "is not a JSON object"},
                                         BadSource{"missing", nullptr, "can't read the file"},
                                         BadSource{"nested_200000_deep", kNestedDeep.c_str(), "nests deeper than 64 levels"},
                                         BadSource{"larger_than_8_mb", kHuge.c_str(), "is larger than 8 MB"},
                                         BadSource{"a_folder", "<folder>", "is a folder, not a file"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A missing cache is reported as an error, yet the fetch still completes, so a caller waiting for
// it is not left hanging.
TEST(RemoteConfig, CachedWithNothingCachedIsTheDefaults) {
  Rig rig;
  Fetch f(rig);
  EXPECT_EQ(f.run("", sdk::OriginMode::cached), ConfigOrigin::default_values);
  test_support::expect_error("cached document");
}

TEST(RemoteConfig, TypedGettersFallBackOnMissingOrMistypedKeys) {
  Rig rig;
  write(rig.dir.file("remote.json"),
        R"({"flag": true, "text_flag": "false", "number": 2.5, "text_number": "4.25", "word": "w", "list": [1],
            "nothing": null})");
  Fetch f(rig);
  ASSERT_EQ(f.run(rig.dir.file("remote.json"), sdk::OriginMode::remote), ConfigOrigin::remote);
  const sdk::RuntimeConfig& c = f.config();
  EXPECT_TRUE(c.get_bool("flag", false));
  // The getter reads the text "false" as a switch. The default is true, so false must have come
  // from the document.
  EXPECT_FALSE(c.get_bool("text_flag", true));
  EXPECT_TRUE(c.get_bool("number", true)) << "a number is not a bool";
  EXPECT_EQ(c.get_float("number", 0), 2.5f);
  EXPECT_EQ(c.get_float("text_number", 0), 4.25f);
  EXPECT_EQ(c.get_float("word", 9), 9.0f);
  EXPECT_EQ(c.get_string("word", "d"), "w");
  // Numbers and texts convert both ways: "4.25" reads as a float and 2.5 reads as a text. A list
  // or a null does not become a text and gives the default.
  EXPECT_EQ(c.get_string("number", "d"), "2.5");
  EXPECT_EQ(c.get_string("list", "d"), "d");
  EXPECT_EQ(c.get_string("nothing", "d"), "d");
  EXPECT_EQ(c.get_string("absent", "d"), "d");
}

struct MistypedCase {
  const char* name;
  // Pasted into the document as it stands, so a text value has to bring its own quotes.
  const char* value;  ///< the JSON value under "key"
  char getter;        ///< 'b' bool, 'f' float, 's' string
  const char* says;   ///< the one log line
};

class RemoteConfigMistyped : public testing::TestWithParam<MistypedCase> {};

// Written out this is 300 letters, two quotes and two brackets, the 304 characters that the
// shortened log line reports.
const std::string kLongList = "[\"" + std::string(300, 'a') + "\"]";

TEST_P(RemoteConfigMistyped, FallsBackToTheDefaultWithOneLine) {
  const MistypedCase& m = GetParam();
  Rig rig;
  write(rig.dir.file("remote.json"), std::string(R"({"key": )") + m.value + "}");
  Fetch f(rig);
  ASSERT_EQ(f.run(rig.dir.file("remote.json"), sdk::OriginMode::remote), ConfigOrigin::remote);
  // Starts after the fetch, so the fetch's own lines are left out and the single line counted
  // below comes from the getter.
  engine::LogCapture log;
  switch (m.getter) {
    case 'b': EXPECT_TRUE(f.config().get_bool("key", true)); break;
    case 'f': EXPECT_EQ(f.config().get_float("key", 50.0f), 50.0f); break;
    default: EXPECT_EQ(f.config().get_string("key", "fallback"), "fallback"); break;
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, engine::LogLevel::warning);
  EXPECT_NE(log.lines()[0].text.find(m.says), std::string::npos) << log.lines()[0].text;
}

// 1e39 is a valid JSON number but above the largest float, about 3.4e38, and "nan" is a text that
// names a number without being finite. Both must give the default instead of passing on infinity
// or NaN.
INSTANTIATE_TEST_SUITE_P(
    Values, RemoteConfigMistyped,
    testing::Values(
        MistypedCase{"number_for_a_switch", "1", 'b', R"(remote config: "key" holds 1, not true or false; using the default true)"},
        MistypedCase{"word_for_a_switch", R"("yes")", 'b', R"("key" holds "yes", not true or false)"},
        MistypedCase{"list_for_a_switch", "[true]", 'b', R"("key" holds [true], not true or false)"},
        MistypedCase{"word_for_a_number", R"("soon")", 'f', R"("key" holds "soon", not a finite number; using the default 50)"},
        MistypedCase{"switch_for_a_number", "true", 'f', R"("key" holds true, not a finite number)"},
        MistypedCase{"beyond_a_float", "1e39", 'f', R"("key" holds 1e+39, not a finite number)"},
        MistypedCase{"nan_as_text", R"("nan")", 'f', R"("key" holds "nan", not a finite number)"},
        MistypedCase{"object_for_a_text", R"({"a": 1})", 's', R"("key" holds {"a":1}, not a text; using the default "fallback")"},
        MistypedCase{"null_for_a_text", "null", 's', R"("key" holds null, not a text)"},
        MistypedCase{"long_value_cut_short", kLongList.c_str(), 'b', "aaaa... (304 characters), not true or false"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RemoteConfig, ACacheThatCannotBeWrittenLeavesNoTemporaryFile) {
  Rig rig;
  write(rig.dir.file("remote.json"), R"({"bannerad": false})");
  // A folder with something in it where the cache goes: the rename over it fails.
  std::filesystem::create_directories(rig.dir.path() / "remote_config_cache.json" / "inside");
  Fetch f(rig);
  // Failing to keep the document is logged but does not fail the fetch: the origin is still
  // remote.
  EXPECT_EQ(f.run(rig.dir.file("remote.json"), sdk::OriginMode::remote), ConfigOrigin::remote);
  test_support::expect_error("can't keep the fetched document");
  EXPECT_FALSE(f.config().get_bool("bannerad", true)) << "the fetched values are used all the same";
  // The document goes to a temporary file first and is renamed into place. When the rename fails,
  // that file has to be removed again.
  for (const auto& entry : std::filesystem::directory_iterator(rig.dir.path()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST(RemoteConfig, TheCoreStartsOrFailsWithItsMessage) {
  Rig rig;
  rig.settings.remote_config.core_error = "no project id";
  sdk::Services& services = rig.start();
  std::vector<std::string> results;
  // The callback gets an empty optional on success and the message on failure. It comes later,
  // when the clock moves, never from inside this call.
  services.remote_config().initialize_core([&](std::optional<std::string> e) { results.push_back(e ? *e : "ok"); });
  EXPECT_TRUE(results.empty());
  rig.run(0.1);
  EXPECT_THAT(results, ElementsAre("no project id"));
}

// ---- over loopback http ----

// A server that sends a byte now and then never times out a single read; the fetch as a whole must.
TEST(RemoteConfig, ATricklingServerIsGivenUpAtTheDeadline) {
  // The trailing spaces are valid JSON whitespace and only make the answer longer. With 19 bytes
  // of header and 422 of body at 20 ms each, sending takes about 8.8 s, so time is the only reason
  // to fail.
  const std::string body = "{\"ingameadTime\": 12.5}" + std::string(400, ' ');
  sdk_test::TinyServer server("HTTP/1.0 200 OK\r\n\r\n" + body, std::chrono::milliseconds(20));
  auto url = sdk::parse_loopback_url("http://127.0.0.1:" + std::to_string(server.port()) + "/remote.json");
  ASSERT_TRUE(url);
  const auto start = std::chrono::steady_clock::now();
  const sdk::HttpResult r = sdk::http_get(*url, 0.5);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("timed out after 500 ms"), std::string::npos) << r.error;
  // Far above the 0.5 s deadline, so a slow machine still passes, and far below the full sending
  // time, so a fetch that waits for the end does not.
  EXPECT_LT(took, 4.0) << "the whole answer takes 9 s; only the deadline ends it sooner";
}

TEST(RemoteConfig, FetchesALoopbackAddress) {
  sdk_test::TinyServer server("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n{\"ingameadTime\": 12.5}");
  Rig rig;
  Fetch f(rig);
  std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/config/remote.json";
  EXPECT_EQ(f.run(url, sdk::OriginMode::remote), ConfigOrigin::remote);
  EXPECT_EQ(f.config().get_float("ingameadTime", 50), 12.5f);
  // The path goes into the request line as given, without the host and port.
  EXPECT_THAT(server.last_request(), testing::StartsWith("GET /config/remote.json HTTP/1.0\r\n"));
  // A good document fetched over HTTP is cached just as one from a file is.
  EXPECT_TRUE(std::filesystem::exists(rig.services->remote_config().cache_path()));
}

TEST(RemoteConfig, AnHttpErrorStatusIsAFailedFetch) {
  sdk_test::TinyServer server("HTTP/1.0 404 Not Found\r\n\r\nnope");
  Rig rig;
  Fetch f(rig);
  // The host name localhost is accepted as well as 127.0.0.1. The body is never used as a
  // document, because the status already fails the fetch.
  EXPECT_EQ(f.run("http://localhost:" + std::to_string(server.port()) + "/x", sdk::OriginMode::remote),
            ConfigOrigin::default_values);
  test_support::expect_error("HTTP status 404");
}

TEST(RemoteConfig, RefusesAnythingButLoopbackHttp) {
  for (const char* url : {"http://example.com/remote.json", "https://127.0.0.1/remote.json", "ftp://localhost/x",
                          "http://127.0.0.2:80/x", "http://localhost:99999/x"}) {
    SCOPED_TRACE(url);
    std::string why;
    EXPECT_FALSE(sdk::parse_loopback_url(url, &why));
    EXPECT_FALSE(why.empty());
  }
  auto ok = sdk::parse_loopback_url("http://localhost:8123");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->port, 8123);
  // An address without a path asks for the root.
  EXPECT_EQ(ok->path, "/");

  Rig rig;
  Fetch f(rig);
  // The same refusal through the service: the fetch still completes, on the defaults, and the
  // reason is logged.
  EXPECT_EQ(f.run("http://example.com/remote.json", sdk::OriginMode::remote), ConfigOrigin::default_values);
  test_support::expect_error("only the loopback host");
}

}  // namespace
