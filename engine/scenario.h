#pragma once
// Scenarios: plain-text scripts, one step per line, that drive the game from outside.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace engine {
class World;
}

namespace engine::scenario {

struct Step {
  int line = 0;
  std::string verb;
  std::vector<std::string> args;  ///< whitespace-separated words after the verb
  std::string text;               ///< everything after the verb, trimmed

  /// The text after the first `words` arguments, trimmed (for steps that end in free text).
  std::string rest(std::size_t words) const;
  const std::string& arg(std::size_t i) const;
  int int_arg(std::size_t i) const;
  double number_arg(std::size_t i) const;
  /// How many of the words the handler took (through arg, rest and the typed readers): words it
  /// never took are words it did not understand.
  std::size_t words_taken() const { return taken_; }

 private:
  mutable std::size_t taken_ = 0;
};

/// Thrown by a step that can't be done; the runner reports it with the step's line.
class StepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Runner;
using StepHandler = std::function<void(Runner&, const Step&)>;

/// Registers a step verb. Modules register their own steps; registering a verb again replaces it.
void register_step(std::string verb, StepHandler handler);
bool has_step(std::string_view verb);
/// Registers `expect WHAT ...` for a module's own checks; the handler gets the whole step (its
/// first argument is WHAT) and counts the check with Runner::expect.
void register_expectation(std::string what, StepHandler handler);
/// The steps of the engine core: key, key-text, scene, wait, frames, expect.
void register_core_steps();

class Runner {
 public:
  explicit Runner(World& world);

  /// Parses a scenario; unknown steps are failures reported with their line. Returns false when any.
  bool parse(std::string_view text);
  bool load_file(const std::string& path);
  /// Runs every step in order; a step that can't be done is one failure and the run goes on.
  /// Prints "N passed, N failed" and returns the number of failures.
  int run();

  World& world() { return world_; }
  /// Counts one check.
  void expect(bool ok, const std::string& what, int line);
  void fail(const std::string& what, int line);
  /// Checks counted so far, passed or failed.
  int checks() const { return checks_; }
  int passed() const { return passed_; }
  int failed() const { return failed_; }
  const LogCapture& log() const { return log_; }
  /// The buttons the run's taps clicked, one line each: the scene, a tab, one binding of the button.
  void note_tapped(std::string line) { tapped_.push_back(std::move(line)); }
  const std::vector<std::string>& tapped() const { return tapped_; }
  /// Frames a waiting step may take before it is given up.
  int frame_limit = 3600;

 private:
  World& world_;
  std::vector<Step> steps_;
  int passed_ = 0;
  int failed_ = 0;
  int checks_ = 0;
  LogCapture log_;
  std::vector<std::string> tapped_;
};

}  // namespace engine::scenario
