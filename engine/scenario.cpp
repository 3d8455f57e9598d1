/*
 * Turns scenario text into steps and runs them against a World, counting passes and failures. Each
 * line is split into a verb and its words, and the verb picks a handler from a table shared by the
 * whole process, so handlers must be registered before the text is parsed. A handler reports by
 * throwing StepFailed, or through Runner::expect and Runner::fail. Steps note which of their words
 * were read, and run() uses that to refuse leftovers. The failure count links the phases: a
 * failure while loading keeps run() from starting any step.
 */
#include "engine/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdio>
#include <map>
#include <sstream>

#include "engine/text_file.h"
#include "engine/world.h"

namespace engine::scenario {
namespace {

// Built on the first call, so registration doesn't depend on the order in which statics are set
// up. The transparent comparator lets has_step look up a string_view without making a string.
std::map<std::string, StepHandler, std::less<>>& registry() {
  static std::map<std::string, StepHandler, std::less<>> r;
  return r;
}

// The "expect" step looks here only after its built-in names, so an entry called "key" or "log"
// would never be reached.
std::map<std::string, StepHandler, std::less<>>& expectations() {
  static std::map<std::string, StepHandler, std::less<>> r;
  return r;
}

std::string trim(std::string_view s) {
  auto b = s.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return {};
  auto e = s.find_last_not_of(" \t\r");
  return std::string(s.substr(b, e - b + 1));
}

// Checks only the minimum. Surplus words are caught in run(), once the handler has returned.
void need_args(const Step& s, std::size_t n, const char* usage) {
  if (s.args.size() < n) throw StepFailed(std::string("expected: ") + usage);
}

bool parse_bool(const std::string& word) {
  if (word == "true") return true;
  if (word == "false") return false;
  throw StepFailed("expected true or false, not \"" + word + "\"");
}

}  // namespace

// Works on the raw text instead of args, so spacing inside the remainder survives: with text
// "title Hello   there", rest(1) gives "Hello   there". All words count as taken, even when
// nothing is left to return.
std::string Step::rest(std::size_t words) const {
  taken_ = args.size();
  std::string_view t = text;
  for (std::size_t i = 0; i < words; ++i) {
    auto b = t.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    t = t.substr(b);
    auto e = t.find_first_of(" \t");
    t = e == std::string_view::npos ? std::string_view{} : t.substr(e);
  }
  return trim(t);
}

// Keeps a high-water mark, not a set: reading argument 2 also marks 0 and 1 as taken.
const std::string& Step::arg(std::size_t i) const {
  if (i >= args.size()) throw StepFailed("missing argument " + std::to_string(i + 1));
  taken_ = std::max(taken_, i + 1);
  return args[i];
}

int Step::int_arg(std::size_t i) const {
  const std::string& a = arg(i);
  int v = 0;
  auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), v);
  // Both tests are needed: "12x" parses as 12 but stops before the end, while a value too big for
  // int sets ec. A leading "+" is refused too.
  if (ec != std::errc() || p != a.data() + a.size()) throw StepFailed("\"" + a + "\" is not a whole number");
  return v;
}

double Step::number_arg(std::size_t i) const {
  const std::string& a = arg(i);
  try {
    std::size_t used = 0;
    double v = std::stod(a, &used);
    // Trailing characters, as in "1.5s" (3 of 4 used), fall through to the same error as text that
    // makes stod throw. "inf" and "nan" do pass, so callers that need a finite value must check.
    if (used == a.size()) return v;
  } catch (const std::exception&) {
  }
  throw StepFailed("\"" + a + "\" is not a number");
}

// Registering a verb again replaces its handler.
void register_step(std::string verb, StepHandler handler) { registry()[std::move(verb)] = std::move(handler); }

bool has_step(std::string_view verb) { return registry().count(verb) > 0; }

void register_expectation(std::string what, StepHandler handler) {
  expectations()[std::move(what)] = std::move(handler);
}

Runner::Runner(World& world) : world_(world) {}

