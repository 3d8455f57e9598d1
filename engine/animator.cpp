/*
 * Builds state machines by name and steps a private copy of their state on each animator. The
 * builder methods fill a controller's parameters, layers, states, transitions and events;
 * set_controller then copies the parameter defaults and creates one current state index per layer,
 * so parameters or layers added to the controller afterwards are unknown to that animator. Once
 * per frame the module calls advance, which moves a layer's time, fires the events passed over,
 * then tests transitions through take and holds. Both play and take change state through enter.
 * Events can run arbitrary operations, so the stepping code looks its state up again after firing
 * them.
 */
#include "engine/animator.h"

#include <cmath>
#include <stdexcept>

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

// ---- controller ---------------------------------------------------------------------------------

AnimatorController& AnimatorController::add_bool(std::string name, bool value) {
  // Names are not checked for duplicates; lookups return the first match, so a second parameter of
  // the same name is never reached.
  parameters_.push_back({std::move(name), ParameterType::boolean, value ? 1.0f : 0.0f});
  return *this;
}

AnimatorController& AnimatorController::add_float(std::string name, float value) {
  parameters_.push_back({std::move(name), ParameterType::floating, value});
  return *this;
}

AnimatorController& AnimatorController::add_int(std::string name, int value) {
  // The default passes through a float, so a large int may be rounded: 16777217 arrives in the
  // animator as 16777216. Values set later with set_integer are not affected.
  parameters_.push_back({std::move(name), ParameterType::integer, float(value)});
  return *this;
}

AnimatorController& AnimatorController::add_trigger(std::string name) {
  parameters_.push_back({std::move(name), ParameterType::trigger, 0});
  return *this;
}

// Returns the layer, adding the missing ones before it. The constructor already made layer 0, so
// asking a new controller for index 2 adds "Layer 1" and "Layer 2". Growing the vector can move
// the layers, so the reference should not be held across a call that may add one.
AnimatorLayer& AnimatorController::layer(int index) {
  if (index < 0) throw std::invalid_argument("layer index " + std::to_string(index) + " is negative");
  while (int(layers_.size()) <= index) {
    layers_.emplace_back();
    layers_.back().name = "Layer " + std::to_string(layers_.size() - 1);
  }
  return layers_[std::size_t(index)];
}

AnimatorState& AnimatorController::add_state(std::string name, float length, bool loop, int layer_index) {
  AnimatorLayer& l = layer(layer_index);
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  l.states.push_back(std::move(s));
  // The reference points into the layer's vector; adding another state to the same layer may
  // invalidate it.
  return l.states.back();
}

// The target name is not checked here, so it may name a state added later; take looks it up when
// the transition is about to happen. The source state must already exist.
Transition& AnimatorController::add_transition(std::string_view from, std::string to, std::vector<Condition> conditions,
                                               int layer_index) {
  AnimatorLayer& l = layer(layer_index);
  for (AnimatorState& s : l.states)
    if (s.name == from) {
      // There is no exit time to begin with; the caller sets one through the returned reference,
      // before adding another transition to the same state.
      s.transitions.push_back({std::move(to), std::move(conditions), std::nullopt, false});
      return s.transitions.back();
    }
  throw std::invalid_argument("controller \"" + name_ + "\" has no state \"" + std::string(from) + "\"");
}

Transition& AnimatorController::add_any_state_transition(std::string to, std::vector<Condition> conditions,
                                                         int layer_index) {
  AnimatorLayer& l = layer(layer_index);
  // With the self flag false, advance skips this entry while its target is the current state, so a
  // condition that stays true does not restart the state every step.
  l.any_state.push_back({std::move(to), std::move(conditions), std::nullopt, false});
  return l.any_state.back();
}

