/*
 * Lays a JSON document over a base Settings value and answers lookups in the result. load_settings
 * reads the file and passes its text to parse_settings, which checks nesting, parses, and runs
 * read_all on a scratch copy of the base. The section readers throw BadSettings at the first bad
 * value and parse_settings turns that into an error string, so a caller gets the whole overlay or
 * the untouched base. Reader notes the keys asked for and reports the others as warnings.
 */
#include "sdk/settings.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <stdexcept>

#include "engine/log.h"
#include "engine/text_file.h"
#include "sdk/error_code.h"
#include "sdk/json_depth.h"

#ifndef CITYDRIVE_CONFIG_DIR
// A relative fallback: unless the build defines the macro, the default path is resolved against
// the working directory.
#define CITYDRIVE_CONFIG_DIR "config"
#endif

namespace sdk {

using json = nlohmann::ordered_json;

// These names are also the spelling accepted in settings files, because parse_ad_format compares
// against them. Changing one changes the file format; note "appopen" has no underscore.
std::string_view to_string(AdFormat format) {
  switch (format) {
    case AdFormat::banner: return "banner";
    case AdFormat::mrec: return "mrec";
    case AdFormat::interstitial: return "interstitial";
    case AdFormat::rewarded: return "rewarded";
    case AdFormat::app_open: return "appopen";
  }
  return "?";
}

// The match is exact and case-sensitive. A new format has to be added to this list as well as to
// to_string, or files can't name it.
std::optional<AdFormat> parse_ad_format(std::string_view name) {
  for (AdFormat f : {AdFormat::banner, AdFormat::mrec, AdFormat::interstitial, AdFormat::rewarded,
                     AdFormat::app_open})
    if (to_string(f) == name) return f;
  return std::nullopt;
}

std::string_view to_string(RewardTiming timing) {
  return timing == RewardTiming::before_close ? "before_close" : "after_close";
}

// read_status matches file values against these names, so they are part of the file format too.
std::string_view to_string(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::unknown: return "unknown";
    case ConsentStatus::not_required: return "not_required";
    case ConsentStatus::required: return "required";
    case ConsentStatus::obtained: return "obtained";
  }
  return "?";
}

// ---- NetworkSettings / Settings lookups ----

namespace {
// The lookups return references, so a miss needs an object that outlives the call; a
// function-local static gives one.
const std::string& empty_string() {
  static const std::string empty;
  return empty;
}
const AdBehaviour& neutral_behaviour() {
  static const AdBehaviour neutral;
  return neutral;
}
}  // namespace

// A role that isn't listed and a unit listed without an id both give an empty string. The
// reference points into units, so adding a unit can invalidate it.
const std::string& NetworkSettings::unit_id(std::string_view role) const {
  for (const auto& [r, unit] : units)
    if (r == role) return unit.id;
  return empty_string();
}

const AdBehaviour& NetworkSettings::format_behaviour(AdFormat format) const {
  for (const auto& [f, b] : formats)
    if (f == format) return b;
  return neutral_behaviour();
}

// Identifier and format must both match. An id listed under another format falls through to the
// behaviour of the format asked for, and then to the neutral defaults.
const AdBehaviour& NetworkSettings::behaviour_for(std::string_view id, AdFormat format) const {
  for (const auto& [role, unit] : units)
    if (unit.id == id && unit.format == format) return unit.behaviour;
  return format_behaviour(format);
}

// Units hold their own copy of the behaviour, so changing the format entry alone would not reach
// them. The unit overrides stay as they were: if these settings become the base of a later parse
// that has the network's section, a unit with its own "fill" override gets that value back.
void NetworkSettings::set_fill(AdFormat format, bool fill) {
  bool known = false;
  for (auto& [f, b] : formats)
    if (f == format) {
      b.fill = fill;
      known = true;
    }
  if (!known) {
    // The new entry has the same defaults format_behaviour gave while the format was unlisted, so
    // nothing but fill changes for it.
    formats.emplace_back(format, AdBehaviour{});
    formats.back().second.fill = fill;
  }
  for (auto& [role, unit] : units)
    if (unit.format == format) unit.behaviour.fill = fill;
}

