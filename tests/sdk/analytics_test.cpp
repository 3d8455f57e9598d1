/*
 * Logs events and ad revenue into a temporary folder, then checks both the records kept in memory
 * and the JSON lines written to disk. The files are read back as plain lines and either parsed or
 * compared as exact text, which also fixes the key order. A last test makes the file impossible to
 * open and checks that logging carries on in memory.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/analytics.h"
#include "tests/support/fixtures.h"

namespace {

using testing::ElementsAre;

// Returns an empty list if the file can't be opened, so callers check the number of lines before
// they index into it.
std::vector<std::string> read_lines(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Analytics, EachEventIsOneJsonLineWithItsParametersInOrder) {
  test_support::TempDir dir;
  const double revenue = 0.1 + 0.2;  // not exactly 0.3: the line must keep every digit
  {
    // The block destroys this object before the second one uses the same path, as a restart of the
    // program would.
    sdk::Analytics analytics(dir.file("analytics.jsonl"));
    // The name value appears twice on purpose. Parameters are written as an array of name and
    // value pairs, because a JSON object would not reliably keep duplicates or their order.
    analytics.log_event("ad_impression", {{"ad_platform", "Stand-in"},
                                          {"value", revenue},
                                          {"ad_source", std::string("Net \"quoted\"")},
                                          {"value", -0.0},
                                          {"count", 3}});
    analytics.log_event("empty");
    ASSERT_EQ(analytics.events().size(), 2u);
    const sdk::AnalyticsEvent& e = analytics.events()[0];
    ASSERT_EQ(e.parameters.size(), 5u);
    EXPECT_EQ(e.parameters[1].name, "value");
    EXPECT_EQ(std::get<double>(e.parameters[1].value), revenue);
    EXPECT_EQ(std::get<std::string>(e.parameters[2].value), "Net \"quoted\"");
  }
  {
    // A new run appends to the same file.
    sdk::Analytics analytics(dir.file("analytics.jsonl"));
    analytics.log_event("third", {{"zero", 0.0}});
  }

  std::vector<std::string> lines = read_lines(dir.file("analytics.jsonl"));
  ASSERT_EQ(lines.size(), 3u);
  auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["event"], "ad_impression");
  std::vector<std::string> names;
  for (const auto& p : first["parameters"]) names.push_back(p["name"]);
  EXPECT_THAT(names, ElementsAre("ad_platform", "value", "ad_source", "value", "count"));
  EXPECT_EQ(first["parameters"][0]["value"], "Stand-in");
  // Compared for exact equality: the text needs enough digits to give back the same double, and
  // rounding to 0.3 would fail.
  EXPECT_EQ(first["parameters"][1]["value"].get<double>(), revenue);
  EXPECT_TRUE(first["parameters"][1]["value"].is_number_float());
  EXPECT_EQ(first["parameters"][4]["value"].get<double>(), 3.0);
  EXPECT_EQ(lines[1], R"({"event":"empty","parameters":[]})");
  EXPECT_EQ(lines[2], R"({"event":"third","parameters":[{"name":"zero","value":0.0}]})");
}

TEST(Attribution, EachRevenueRecordIsOneJsonLine) {
  test_support::TempDir dir;
  sdk::Attribution attribution(dir.file("attribution.jsonl"));
  sdk::AdRevenue record;
  record.monetization_network = "Net";
  record.mediation_network = sdk::MediationNetwork::mediation_sdk;
  record.revenue = -0.000125;
  record.currency = "USD";
  record.additional_parameters = {{"ad_unit", "u1"}, {"ad_type", "BANNER"}};
  // The same record is changed and logged again below, so the first entry in records must be a
  // copy; its revenue is checked after the change.
  attribution.log_ad_revenue(record);
  record.revenue = 0;
  // The network is written as its number, which lets an unnamed value through as 42 instead of
  // failing on a missing name.
  record.mediation_network = sdk::MediationNetwork(42);  // a number the enum does not name
  attribution.log_ad_revenue(record);

  ASSERT_EQ(attribution.records().size(), 2u);
  EXPECT_EQ(attribution.records()[0].revenue, -0.000125);
  std::vector<std::string> lines = read_lines(dir.file("attribution.jsonl"));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0],
            R"({"monetization_network":"Net","mediation_network":3,"revenue":-0.000125,"currency":"USD",)"
            R"("additional_parameters":{"ad_unit":"u1","ad_type":"BANNER"}})");
  auto second = nlohmann::json::parse(lines[1]);
  EXPECT_EQ(second["mediation_network"], 42);
  EXPECT_EQ(second["revenue"].get<double>(), 0.0) << "a zero revenue is still recorded";
}

TEST(Analytics, AnUnwritableFileLogsOnceAndKeepsRecordsInMemory) {
  test_support::TempDir dir;
  // A file can't be opened for writing where a directory already exists, so this makes every write
  // fail on any platform.
  std::filesystem::create_directories(dir.path() / "taken");
  sdk::Analytics analytics(dir.path() / "taken");  // a folder where the file should be
  analytics.log_event("a");
  analytics.log_event("b");
  test_support::expect_error("can't write");
  // Two events were logged but only one error: the failure is reported once, not per event.
  EXPECT_EQ(test_support::test_log().errors().size(), 1u);
  EXPECT_EQ(analytics.events().size(), 2u);
}

}  // namespace