AnimatorController& AnimatorController::add_event(std::string_view state, float time, std::string operation, Arg arg,
                                                  int layer_index) {
  AnimatorLayer& l = layer(layer_index);
  for (AnimatorState& s : l.states)
    if (s.name == state) {
      // Events are kept in the order added, not sorted by time. Within one pass fire_events calls
      // them in this order, even if a later entry has an earlier time.
      s.events.push_back({time, std::move(operation), std::move(arg)});
      return *this;
    }
  throw std::invalid_argument("controller \"" + name_ + "\" has no state \"" + std::string(state) + "\"");
}

AnimatorController& AnimatorController::set_default_state(std::string name, int layer_index) {
  // An unknown name is accepted here; set_controller warns about it and uses the first state.
  layer(layer_index).default_state = std::move(name);
  return *this;
}

// Unlike the builders, a lookup never adds a layer: an index out of range gives null.
const AnimatorState* AnimatorController::find_state(std::string_view name, int layer_index) const {
  if (layer_index < 0 || layer_index >= int(layers_.size())) return nullptr;
  for (const AnimatorState& s : layers_[std::size_t(layer_index)].states)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimatorParameter* AnimatorController::find_parameter(std::string_view name) const {
  for (const AnimatorParameter& p : parameters_)
    if (p.name == name) return &p;
  return nullptr;
}

// ---- animator -----------------------------------------------------------------------------------

namespace {

// Returns the index of the first state with that name, or -1. LayerState stores this index, and -1
// there means the layer has no current state.
int state_index(const AnimatorLayer& l, std::string_view name) {
  for (std::size_t i = 0; i < l.states.size(); ++i)
    if (l.states[i].name == name) return int(i);
  return -1;
}

const char* type_name_of(ParameterType t) {
  switch (t) {
    case ParameterType::boolean: return "bool";
    case ParameterType::floating: return "float";
    case ParameterType::integer: return "int";
    case ParameterType::trigger: return "trigger";
  }
  return "parameter";
}

}  // namespace

// Registers with the current world's module, which holds a weak entry and drops it once the
// animator is gone.
void Animator::awake() { animation().add(*this); }

void Animator::set_controller(AnimatorControllerRef controller) {
  controller_ = std::move(controller);
  // Old values and layer states are discarded even when the new controller is null, which leaves
  // the animator with no layers, so advance does nothing.
  values_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters()) {
    Value v{p.type};
    // Ints live in i and everything else in f. Bool and trigger defaults are reduced to exactly 0
    // or 1.
    if (p.type == ParameterType::integer) v.i = int(p.default_value);
    else v.f = (p.type == ParameterType::floating) ? p.default_value : (p.default_value != 0 ? 1.0f : 0.0f);
    values_.emplace_back(p.name, v);
  }
  for (const AnimatorLayer& l : controller_->layers()) {
    LayerState ls;
    // An empty default name picks state 0. A name that is not found gives -1, which becomes 0
    // below if the layer has states; a layer without states keeps -1 and is skipped by advance.
    int start = l.default_state.empty() ? (l.states.empty() ? -1 : 0) : state_index(l, l.default_state);
    if (start < 0 && !l.states.empty()) {
      log_warning("animator controller \"" + controller_->name() + "\" has no default state \"" + l.default_state +
                  "\"; starting in \"" + l.states.front().name + "\"");
      start = 0;
    }
    ls.state = start;
    layers_.push_back(ls);
  }
}

// Lookup for the setters: a missing name or a different type logs a warning naming the calling
// setter and returns null, so the setter changes nothing.
Animator::Value* Animator::find_value(std::string_view name, ParameterType type, const char* verb) {
  for (auto& [n, v] : values_)
    if (n == name) {
      if (v.type == type) return &v;
      log_warning("animator on \"" + object().name() + "\": parameter \"" + std::string(name) + "\" is a " +
                  type_name_of(v.type) + ", not a " + type_name_of(type) + " (" + verb + ")");
      return nullptr;
    }
  log_warning("animator on \"" + object().name() + "\": no parameter \"" + std::string(name) + "\" (" + verb + ")");
  return nullptr;
}