const std::string& Settings::link(std::string_view name) const {
  for (const auto& [n, address] : links)
    if (n == name) return address;
  return empty_string();
}

// Callers can test the result with is_null() instead of handling a missing section separately, as
// a miss refers to a shared null value.
const json& Settings::section(std::string_view name) const {
  static const json null_section;
  auto it = document.find(std::string(name));
  return it == document.end() ? null_section : *it;
}

// ---- parsing ----

namespace {

// Thrown for a value the readers refuse. The text already holds the dotted path of the key, and
// parse_settings catches it, so it doesn't leave this code.
struct BadSettings : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Marked noreturn so that functions ending in a call to it, such as read_status, need no return
// value after it.
[[noreturn]] void fail(const std::string& path, const std::string& what) { throw BadSettings(path + " " + what); }

// Builds the path shown in messages: "services" and "mode" give "services.mode", while an empty
// path gives the key alone.
std::string join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

/// Walks one object of the file, remembering which keys were read, so the rest can be reported.
class Reader {
 public:
  // The node and the warnings list are held by reference and must outlive the Reader. When the
  // node isn't an object the constructor throws, so the destructor doesn't run on it.
  Reader(const json& node, std::string path, std::vector<std::string>& warnings)
      : node_(node), path_(std::move(path)), warnings_(warnings) {
    if (!node_.is_object()) fail(path_, "must be an object");
  }
  // Leftovers are reported as the Reader goes out of scope, so every key it should accept must be
  // asked for before then. A nested Reader ends first and its warnings come first.
  ~Reader() {
    if (std::uncaught_exceptions()) return;  // a failed file reports its error, not its leftovers
    for (auto it = node_.begin(); it != node_.end(); ++it)
      if (std::find(seen_.begin(), seen_.end(), it.key()) == seen_.end())
        warnings_.push_back("unknown key " + join(path_, it.key()));
  }
  // A copy would report the same leftover keys a second time when it was destroyed.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  const std::string& path() const { return path_; }
  // Asking marks the key as known even when it is absent, and read_network uses it for that effect
  // alone. The pointer refers into the node being read.
  const json* find(std::string_view key) {
    seen_.emplace_back(key);
    auto it = node_.find(std::string(key));
    return it == node_.end() ? nullptr : &*it;
  }
  std::string where(std::string_view key) const { return join(path_, key); }

  // In all the get overloads an absent key leaves out as it was, which is how the base's values
  // survive. A key present as null is not absent: it fails the type check.
  void get(std::string_view key, bool& out) {
    if (const json* v = find(key)) {
      if (!v->is_boolean()) fail(where(key), "must be true or false");
      out = v->get<bool>();
    }
  }
  void get(std::string_view key, double& out) {
    if (const json* v = find(key)) {
      if (!v->is_number()) fail(where(key), "must be a number");
      out = v->get<double>();
    }
  }
  void get_seconds(std::string_view key, double& out) {
    get(key, out);
    // Written as a negation so that NaN, for which every comparison is false, is refused too. The
    // check runs on the base's value when the key is absent.
    if (!(out >= 0) || !std::isfinite(out)) fail(where(key), "must be a number of seconds, 0 or more");
  }
  void get(std::string_view key, int& out) {
    if (const json* v = find(key)) {
      // A number written as 3.0 is refused here, because the parser stores it as floating point.
      if (!v->is_number_integer()) fail(where(key), "must be an integer");
      // Read as 64 bits first so the range test sees the real number: 3000000000 exceeds
      // 2147483647 and is reported instead of wrapping in an int.
      auto n = v->get<std::int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        fail(where(key), "is out of range");
      out = int(n);
    }
  }
  void get(std::string_view key, std::string& out) {
    if (const json* v = find(key)) {
      if (!v->is_string()) fail(where(key), "must be a string");
      out = v->get<std::string>();
    }
  }
  /// A child object to read with its own Reader; nullptr when absent.
  const json* object(std::string_view key) {
    const json* v = find(key);
    if (v && !v->is_object()) fail(where(key), "must be an object");
    return v;
  }

