/*
 * Fetches a JSON object of configuration values and serves it through typed getters that fall back
 * to a caller's default. A fetch snapshots the settings, waits out the set latency, then reads a
 * local file, a loopback http address or the cached copy into an Outcome. The read touches no
 * service state. A delivery handed to the dispatcher then logs any error, saves a good remote
 * document to the cache, replaces the values and only then raises the completion event. Failures
 * travel the same path with an empty object, so listeners hear of them too.
 */
#include "sdk/remote_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#endif

#include "engine/log.h"
#include "engine/text_file.h"
#include "sdk/http_get.h"
#include "sdk/json_depth.h"

namespace sdk {

std::string_view to_string(ConfigOrigin origin) {
  switch (origin) {
    case ConfigOrigin::default_values: return "default";
    case ConfigOrigin::cached: return "cached";
    case ConfigOrigin::remote: return "remote";
  }
  // Reached only by a number cast to the enum that matches no enumerator, such as 3.
  return "?";
}

// ---- getters ----

bool RuntimeConfig::has_key(const std::string& key) const { return values_.contains(key); }

namespace {

// The value as the log shows it; a long one is cut short.
std::string shown(const nlohmann::json& value) { return engine::shown_value(value.dump()); }

// Only logs; the caller returns the fallback itself. It warns on every read of a mistyped key, not
// just the first.
void wrong_type(const std::string& key, const nlohmann::json& value, const char* wanted, const std::string& fallback) {
  engine::log_warning("remote config: \"" + key + "\" holds " + shown(value) + ", not " + wanted + "; using the default " +
                      fallback);
}

// Stream formatting keeps the log short: 0.1f reads "0.1", where std::to_string would give
// "0.100000".
std::string float_text(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

// Accepts a JSON boolean or exactly the strings "true" and "false". Other spellings, such as
// "True" or the number 1, warn and give the fallback; a missing key gives it silently.
bool RuntimeConfig::get_bool(const std::string& key, bool fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) {
    if (*it == "true") return true;
    if (*it == "false") return false;
  }
  wrong_type(key, *it, "true or false", fallback ? "true" : "false");
  return fallback;
}

float RuntimeConfig::get_float(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  float v = 0;
  bool read = false;
  if (it->is_number()) {
    v = it->get<float>();
    read = true;
  } else if (it->is_string()) {
    const std::string& s = it->get_ref<const std::string&>();
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string must be the number: "1.5" passes, while "1.5x" stops before the end and ""
    // has nothing to read. A leading space or plus sign fails too, since from_chars skips neither.
    read = ec == std::errc() && end == s.data() + s.size() && !s.empty();
  }
  // Beyond a float's range a number reads as infinity; neither that nor NaN is a usable value.
  if (read && std::isfinite(v)) return v;
  wrong_type(key, *it, "a finite number", float_text(fallback));
  return fallback;
}

// Numbers and booleans are turned into their JSON text, so 5 gives "5" and true gives "true".
// Null, objects and arrays count as a wrong type.
std::string RuntimeConfig::get_string(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->is_null() || it->is_object() || it->is_array()) {
    wrong_type(key, *it, "a text", "\"" + fallback + "\"");
    return fallback;
  }
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

// ---- the service ----

namespace {

// Carries everything a read produced to the main thread, so the read itself never writes to the
// service.
struct Outcome {
  ConfigOrigin origin = ConfigOrigin::default_values;
  nlohmann::json values = nlohmann::json::object();
  std::string error;       // the one error line of a failed read
  std::string cache_text;  // a good remote document, to keep for the cached origin
};

// The same 8 MB limit as an http fetch.
bool read_file(const std::filesystem::path& path, std::string& text, std::string& why) {
  std::optional<std::string> read = engine::read_text_file(path, why);
  if (!read) {
    why = "can't read the file: it " + why;
    return false;
  }
  text = std::move(*read);
  return true;
}

// On failure `values` may already hold the parsed document, for example the array [1], so callers
// reset it before using the outcome.
bool parse_document(const std::string& text, nlohmann::json& values, std::string& why) {
  // Must come before the parse: with the default limit of 64, a document nested 65 levels deep is
  // turned away here.
  if (auto deep = json_nesting_error(text)) {
    why = "is not a JSON object of keys and values: it " + *deep;
    return false;
  }
  try {
    values = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    why = "is not valid JSON: " + engine::shown_value(e.what());
    return false;
  }
  if (!values.is_object()) {
    why = "is not a JSON object of keys and values";
    return false;
  }
  return true;
}

/// What a read of the source document gives: its values, or the default ones and the reason.
Outcome remote_outcome(const std::string& source, bool read, std::string text, std::string why) {
  Outcome out;
  if (read && parse_document(text, out.values, why)) {
    out.origin = ConfigOrigin::remote;
    out.cache_text = std::move(text);
  } else {
    // Drops a document that parsed but wasn't an object; the getters look keys up and need an
    // object.
    out.values = nlohmann::json::object();
    out.error = "remote config: " + (source.empty() ? std::string("fetch") : source) + ": " + why;
  }
  return out;
}

#ifdef __EMSCRIPTEN__
/// In a page an http source goes through the browser's fetch, which never holds up a frame: `done`
/// runs on the main thread when the answer (or the failure) is in.
void browser_fetch(const std::string& url, double timeout_seconds,
                   std::function<void(bool ok, std::string body, std::string why)> done) {
  using Done = std::function<void(bool, std::string, std::string)>;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = unsigned(std::max(0.0, timeout_seconds) * 1000);
  // The C interface carries one raw pointer, so the callback moves to the heap here and `finish`
  // takes ownership back.
  attr.userData = new Done(std::move(done));
  // Serves both success and error, so the status decides the result. Status 0 means no HTTP answer
  // came at all. The body is copied into a string before the fetch is closed, which frees its
  // buffer.
  auto finish = [](emscripten_fetch_t* f) {
    std::unique_ptr<Done> cb(static_cast<Done*>(f->userData));
    if (f->status == 200 && f->numBytes <= engine::max_text_file_bytes) {
      (*cb)(true, std::string(f->data, std::size_t(f->numBytes)), "");
    } else if (f->status == 200) {
      (*cb)(false, "", "the document is larger than 8 MB");
    } else {
      (*cb)(false, "", f->status ? "the server answered " + std::to_string(f->status) : "the fetch failed or timed out");
    }
    emscripten_fetch_close(f);
  };
  attr.onsuccess = finish;
  attr.onerror = finish;
  emscripten_fetch(&attr, url.c_str());
}
#endif

/// Runs when the fetch is due; in threaded mode on a worker, so it only uses what it was given.
Outcome read_values(const RemoteConfigSettings& settings, const std::filesystem::path& cache,
                    const std::atomic<bool>* cancel) {
  Outcome out;
  std::string text, why;
  switch (settings.origin) {
    case OriginMode::defaults:
      // No file is touched and no error is set, so this origin completes without a log line.
      return out;
    case OriginMode::cached:
      if (read_file(cache, text, why) && parse_document(text, out.values, why)) {
        out.origin = ConfigOrigin::cached;
      } else {
        out.values = nlohmann::json::object();
        out.error = "remote config: cached document " + cache.string() + " " + why;
      }
      return out;
    case OriginMode::remote:
      break;
  }
  const std::string& source = settings.source;
  bool read = false;
  if (source.empty()) {
    // Left with `read` false, so an empty source ends as an ordinary failed fetch with this
    // reason.
    why = "no source is set";
  } else if (source.find("://") != std::string::npos) {
    // Any source containing "://" is taken as an address, never as a file path; a refused one
    // leaves its reason in `why`.
    if (auto url = parse_loopback_url(source, &why)) {
      HttpResult r = http_get(*url, settings.timeout, cancel);
      read = r.ok;
      if (r.ok) text = std::move(r.body);
      else why = r.error;
    }
  } else {
    read = read_file(source, text, why);
  }
  return remote_outcome(source, read, std::move(text), why);
}

// Gives text such as "{a=1, b=2}", in key order because the map is sorted. A size above 1 means an
// entry already follows the brace, so a comma is due.
std::string attributes_text(const std::map<std::string, std::string>& values) {
  std::string out = "{";
  for (const auto& [k, v] : values) out += (out.size() > 1 ? ", " : "") + k + "=" + v;
  return out + "}";
}

}  // namespace

RemoteConfig::RemoteConfig(RemoteConfigSettings settings, std::filesystem::path data_folder, Dispatcher& dispatcher)
    : settings_(std::move(settings)), data_folder_(std::move(data_folder)), dispatcher_(dispatcher) {}

// An absolute cache_file replaces the data folder, as joining paths does; a relative one lands
// inside it.
std::filesystem::path RemoteConfig::cache_path() const {
  return data_folder_ / (settings_.cache_file.empty() ? "remote_config_cache.json" : settings_.cache_file);
}

// The result comes from the settings: an empty core_error reports success as nullopt, any other
// text is passed on as the error. The callback may be empty.
void RemoteConfig::initialize_core(std::function<void(std::optional<std::string>)> on_done) {
  calls_.add("initialize_core");
  std::optional<std::string> error;
  if (!settings_.core_error.empty()) error = settings_.core_error;
  dispatcher_.raise_after(
      settings_.core_latency,
      [on_done = std::move(on_done), error](std::uint64_t) {
        if (on_done) on_done(error);
      },
      lifetime_.watch());
}

void RemoteConfig::fetch(const UserAttributes& user, const AppAttributes& app) {
  calls_.add("fetch", {attributes_text(user.values), attributes_text(app.values)});
  // Copies, because the read may run on a worker and must not reach into this object's members.
  RemoteConfigSettings settings = settings_;
  std::filesystem::path cache = cache_path();
  // What the main thread does with a finished read.
  auto deliver = [this, cache](Outcome outcome) -> Dispatcher::Delivery {
    // Stamped when the read finishes, not when the delivery runs, so the event carries the moment
    // its result came in.
    std::uint64_t raised = next_stamp();
    return [this, outcome = std::move(outcome), cache, raised] {
      if (!outcome.error.empty()) engine::log_error(outcome.error + "; using the default values");
      if (!outcome.cache_text.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(cache.parent_path(), ec);
        // Written beside the cache and renamed over it, so a failed write leaves the previous good
        // copy in place.
        std::filesystem::path temp = cache;
        temp += ".tmp";
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << outcome.cache_text;
        // Closing flushes the buffer, so a full disk shows up in the stream state tested next.
        out.close();
        // The comma expression renames only when the write succeeded, then tests the rename's own
        // error code. A failure costs just the cached copy; the fetched values are still used.
        if (!out || (std::filesystem::rename(temp, cache, ec), ec)) {
          std::filesystem::remove(temp, ec);  // a half-written copy is of no use to anyone
          engine::log_error("remote config: can't keep the fetched document in " + cache.string());
        }
      }
      // Set before the event goes out, so a listener reading app_config() sees the new values. The
      // old ones are replaced whole, not merged.
      config_.values_ = outcome.values;
      config_.origin_ = outcome.origin;
      on_fetch_completed.deliver(raised, FetchResponse{outcome.origin});
    };
  };
#ifdef __EMSCRIPTEN__
  if (settings.origin == OriginMode::remote && settings.source.find("://") != std::string::npos) {
    dispatcher_.after(
        settings_.latency,
        [this, settings, deliver, alive = lifetime_.watch()]() -> Dispatcher::Delivery {
          std::string why;
          if (!parse_loopback_url(settings.source, &why)) return deliver(remote_outcome(settings.source, false, "", why));
          browser_fetch(settings.source, settings.timeout, [this, settings, deliver, alive](bool ok, std::string body, std::string why) {
            // Tested before `this` is used: the browser's callback comes outside the dispatcher,
            // whose own lifetime watch doesn't cover it.
            if (alive.expired()) return;  // the services went away while the browser fetched
            dispatcher_.post(deliver(remote_outcome(settings.source, ok, std::move(body), why)), alive);
          });
          // Nothing to deliver yet; the browser's callback posts the outcome later.
          return nullptr;
        },
        lifetime_.watch());
    return;
  }
#endif
  dispatcher_.after(
      settings_.latency,
      [settings, cache, deliver, cancel = &dispatcher_.cancelled()]() -> Dispatcher::Delivery {
        return deliver(read_values(settings, cache, cancel));
      },
      lifetime_.watch());
}

}  // namespace sdk