// Lookup for reading: it neither checks the type nor logs. The getters test the type themselves
// and fall back to false or zero.
const Animator::Value* Animator::find_value(std::string_view name) const {
  for (auto& [n, v] : values_)
    if (n == name) return &v;
  return nullptr;
}

void Animator::set_bool(std::string_view name, bool value) {
  if (Value* v = find_value(name, ParameterType::boolean, "set_bool")) v->f = value ? 1.0f : 0.0f;
}

bool Animator::get_bool(std::string_view name) const {
  const Value* v = find_value(name);
  return v && v->type == ParameterType::boolean && v->f != 0;
}

void Animator::set_float(std::string_view name, float value) {
  if (Value* v = find_value(name, ParameterType::floating, "set_float")) v->f = value;
}

float Animator::get_float(std::string_view name) const {
  const Value* v = find_value(name);
  return v && v->type == ParameterType::floating ? v->f : 0.0f;
}

void Animator::set_integer(std::string_view name, int value) {
  if (Value* v = find_value(name, ParameterType::integer, "set_integer")) v->i = value;
}

int Animator::get_integer(std::string_view name) const {
  const Value* v = find_value(name);
  return v && v->type == ParameterType::integer ? v->i : 0;
}

void Animator::set_trigger(std::string_view name) {
  // A trigger is a flag, not a counter: setting it twice before a transition uses it allows one
  // transition.
  if (Value* v = find_value(name, ParameterType::trigger, "set_trigger")) v->f = 1;
}

void Animator::reset_trigger(std::string_view name) {
  if (Value* v = find_value(name, ParameterType::trigger, "reset_trigger")) v->f = 0;
}

bool Animator::has_parameter(std::string_view name) const { return find_value(name) != nullptr; }

const AnimatorLayer* Animator::layer_of(int layer) const {
  // The bound is the animator's own layer list, so a non-null result also means the index is valid
  // in layers_.
  if (!controller_ || layer < 0 || layer >= int(layers_.size())) return nullptr;
  return &controller_->layers()[std::size_t(layer)];
}

// With a negative layer the first layer holding the state is chosen; if none does, layer stays
// negative, layer_of returns null and the warning is logged. Parameters and pending triggers are
// left alone.
void Animator::play(std::string_view state, int layer, float normalized_time) {
  if (layer < 0)
    for (int i = 0; i < int(layers_.size()); ++i)
      if (state_index(*layer_of(i), state) >= 0) {
        layer = i;
        break;
      }
  const AnimatorLayer* l = layer_of(layer);
  int index = l ? state_index(*l, state) : -1;
  if (index < 0) {
    log_warning("animator on \"" + object().name() + "\": no state \"" + std::string(state) + "\"" +
                (layer < 0 ? std::string() : " on layer " + std::to_string(layer)) + " to play");
    return;
  }
  LayerState& ls = layers_[std::size_t(layer)];
  // Negative infinity is the keep_time default, meaning no time was given. Any other value
  // restarts the state at that time even if it is already current, with NaN treated as 0.
  bool keep = std::isinf(normalized_time) && normalized_time < 0;
  if (keep) {
    if (ls.state != index) enter(*l, ls, index, 0);
  } else {
    enter(*l, ls, index, std::isnan(normalized_time) ? 0.0 : double(normalized_time));
  }
}

void Animator::set_normalized_time(float normalized_time, int layer) {
  const AnimatorLayer* l = layer_of(layer);
  if (!l || layers_[std::size_t(layer)].state < 0) return;
  LayerState& ls = layers_[std::size_t(layer)];
  ls.time = std::isnan(normalized_time) ? 0.0 : double(normalized_time);
  // Lets an event lying exactly on the forced time fire at the next advance; otherwise only events
  // after it would.
  ls.fresh = true;
}

