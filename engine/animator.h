#pragma once
// Animation state machines. A controller (content, shared by the animators that use it) holds named
// parameters and layers of states with lengths, looping and transitions; an Animator runs one copy
// of it on its object: the current state per layer, its normalised time, the parameter values.
//
// Normalised time is the time in the state divided by its length. It keeps growing past 1 (looping
// or not), can be forced with play(), and starts again at 0 whenever a transition changes the state.
// The animators advance at frame step 6 on scaled time; hiding and showing the object keeps their
// state and parameters.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/module.h"
#include "engine/operations.h"

namespace engine {

enum class ParameterType : std::uint8_t { boolean, floating, integer, trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::boolean;
  float default_value = 0;  ///< bools and triggers: non-zero is set
};

/// One test of a transition.
struct Condition {
  enum Mode : std::uint8_t {
    is_true,     ///< a bool is set, or a trigger is pending
    is_false,    ///< a bool is clear
    greater,     ///< float or int above the threshold
    less,        ///< float or int below the threshold
    equals,      ///< int equal to the threshold
    not_equals,  ///< int not equal to the threshold
  };
  std::string parameter;
  Mode mode = is_true;
  float threshold = 0;
};

/// A move to `to` when every condition holds (and, with an exit time, once the normalised time has
/// reached it). Triggers a transition tests are used up when it is taken.
struct Transition {
  std::string to;
  std::vector<Condition> conditions;
  std::optional<float> exit_time;
  /// Any-state transitions only: whether it may restart the state it leads to.
  bool can_transition_to_self = false;
};

/// At normalised time `time` (0..1 of one pass through the state) the animator calls the operation
/// `operation` with `arg` on every component of its object that has it.
struct AnimationEvent {
  float time = 0;
  std::string operation;
  Arg arg;
};

struct AnimatorState {
  std::string name;
  float length = 1;  ///< seconds of one pass; 0 or less counts as one frame
  bool loop = false;
  float speed = 1;
  std::vector<Transition> transitions;
  std::vector<AnimationEvent> events;
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  std::vector<AnimatorState> states;
  std::vector<Transition> any_state;  ///< tested before the current state's own transitions
  std::string default_state;          ///< empty: the first state
};

/// A controller, built as content and shared:
///
///   auto c = std::make_shared<engine::AnimatorController>("Character");
///   c->add_float("CarStatus");
///   c->add_state("Idle", 1.0f, true);
///   c->add_state("OpenDoor", 1.2f);
///   c->add_transition("Idle", "OpenDoor", {{"CarStatus", engine::Condition::equals, 1}});
class AnimatorController {
 public:
  explicit AnimatorController(std::string name = "Controller") : name_(std::move(name)) { layers_.emplace_back(); }

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorLayer>& layers() const { return layers_; }
  std::vector<AnimatorLayer>& layers() { return layers_; }

  AnimatorController& add_bool(std::string name, bool value = false);
  AnimatorController& add_float(std::string name, float value = 0);
  AnimatorController& add_int(std::string name, int value = 0);
  AnimatorController& add_trigger(std::string name);
  /// A state on `layer` (0 the base layer; a new layer index adds layers up to it).
  AnimatorState& add_state(std::string name, float length = 1, bool loop = false, int layer = 0);
  /// A transition from `from` (which must exist on that layer; throws std::invalid_argument otherwise).
  Transition& add_transition(std::string_view from, std::string to, std::vector<Condition> conditions = {},
                             int layer = 0);
  Transition& add_any_state_transition(std::string to, std::vector<Condition> conditions = {}, int layer = 0);
  AnimatorController& add_event(std::string_view state, float time, std::string operation, Arg arg = {}, int layer = 0);
  AnimatorController& set_default_state(std::string name, int layer = 0);

  const AnimatorState* find_state(std::string_view name, int layer = 0) const;
  const AnimatorParameter* find_parameter(std::string_view name) const;

 private:
  AnimatorLayer& layer(int index);
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorLayer> layers_;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

/// The current state of one layer.
struct AnimatorStateInfo {
  std::string name;
  float normalized_time = 0;
  float length = 0;
  bool loop = false;
};

class Animator : public Behaviour<Animator> {
 public:
  static constexpr float keep_time = -std::numeric_limits<float>::infinity();

  /// Starts every layer in its default state at time 0 with the parameters' defaults.
  void set_controller(AnimatorControllerRef controller);
  const AnimatorControllerRef& controller() const { return controller_; }

  // Parameters. An unknown name, or one of another type, logs a warning and changes nothing.
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  void set_integer(std::string_view name, int value);
  int get_integer(std::string_view name) const;
  /// Pending until a transition uses it (or reset_trigger).
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool has_parameter(std::string_view name) const;

  /// Jumps to `state` on `layer` (-1: the first layer that has it). With `normalized_time` the state
  /// starts there; without it, a state that is already current keeps its time and another starts at
  /// 0. An unknown state logs a warning and changes nothing.
  void play(std::string_view state, int layer = -1, float normalized_time = keep_time);
  /// Forces the current state's normalised time on `layer`.
  void set_normalized_time(float normalized_time, int layer = 0);

  std::string current_state_name(int layer = 0) const;
  float normalized_time(int layer = 0) const;
  AnimatorStateInfo current_state(int layer = 0) const;
  bool is_in_state(std::string_view state, int layer = 0) const;
  int layer_count() const { return int(layers_.size()); }

  /// Multiplies every state's speed.
  float speed = 1;
  /// Advance on real time instead of scaled time.
  bool unscaled_time = false;

  /// One step of `dt` seconds: time passes, events fire, then one transition per layer may be taken.
  /// The module calls this for every active, enabled animator; tests may call it directly.
  void advance(float dt);

  void awake() override;

 private:
  struct Value {
    ParameterType type;
    float f = 0;  // bools and triggers: 0 or 1; ints: held exactly up to 2^24
    int i = 0;
  };
  struct LayerState {
    int state = -1;
    double time = 0;        // normalised
    bool fresh = true;      // no time has passed since entering: events at 0 may still fire
  };
  Value* find_value(std::string_view name, ParameterType type, const char* verb);
  const Value* find_value(std::string_view name) const;
  bool holds(const Condition& c) const;
  bool take(const Transition& t, const AnimatorLayer& layer, LayerState& ls);
  void enter(const AnimatorLayer& layer, LayerState& ls, int state, double time);
  void fire_events(const AnimatorState& s, double from, double to, bool inclusive);
  const AnimatorLayer* layer_of(int layer) const;

  AnimatorControllerRef controller_;
  std::vector<std::pair<std::string, Value>> values_;
  std::vector<LayerState> layers_;
};

/// Advances the animators at frame step 6.
class Animation : public Module {
 public:
  void late_frame(World& w, float dt, float unscaled_dt) override;
  void add(Animator& a) { animators_.emplace_back(&a); }
  int count() const { return int(animators_.size()); }

 private:
  std::vector<Ref<Animator>> animators_;
};

/// The running world's animation module (added on first use).
Animation& animation();

}  // namespace engine
