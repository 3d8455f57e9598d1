#pragma once
// Stand-ins for the analytics SDK (named events with string and number parameters, in order) and
// the attribution SDK (ad-revenue records). Each keeps what it was sent in memory and appends it
// as JSON lines to its file in the data folder. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "sdk/json_lines.h"

namespace sdk {

struct Parameter {
  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
  Parameter(std::string n, int v) : name(std::move(n)), value(double(v)) {}

  std::string name;
  std::variant<std::string, double> value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<Parameter> parameters;
};

class Analytics {
 public:
  /// `file` empty: memory only.
  explicit Analytics(std::filesystem::path file);
  void log_event(const std::string& name, std::vector<Parameter> parameters = {});
  const std::vector<AnalyticsEvent>& events() const { return events_; }
  const std::filesystem::path& file() const { return file_.path(); }

 private:
  JsonLinesFile file_;
  std::vector<AnalyticsEvent> events_;
};

/// Mediation networks as the attribution SDK numbers them; it may report numbers not named here.
enum class MediationNetwork : int { custom = 0, mediation_sdk = 3 };

struct AdRevenue {
  std::string monetization_network;
  MediationNetwork mediation_network = MediationNetwork::custom;
  double revenue = 0;
  std::string currency;
  std::vector<std::pair<std::string, std::string>> additional_parameters;  ///< in the order given
};

class Attribution {
 public:
  explicit Attribution(std::filesystem::path file);
  void log_ad_revenue(const AdRevenue& record);
  const std::vector<AdRevenue>& records() const { return records_; }
  const std::filesystem::path& file() const { return file_.path(); }

 private:
  JsonLinesFile file_;
  std::vector<AdRevenue> records_;
};

}  // namespace sdk