 private:
  const json& node_;
  std::string path_;
  std::vector<std::string>& warnings_;
  std::vector<std::string> seen_;
};

using ErrorCodeParser = std::optional<int> (*)(std::string_view);

// This and network_code reduce two different error enums to int, so read_error_code can take
// either through one function pointer type.
std::optional<int> mediation_code(std::string_view name) {
  auto c = parse_error_code(name);
  return c ? std::optional<int>(int(*c)) : std::nullopt;
}
std::optional<int> network_code(std::string_view name) {
  auto c = parse_network_error_code(name);
  return c ? std::optional<int>(int(*c)) : std::nullopt;
}

// A name is looked up with the parser of the network being read, so the same word can be valid for
// one network and an error for the other. An integer is stored without a lookup, which allows
// codes that have no name.
void read_error_code(Reader& r, std::string_view key, int& out, ErrorCodeParser parse) {
  const json* v = r.find(key);
  if (!v) return;
  if (v->is_number_integer()) {
    out = v->get<int>();
  } else if (v->is_string()) {
    auto code = parse(v->get<std::string>());
    if (!code) fail(r.where(key), "names no error code: \"" + v->get<std::string>() + "\"");
    out = *code;
  } else {
    fail(r.where(key), "must be an error code name or a number");
  }
}

// Accepts a single value or an array: 0.01 and [0.01] both give a list of one. The base's list is
// replaced, not extended, and an empty array is an error.
template <class T>
void read_list(Reader& r, std::string_view key, std::vector<T>& out) {
  const json* v = r.find(key);
  if (!v) return;
  auto one = [&](const json& x) -> T {
    if constexpr (std::is_integral_v<T>) {
      if (!x.is_number_integer()) fail(r.where(key), "must hold integers");
    } else {
      if (!x.is_number()) fail(r.where(key), "must hold numbers");
    }
    return x.get<T>();
  };
  out.clear();
  if (v->is_array()) {
    for (const json& x : *v) out.push_back(one(x));
    if (out.empty()) fail(r.where(key), "must not be empty");
  } else {
    out.push_back(one(*v));
  }
}

// Changes just the fields whose keys are present, so it can be run over a filled behaviour to add
// a layer. read_network uses it for a format's entry and again for a unit's overrides.
void read_behaviour(const json& node, const std::string& path, AdBehaviour& b, ErrorCodeParser codes,
                    std::vector<std::string>& warnings) {
  Reader r(node, path, warnings);
  r.get("fill", b.fill);
  r.get_seconds("latency", b.latency);
  read_error_code(r, "error", b.error, codes);
  r.get("error_message", b.error_message);
  r.get("display_failure", b.display_failure);
  read_error_code(r, "display_error", b.display_error, codes);
  r.get("display_error_message", b.display_error_message);
  if (const json* v = r.find("reward")) {
    // Comparing JSON with a string literal is false for other types, so a number or null ends in
    // the error below without a separate type check.
    if (*v == "before_close") b.reward = RewardTiming::before_close;
    else if (*v == "after_close") b.reward = RewardTiming::after_close;
    else fail(r.where("reward"), "must be \"before_close\" or \"after_close\"");
  }
  r.get("duplicate_reward", b.duplicate_reward);
  r.get("reward_label", b.reward_label);
  r.get("reward_amount", b.reward_amount);
  read_list(r, "revenue", b.revenue);
  read_list(r, "revenue_micros", b.revenue_micros);
  r.get("currency", b.currency);
  r.get("network", b.network);
  r.get_seconds("refresh", b.refresh);
  r.get_seconds("show_seconds", b.show_seconds);
  r.get("takes_focus", b.takes_focus);
  r.get("returns_focus", b.returns_focus);
  r.get("click", b.click);
  r.get("empty_result", b.empty_result);
}

// Finds or adds the format's entry, so a second file edits the values of the first. The reference
// lasts until the next format is added, which may move the vector's elements.
AdBehaviour& behaviour_slot(NetworkSettings& n, AdFormat f) {
  for (auto& [format, b] : n.formats)
    if (format == f) return b;
  n.formats.emplace_back(f, AdBehaviour{});
  return n.formats.back().second;
}

AdFormat read_format_name(const json& v, const std::string& where, std::initializer_list<AdFormat> allowed) {
  if (!v.is_string()) fail(where, "must be a format name");
  auto f = parse_ad_format(v.get<std::string>());
  // A misspelt name and a real format the network doesn't offer get the same message: "rewarded"
  // is accepted under mediation but refused under second_network.
  if (!f || std::find(allowed.begin(), allowed.end(), *f) == allowed.end())
    fail(where, "names no format of this network: \"" + v.get<std::string>() + "\"");
  return *f;
}

// The order matters: formats are read first, then units collect their overrides, and last the unit
// behaviours are built from both. Building them earlier would miss format changes made by the same
// document.
void read_network(Reader& r, NetworkSettings& n, std::initializer_list<AdFormat> allowed, ErrorCodeParser codes,
                  std::vector<std::string>& warnings) {
  r.get_seconds("init_latency", n.init_latency);
  if (const json* formats = r.object("formats")) {
    for (auto it = formats->begin(); it != formats->end(); ++it) {
      std::string where = join(r.where("formats"), it.key());
      // The key is wrapped as a JSON string so that it passes through the same check as a unit's
      // "format" value.
      AdFormat f = read_format_name(json(it.key()), where, allowed);
      read_behaviour(it.value(), where, behaviour_slot(n, f), codes, warnings);
    }
  }
  if (const json* units = r.object("units")) {
    for (auto it = units->begin(); it != units->end(); ++it) {
      std::string where = join(r.where("units"), it.key());
      auto slot = std::find_if(n.units.begin(), n.units.end(), [&](auto& u) { return u.first == it.key(); });
      if (slot == n.units.end()) {
        // A new role has no base to take a format from, so it must name one; a role the base
        // already has may leave it out. contains() is false for a value that isn't an object, so
        // that case stops here as well.
        if (!it.value().contains("format")) fail(where, "needs a \"format\"");
        n.units.emplace_back(it.key(), UnitSettings{});
        // emplace_back may have moved the elements, so the iterator is taken again.
        slot = std::prev(n.units.end());
      }
      UnitSettings& unit = slot->second;
      Reader u(it.value(), where, warnings);
      u.get("id", unit.id);
      if (const json* f = u.find("format")) unit.format = read_format_name(*f, u.where("format"), allowed);
      // Works on a copy without "id" and "format": they are stored in the unit itself, and
      // read_behaviour would report them as unknown keys.
      json overrides = it.value();
      overrides.erase("id");
      overrides.erase("format");
      // Overrides add up across files. A null removes one set earlier, so {"latency": null}
      // returns the unit to its format's latency.
      unit.overrides.merge_patch(overrides);
      // The keys are checked when the behaviour is built below.
      for (auto o = overrides.begin(); o != overrides.end(); ++o) u.find(o.key());
    }
  }
  // A unit's behaviour is its format's with the unit's own keys on top, whichever file set them.
  for (auto& [role, unit] : n.units) {
    // Runs for all units, including those this document doesn't mention. If a file sets the banner
    // latency to 2, a banner unit without an override gets 2, and one with an override of 0.5
    // keeps 0.5.
    unit.behaviour = n.format_behaviour(unit.format);
    read_behaviour(unit.overrides, join(r.where("units"), role), unit.behaviour, codes, warnings);
  }
}

// Takes the name or its number, so "required" and 2 mean the same. Anything that matches neither
// form is an error.
ConsentStatus read_status(const json& v, const std::string& where) {
  for (ConsentStatus s : {ConsentStatus::unknown, ConsentStatus::not_required, ConsentStatus::required,
                          ConsentStatus::obtained}) {
    if (v.is_string() && v.get<std::string>() == to_string(s)) return s;
    if (v.is_number_integer() && v.get<int>() == int(s)) return s;
  }
  fail(where, "must be a consent status (unknown, not_required, required, obtained)");
}

std::string resolve_path(const std::string& value, const std::filesystem::path& base_dir) {
  // An empty value stays empty instead of turning into base_dir itself, and anything with a URL
  // scheme is left alone.
  if (value.empty() || value.find("://") != std::string::npos) return value;
  std::filesystem::path p(value);
  if (p.is_absolute() || base_dir.empty()) return value;
  // Purely textual, without touching the disk: "../data/rc.json" with base "config" becomes
  // "data/rc.json".
  return (base_dir / p).lexically_normal().string();
}

// Changes s section by section and can throw halfway, leaving it partly updated, so the caller
// must pass a copy it can throw away.
void read_all(const json& doc, Settings& s, const std::filesystem::path& base_dir, std::vector<std::string>& warnings) {
  if (!doc.is_object()) fail("the document", "must be an object");
  // Sections of the services; any other top-level section belongs to someone else.
  if (const json* v = doc.contains("services") ? &doc.at("services") : nullptr) {
    Reader r(*v, "services", warnings);
    if (const json* m = r.find("mode")) {
      if (*m == "deterministic") s.mode = Mode::deterministic;
      else if (*m == "threaded") s.mode = Mode::threaded;
      else fail("services.mode", "must be \"deterministic\" or \"threaded\"");
    }
    r.get("worker_threads", s.worker_threads);
    // Each is a thread of its own; thousands would meet the process limit and abort the start.
    if (s.worker_threads < 1 || s.worker_threads > max_worker_threads)
      fail("services.worker_threads", "must be 1 to " + std::to_string(max_worker_threads));
  }
  if (doc.contains("mediation")) {
    // The same Reader goes on into read_network, so the section's own keys and the shared ones are
    // all marked before it reports leftovers.
    Reader r(doc.at("mediation"), "mediation", warnings);
    r.get("sdk_key", s.mediation.sdk_key);
    read_network(r, s.mediation,
                 {AdFormat::banner, AdFormat::mrec, AdFormat::interstitial, AdFormat::rewarded, AdFormat::app_open},
                 mediation_code, warnings);
  }
  if (doc.contains("second_network")) {
    Reader r(doc.at("second_network"), "second_network", warnings);
    r.get("app_id", s.second_network.app_id);
    if (const json* adapters = r.object("adapters")) {
      s.second_network.adapters.clear();  // the list is replaced whole: its order is what it says
      for (auto it = adapters->begin(); it != adapters->end(); ++it) {
        Reader a(it.value(), join("second_network.adapters", it.key()), warnings);
        // Starts from the defaults, not from the base's entry of that name: an adapter listed
        // without "state" is not_ready.
        AdapterStatus status;
        if (const json* st = a.find("state")) {
          if (*st == "ready") status.state = AdapterState::ready;
          else if (*st == "not_ready") status.state = AdapterState::not_ready;
          else fail(a.where("state"), "must be \"ready\" or \"not_ready\"");
        }
        a.get("description", status.description);
        s.second_network.adapters.emplace_back(it.key(), status);
      }
    }
    read_network(r, s.second_network, {AdFormat::banner, AdFormat::interstitial, AdFormat::app_open}, network_code,
                 warnings);
  }
  if (doc.contains("consent")) {
    ConsentSettings& c = s.consent;
    Reader r(doc.at("consent"), "consent", warnings);
    r.get("test_device_id", c.test_device_id);
    r.get_seconds("latency", c.latency);
    if (const json* v = r.find("initial_status")) c.initial_status = read_status(*v, r.where("initial_status"));
    r.get("form_available", c.form_available);
    if (const json* v = r.find("status_after_update"))
      c.status_after_update = read_status(*v, r.where("status_after_update"));
    if (const json* v = r.find("status_after_form")) {
      // Like read_list this takes one value or an array and replaces the base's list, but an empty
      // array is accepted and leaves the list empty.
      c.status_after_form.clear();
      if (v->is_array()) {
        for (const json& x : *v) c.status_after_form.push_back(read_status(x, r.where("status_after_form")));
      } else {
        c.status_after_form.push_back(read_status(*v, r.where("status_after_form")));
      }
    }
    r.get("update_error", c.update_error);
    r.get("load_error", c.load_error);
    r.get("show_error", c.show_error);
    r.get_seconds("form_seconds", c.form_seconds);
    r.get("takes_focus", c.takes_focus);
    r.get("returns_focus", c.returns_focus);
  }
  if (doc.contains("remote_config")) {
    RemoteConfigSettings& rc = s.remote_config;
    Reader r(doc.at("remote_config"), "remote_config", warnings);
    if (const json* v = r.find("source")) {
      if (!v->is_string()) fail(r.where("source"), "must be a string");
      // Resolved here because base_dir isn't kept in Settings. The copy in s.document still has
      // the path as written.
      rc.source = resolve_path(v->get<std::string>(), base_dir);
    }
    if (const json* v = r.find("origin")) {
      if (*v == "remote") rc.origin = OriginMode::remote;
      else if (*v == "cached") rc.origin = OriginMode::cached;
      else if (*v == "default") rc.origin = OriginMode::defaults;
      else fail(r.where("origin"), "must be \"remote\", \"cached\" or \"default\"");
    }
    r.get("cache_file", rc.cache_file);
    r.get_seconds("latency", rc.latency);
    r.get_seconds("core_latency", rc.core_latency);
    r.get("core_error", rc.core_error);
    r.get_seconds("timeout", rc.timeout);
  }
  if (doc.contains("analytics")) {
    Reader r(doc.at("analytics"), "analytics", warnings);
    r.get("file", s.analytics_file);
  }
  if (doc.contains("attribution")) {
    Reader r(doc.at("attribution"), "attribution", warnings);
    r.get("file", s.attribution_file);
  }
  if (doc.contains("links")) {
    // Link names are free, so no Reader is used and no key is unknown. A known name keeps its
    // position and gets the new address; a new one goes to the end.
    const json& links = doc.at("links");
    if (!links.is_object()) fail("links", "must be an object");
    for (auto it = links.begin(); it != links.end(); ++it) {
      if (!it.value().is_string()) fail(join("links", it.key()), "must be a string");
      auto slot = std::find_if(s.links.begin(), s.links.end(), [&](auto& l) { return l.first == it.key(); });
      if (slot == s.links.end()) s.links.emplace_back(it.key(), it.value().get<std::string>());
      else slot->second = it.value().get<std::string>();
    }
  }
  // Objects merge key by key, arrays are replaced whole, and a null removes the base's key, so a
  // file can drop another module's section that way.
  s.document.merge_patch(doc);
}

}  // namespace