AnimatorStateInfo Animator::current_state(int layer) const {
  const AnimatorLayer* l = layer_of(layer);
  if (!l) return {};
  const LayerState& ls = layers_[std::size_t(layer)];
  if (ls.state < 0) return {};
  const AnimatorState& s = l->states[std::size_t(ls.state)];
  return {s.name, float(ls.time), s.length, s.loop};
}

std::string Animator::current_state_name(int layer) const { return current_state(layer).name; }
float Animator::normalized_time(int layer) const { return current_state(layer).normalized_time; }
bool Animator::is_in_state(std::string_view state, int layer) const {
  const AnimatorLayer* l = layer_of(layer);
  return l && layers_[std::size_t(layer)].state >= 0 && l->states[std::size_t(layers_[std::size_t(layer)].state)].name == state;
}

// Changes state without firing anything. Marking it fresh makes the next advance include the start
// time, so an event at time 0 is not missed.
void Animator::enter(const AnimatorLayer&, LayerState& ls, int state, double time) {
  ls.state = state;
  ls.time = time;
  ls.fresh = true;
}

// Tests one condition against the animator's values. An unknown parameter, or a mode that does not
// fit its type, is false, so the transition is not taken.
bool Animator::holds(const Condition& c) const {
  const Value* v = find_value(c.parameter);
  if (!v) return false;
  switch (v->type) {
    case ParameterType::boolean:
    case ParameterType::trigger:
      if (c.mode == Condition::is_true) return v->f != 0;
      // A trigger cannot be tested for being clear; this mode works on bools only.
      if (c.mode == Condition::is_false) return v->f == 0 && v->type == ParameterType::boolean;
      return false;
    case ParameterType::floating:
    case ParameterType::integer: {
      // Ints are compared as floats, so neighbouring values beyond 2^24 can compare equal. Float
      // equality is exact, without tolerance.
      float x = v->type == ParameterType::integer ? float(v->i) : v->f;
      switch (c.mode) {
        case Condition::greater: return x > c.threshold;
        case Condition::less: return x < c.threshold;
        case Condition::equals: return x == c.threshold;
        case Condition::not_equals: return x != c.threshold;
        default: return false;
      }
    }
  }
  return false;
}

// Takes the transition if its exit time is reached and all conditions hold. Time keeps growing
// past 1, so an exit time of 0.9 stays satisfied in later passes of a loop. With no conditions and
// no exit time it is taken at the first test.
bool Animator::take(const Transition& t, const AnimatorLayer& layer, LayerState& ls) {
  if (t.exit_time && ls.time < double(*t.exit_time)) return false;
  for (const Condition& c : t.conditions)
    if (!holds(c)) return false;
  // The target is resolved before triggers are cleared, so a transition to an unknown state leaves
  // them pending.
  int target = state_index(layer, t.to);
  if (target < 0) {
    log_warning("animator on \"" + object().name() + "\": transition to unknown state \"" + t.to + "\"");
    return false;
  }
  // The triggers it tested are used up.
  for (const Condition& c : t.conditions)
    for (auto& [n, v] : values_)
      if (n == c.parameter && v.type == ParameterType::trigger) v.f = 0;
  // The new state starts at 0 and any overshoot is dropped: leaving at 1.2 with exit time 1 does
  // not carry 0.2 over.
  enter(layer, ls, target, 0);
  return true;
}