// CR, LF and CRLF each end one line: a file saved with old Mac line ends must not run as one line
// whose steps are words of the first.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Skips the second half of a CRLF; otherwise each such line would add an empty one and throw
    // off the reported line numbers.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Keeps a last line without an ending. Text that ends in a newline gets no extra empty line.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Carries on after an unknown verb, so one pass reports them all. Steps are appended to those
// already held.
bool Runner::parse(std::string_view text) {
  int number = 0;
  bool ok = true;
  for (std::string line : split_lines(text)) {
    ++number;
    // A "#" starts a comment anywhere in the line, so no argument can contain one.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::string t = trim(line);
    if (t.empty()) continue;
    Step s;
    s.line = number;
    std::istringstream words(t);
    words >> s.verb;
    for (std::string w; words >> w;) s.args.push_back(w);
    s.text = trim(std::string_view(t).substr(s.verb.size()));
    if (!has_step(s.verb)) {
      fail("unknown step \"" + s.verb + "\"", number);
      ok = false;
      continue;
    }
    steps_.push_back(std::move(s));
  }
  return ok;
}

bool Runner::load_file(const std::string& path) {
  std::string why;
  std::optional<std::string> text = read_text_file(path, why);
  if (!text) {
    fail("can't read scenario file " + path + ": it " + why, 0);
    return false;
  }
  const int failed_before = failed_;
  const bool ok = parse(*text);
  // A file with nothing to do proves nothing; passing it would hide a wrong path.
  if (ok && steps_.empty() && failed_ == failed_before) {
    fail("scenario file " + path + " has no steps", 0);
    return false;
  }
  return ok;
}

// Only calls made here count as checks. Failures also come from elsewhere, so passed plus failed
// can exceed the number of checks.
void Runner::expect(bool ok, const std::string& what, int line) {
  ++checks_;
  if (ok) {
    ++passed_;
  } else {
    fail("expectation failed: " + what, line);
  }
}

void Runner::fail(const std::string& what, int line) {
  ++failed_;
  std::fprintf(stderr, "scenario line %d: %s\n", line, what.c_str());
}

int Runner::run() {
  if (failed_ == 0) {
    for (const Step& s : steps_) {
      // Taken afresh for each step, so the difference below blames only the step that caused the
      // failed writes.
      const int write_failures = world_.prefs().write_failures();
      try {
        // The lookup isn't tested because parse() stores only steps whose verb is registered.
        registry().find(s.verb)->second(*this, s);
        // Words the step did not take are a step it did not understand, never a pass.
        if (s.words_taken() < s.args.size()) {
          std::string extra;
          for (std::size_t i = s.words_taken(); i < s.args.size(); ++i) extra += (extra.empty() ? "" : " ") + s.args[i];
          fail(s.verb + ": takes " + std::to_string(s.words_taken()) + (s.words_taken() == 1 ? " word" : " words") +
                   " here, not " + std::to_string(s.args.size()) + "; \"" + extra + "\" is left over",
               s.line);
        }
        // A save that did not reach the disk fails the step that made it, whatever it checked.
        if (int n = world_.prefs().write_failures() - write_failures; n > 0)
          fail(s.verb + ": " + std::to_string(n) + (n == 1 ? " write" : " writes") + " to the store failed (" +
                   world_.prefs().last_write_error() + ")",
               s.line);
      } catch (const StepFailed& e) {
        // A throw ends this step and skips its two checks above; the following steps still run.
        fail(s.verb + ": " + e.what(), s.line);
      } catch (const std::exception& e) {
        fail(s.verb + ": " + e.what(), s.line);
      }
    }
  }
  if (checks_ == 0) {
    // Said before the closing line; stdout goes first so the two keep their order in one stream.
    std::fflush(stdout);
    std::fprintf(stderr, "scenario: warning: nothing was checked (no expect step ran)\n");
  }
  std::printf("%d passed, %d failed\n", passed_, failed_);
  std::fflush(stdout);
  return failed_;
}