LoadedSettings parse_settings(std::string_view text, const Settings& base, const std::filesystem::path& base_dir) {
  LoadedSettings out{base, {}, {}};
  // Checked on the raw text before a tree exists, since merge_patch recurses into nested objects
  // and depth costs stack.
  if (auto deep = json_nesting_error(text)) {
    out.error = "is not a settings document: it " + *deep;
    return out;
  }
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    out.error = "is not valid JSON: " + engine::shown_value(e.what());
    return out;
  }
  // read_all works on this second copy, so out.settings still equals the base if it throws.
  Settings s = base;
  try {
    read_all(doc, s, base_dir, out.warnings);
  } catch (const BadSettings& e) {
    out.error = engine::shown_value(e.what());
    // Sections finished before the failure may already have added warnings; a failed result
    // carries the error alone.
    out.warnings.clear();
    return out;
  } catch (const json::exception& e) {
    out.error = engine::shown_value(e.what());
    out.warnings.clear();
    return out;
  }
  out.settings = std::move(s);
  return out;
}

LoadedSettings load_settings(const std::filesystem::path& path, const Settings& base) {
  LoadedSettings out{base, {}, {}};
  std::string why;
  if (std::optional<std::string> text = engine::read_text_file(path, why)) {
    // Relative paths in the file are taken from the file's own folder, not from the working
    // directory.
    out = parse_settings(*text, base, path.parent_path());
    if (!out.ok()) out.error = path.string() + ": " + out.error;
  } else {
    out.error = "can't read " + path.string() + ": it " + why;
  }
  // ok() means an empty error string, so each failure path has to set some text; the fixed wording
  // around the details ensures that.
  if (!out.ok()) {
    engine::log_error("settings: " + out.error + "; keeping the defaults");
    return out;
  }
  // Logged here because parse_settings stays silent. The warnings also remain in the result for
  // the caller.
  for (const std::string& w : out.warnings) engine::log_warning("settings: " + path.string() + ": " + w);
  return out;
}

// Builds the path without checking that the file exists; load_settings reports a missing one.
std::filesystem::path default_settings_path() {
  return std::filesystem::path(CITYDRIVE_CONFIG_DIR) / "settings.json";
}

}  // namespace sdk