void Animator::fire_events(const AnimatorState& s, double from, double to, bool inclusive) {
  if (s.events.empty() || !(to > from || (inclusive && to >= from))) return;
  Ref<Animator> self(this);
  // Passes of the state covered by (from, to]: only the first for a state that does not loop.
  long first = long(std::floor(from));
  long last = s.loop ? long(std::floor(to)) : 0;
  // A non-looping state beyond its end, say from 1.2, has first 1 and last 0; clamping keeps the
  // loop on pass 0, where events already passed are filtered out.
  if (first > last) first = last;
  for (long k = first; k <= last; ++k) {
    for (const AnimationEvent& e : s.events) {
      double at = double(k) + double(e.time);
      bool after_start = inclusive ? at >= from : at > from;
      if (!after_start || at > to) continue;
      Animator* a = self.try_get();
      // The rest of this step's events are lost, not postponed, because advance stored the new
      // time before calling here.
      if (!a || !a->is_active_and_enabled()) return;  // an event hid or destroyed it
      int received = 0;
      Object& o = a->object();
      // Receivers are collected before any is called, since an operation may add or remove
      // components while the list is being walked. The references let those destroyed by an
      // earlier receiver be skipped.
      std::vector<Ref<Component>> targets;
      for (const auto& c : o.components())
        if (c->operations().find(e.operation)) targets.emplace_back(c.get());
      for (auto& t : targets)
        if (Component* c = t.try_get()) {
          ++received;
          c->call(e.operation, e.arg);
        }
      if (received == 0)
        log_error("animation event \"" + e.operation + "\" of state \"" + s.name + "\" on \"" + o.name() +
                  "\" has no receiver");
    }
  }
}

void Animator::advance(float dt) {
  if (!controller_) return;
  AnimatorControllerRef keep_alive = controller_;  // an event may swap the controller
  Ref<Animator> self(this);
  for (std::size_t li = 0; li < layers_.size() && li < keep_alive->layers().size(); ++li) {
    const AnimatorLayer& layer = keep_alive->layers()[li];
    if (layers_[li].state < 0) continue;
    {
      LayerState& ls = layers_[li];
      const AnimatorState& s = layer.states[std::size_t(ls.state)];
      // Non-positive lengths count as 1/60 second, which also avoids dividing by zero.
      double length = s.length > 0 ? double(s.length) : 1.0 / 60.0;
      double from = ls.time;
      bool inclusive = ls.fresh;
      // Seconds become passes: 0.5 s in a 2 s state at speed 1 adds 0.25. The time and the fresh
      // flag are written before the events fire, so a play() or set_normalized_time() made by an
      // event is not overwritten.
      ls.time = from + double(dt) * double(s.speed) * double(speed) / length;
      ls.fresh = false;
      fire_events(s, from, ls.time, inclusive);
    }
    // An event may have destroyed this animator or replaced its controller. Whether it is alive
    // must be tested first, as the other tests read its members.
    if (!self.alive() || controller_ != keep_alive || li >= layers_.size()) return;
    // Fetched again because an event may have changed the state; the transitions tested are then
    // those of the new state.
    LayerState& ls = layers_[li];
    const AnimatorState& s = layer.states[std::size_t(ls.state)];
    bool moved = false;
    for (const Transition& t : layer.any_state) {
      if (!t.can_transition_to_self && t.to == s.name) continue;
      // The first transition taken wins, so order in the list is priority. At most one is taken
      // per layer and step, and the state's own are tried only if none of these was.
      if ((moved = take(t, layer, ls))) break;
    }
    if (!moved)
      for (const Transition& t : s.transitions)
        if (take(t, layer, ls)) break;
  }
}

// ---- the module ---------------------------------------------------------------------------------

void Animation::late_frame(World&, float dt, float unscaled_dt) {
  std::size_t n = animators_.size();  // those woken by an event wait for the next frame
  // Indexed rather than iterated, because an event may wake an animator, and add() can then
  // reallocate the list during the loop.
  for (std::size_t i = 0; i < n; ++i) {
    Animator* a = animators_[i].try_get();
    if (!a || !a->is_active_and_enabled() || a->is_being_destroyed()) continue;
    a->advance(a->unscaled_time ? unscaled_dt : dt);
  }
  // Dead entries are removed only after the loop, so indices stay valid while events run. Hidden
  // or disabled animators stay registered and continue when active again.
  std::erase_if(animators_, [](const Ref<Animator>& r) { return !r.alive(); });
}

Animation& animation() { return World::current().module_or_add<Animation>(); }

}  // namespace engine
