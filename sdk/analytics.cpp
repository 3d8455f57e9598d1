/*
 * Writes each event or ad-revenue record as one JSON object to the owner's file, then keeps the
 * typed original in memory, so file and list grow in the same call order. The two classes work
 * alike but share no state.
 */
#include "sdk/analytics.h"

namespace sdk {

using json = nlohmann::ordered_json;

Analytics::Analytics(std::filesystem::path file) : file_(std::move(file)) {}

void Analytics::log_event(const std::string& name, std::vector<Parameter> parameters) {
  // Parameters as an array of pairs: their order and any repeated name survive.
  json params = json::array();
  for (const Parameter& p : parameters) {
    json one = json::object();
    one["name"] = p.name;
    // The variant holds a string or a double; an int parameter became a double in its constructor,
    // so 3 is stored as 3.0.
    std::visit([&](const auto& v) { one["value"] = v; }, p.value);
    params.push_back(std::move(one));
  }
  json line = json::object();
  line["event"] = name;
  line["parameters"] = std::move(params);
  file_.append(line);
  events_.push_back({name, std::move(parameters)});
}

Attribution::Attribution(std::filesystem::path file) : file_(std::move(file)) {}

void Attribution::log_ad_revenue(const AdRevenue& record) {
  json additional = json::object();
  // A JSON object holds each key once: a repeated key keeps its first place and its last value
  // here, while records_ keeps both pairs.
  for (const auto& [k, v] : record.additional_parameters) additional[k] = v;
  json line = json::object();
  line["monetization_network"] = record.monetization_network;
  line["mediation_network"] = static_cast<int>(record.mediation_network);
  line["revenue"] = record.revenue;
  line["currency"] = record.currency;
  line["additional_parameters"] = std::move(additional);
  file_.append(line);
  records_.push_back(record);
}

}  // namespace sdk