void register_core_steps() {
  register_step("key", [](Runner& r, const Step& s) {
    need_args(s, 2, "key NAME INT");
    r.world().prefs().set_int(s.arg(0), s.int_arg(1));
  });
  register_step("key-text", [](Runner& r, const Step& s) {
    need_args(s, 1, "key-text NAME TEXT");
    r.world().prefs().set_string(s.arg(0), s.rest(1));
  });
  register_step("scene", [](Runner& r, const Step& s) {
    need_args(s, 1, "scene NAME-OR-INDEX");
    World& w = r.world();
    auto info = w.scene_info(s.arg(0));
    if (!info) throw StepFailed("no scene \"" + s.arg(0) + "\" in the build list");
    w.load_scene(info->index);
    // The change may take several frames, so frames are stepped until it has settled on the wanted
    // scene, with frame_limit keeping the loop from running forever.
    for (int i = 0; w.scene_change_pending() || w.active_scene().index != info->index; ++i) {
      if (i >= r.frame_limit) throw StepFailed("scene \"" + info->name + "\" did not become active");
      w.step_frame();
    }
  });
  register_step("wait", [](Runner& r, const Step& s) {
    need_args(s, 1, "wait SECONDS");
    double seconds = s.number_arg(0);
    // Must come first: NaN compares false with everything and would slip past both range tests
    // below.
    if (!std::isfinite(seconds)) throw StepFailed("a wait needs a finite number of seconds, not \"" + s.arg(0) + "\"");
    if (seconds < 0) throw StepFailed("a wait can't be negative");
    if (seconds > World::max_run_seconds)
      throw StepFailed("a wait can't be longer than " + std::to_string(int(World::max_run_seconds)) + " seconds");
    r.world().run_seconds(seconds);
  });
  register_step("frames", [](Runner& r, const Step& s) {
    need_args(s, 1, "frames N");
    int n = s.int_arg(0);
    if (n < 0) throw StepFailed("a frame count can't be negative");
    // Compares as doubles. With a limit of 60 seconds and a step of 0.25, for example, up to 240
    // frames would be accepted.
    if (n > World::max_run_seconds / double(r.world().options().frame_step))
      throw StepFailed("a frame count can't run longer than " + std::to_string(int(World::max_run_seconds)) +
                       " seconds");
    r.world().run_frames(n);
  });
  register_step("expect", [](Runner& r, const Step& s) {
    need_args(s, 1, "expect key|active|scene|log|no-log|tappable|clear ...");
    const std::string& what = s.arg(0);
    World& w = r.world();
    if (what == "key") {
      need_args(s, 3, "expect key NAME INT");
      int want = s.int_arg(2);
      // A missing key reads 0, as the game reads it.
      int got = w.prefs().get_int(s.arg(1));
      r.expect(got == want,
               "key " + s.arg(1) + " is " + (w.prefs().has_key(s.arg(1)) ? std::to_string(got) : "missing") +
                   ", expected " + std::to_string(want),
               s.line);
    } else if (what == "active") {
      need_args(s, 3, "expect active NAME true|false");
      bool want = parse_bool(s.arg(2));
      bool got = w.find(s.arg(1)).alive();
      r.expect(got == want, "\"" + s.arg(1) + "\" is " + (got ? "active" : "not active"), s.line);
    } else if (what == "scene") {
      need_args(s, 2, "expect scene NAME");
      std::string got = w.active_scene().name;
      auto info = w.scene_info(s.rest(1));
      // Compares indices, not names. A name that resolves to no scene fails the check instead of
      // throwing.
      r.expect(info && info->index == w.active_scene().index, "the active scene is \"" + got + "\"", s.line);
    } else if (what == "log" || what == "no-log") {
      std::string text = s.rest(1);
      if (text.empty()) throw StepFailed("expect " + what + " needs a text");
      bool seen = r.log().contains(text);
      // The message states what was found, so it reads correctly for a failed "log" and a failed
      // "no-log" alike.
      r.expect(what == "log" ? seen : !seen,
               std::string(seen ? "a log line contains \"" : "no log line contains \"") + text + "\"", s.line);
    } else if (auto it = expectations().find(what); it != expectations().end()) {
      // The handler gets the whole step, so its own words start at argument 1, and it must call
      // expect() itself to be counted as a check.
      it->second(r, s);
    } else {
      throw StepFailed("unknown expectation \"" + what + "\"");
    }
  });
}

}  // namespace engine::scenario
