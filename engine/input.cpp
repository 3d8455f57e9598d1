#include "engine/input.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/ui_pointer.h"
#include "engine/world.h"

namespace engine {
namespace {

// "Mouse X" per pixel dragged in a frame, about what a desktop mouse gives.
constexpr float look_per_pixel = 0.1f;

float dead_zone(float v) {
  const float dz = 0.2f;
  if (std::abs(v) < dz) return 0;
  return (v - std::copysign(dz, v)) / (1 - dz);
}

float clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

/// The keys and pad buttons that trigger actions, each with its actions in the order tried.
const std::vector<std::string>* actions_of_key(std::string_view key) {
  static const std::vector<std::string> back{"close_ad", "pause"}, use{"get_in_out"};
  static const std::map<std::string, const std::vector<std::string>*, std::less<>> table{
      {"Escape", &back}, {"Pad Start", &back}, {"Pad Back", &back}, {"AC Back", &back},
      {"E", &use},       {"Return", &use},     {"Pad B", &use},     {"Pad Y", &use}};
  auto it = table.find(key);
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

// ---- from a front end ---------------------------------------------------------------------------

void Input::key(std::string_view name, bool down) { key_queue_.push_back({std::string(name), down}); }

void Input::pad_axis(std::string_view name, float value) {
  fed_ = true;
  pad_axes_[std::string(name)] = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void Input::apply_key(const std::string& name, bool down) {
  fed_ = true;
  if (down) keys_.insert(name);
  else keys_.erase(name);
  if (name == "Space" || name == "Pad A") set_button("Jump", key_held("Space", "Pad A"));
  if (!down) return;
  if (const std::vector<std::string>* actions = actions_of_key(name))
    for (const std::string& a : *actions)
      if (trigger_action(a)) break;
}

bool Input::key_held(std::string_view a, std::string_view b) const {
  return keys_.count(a) > 0 || (!b.empty() && keys_.count(b) > 0);
}

// ---- actions ------------------------------------------------------------------------------------

void Input::bind_action(std::string name, std::function<bool()> fn) { actions_[std::move(name)] = std::move(fn); }

void Input::unbind_action(std::string_view name) {
  if (auto it = actions_.find(name); it != actions_.end()) actions_.erase(it);
}

bool Input::trigger_action(std::string_view name) {
  auto it = actions_.find(name);
  if (it == actions_.end() || !it->second) return false;
  // The ad takes everything but its own closing.
  if (name != "close_ad" && pointers().screen_covered()) return false;
  std::function<bool()> fn = it->second;  // an action may rebind itself
  try {
    return fn();
  } catch (const std::exception& e) {
    log_error("action \"" + std::string(name) + "\" stopped: " + e.what());
    return false;
  }
}

// ---- touch holds --------------------------------------------------------------------------------

void Input::hold_axis(const void* who, std::string_view axis, float value) {
  release_axis(who);
  holds_.push_back({who, std::string(axis), value});
  set_axis(axis, value);
}

void Input::release_axis(const void* who) {
  for (auto it = holds_.begin(); it != holds_.end(); ++it)
    if (it->who == who) {
      std::string axis = it->axis;
      holds_.erase(it);
      set_axis(axis, 0);
      return;
    }
}

// ---- composing the axes -------------------------------------------------------------------------

void Input::write_axis(const std::string& name, float value) {
  // Only changes are written, so a value the game holds (a flight level's "Vertical") stays until
  // the player moves that control; after a scene load clears the axes, a held control comes back.
  auto it = written_.find(name);
  bool same = it != written_.end() && it->second == value;
  if (same && (value == 0 || has_axis(name))) return;
  set_axis(name, value);
  written_[name] = value;
}

void Input::compose_axes(World& w) {
  Pointers* p = w.module<Pointers>();
  // Until a front end feeds anything, the axes are code's and the scenario's alone.
  if (!fed_ && !(p && p->fed())) return;
  auto pad = [&](const char* name) {
    auto it = pad_axes_.find(name);
    return it == pad_axes_.end() ? 0.0f : it->second;
  };
  auto holds = [&](std::string_view axis) {
    float sum = 0;
    for (const Hold& h : holds_)
      if (h.axis == axis) sum += h.value;
    return sum;
  };
  const glm::vec2 knob = p ? p->joystick().knob : glm::vec2(0);
  const glm::vec2 look = p ? p->take_look_delta() : glm::vec2(0);
  float kb_h = float(key_held("D", "Right")) - float(key_held("A", "Left"));
  float kb_v = float(key_held("W", "Up")) - float(key_held("S", "Down"));
  float pad_h = dead_zone(pad("LeftX"));
  float pad_v = -dead_zone(pad("LeftY")) + pad("TriggerRight") - pad("TriggerLeft");
  write_axis("Horizontal", clamp1(kb_h + knob.x + pad_h + holds("Horizontal")));
  write_axis("Vertical", clamp1(kb_v + knob.y + pad_v + holds("Vertical")));
  // "Jump" is a button to the walker and an axis to the helicopter's lift: both come from the same
  // space bar, pad button and lift pad.
  write_axis("Jump", clamp1(float(key_held("Space", "Pad A")) + holds("Jump")));
  write_axis("Mouse X", look.x * look_per_pixel + dead_zone(pad("RightX")));
  write_axis("Mouse Y", look.y * look_per_pixel - dead_zone(pad("RightY")));
}

void Input::set_axis(std::string_view name, float value) {
  auto it = axes_.find(name);
  if (it == axes_.end()) axes_.emplace(std::string(name), value);
  else it->second = value;
}

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

bool Input::has_axis(std::string_view name) const { return axes_.count(name) > 0; }

void Input::set_button(std::string_view name, bool down) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) it = buttons_.emplace(std::string(name), Edge{}).first;
  it->second.raw = down;
}

bool Input::button(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && it->second.current;
}

bool Input::button_down(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && down_edge(it->second);
}

bool Input::button_up(std::string_view name) const {
  auto it = buttons_.find(name);
  return it != buttons_.end() && up_edge(it->second);
}

void Input::set_pointer(int button, bool down) {
  if (button >= 0 && button < 3) pointers_[button].raw = down;
}

bool Input::pointer(int button) const { return button >= 0 && button < 3 && pointers_[button].current; }
bool Input::pointer_down(int button) const { return button >= 0 && button < 3 && down_edge(pointers_[button]); }
bool Input::pointer_up(int button) const { return button >= 0 && button < 3 && up_edge(pointers_[button]); }

void Input::latch_input(World& w) {
  // At most one press or release per key each frame; the rest wait, in order.
  std::set<std::string, std::less<>> changed;
  std::vector<KeyEvent> now = std::move(key_queue_), later;
  key_queue_.clear();
  for (KeyEvent& e : now) {
    if (changed.count(e.name)) {
      later.push_back(std::move(e));
      continue;
    }
    changed.insert(e.name);
    apply_key(e.name, e.down);
  }
  later.insert(later.end(), key_queue_.begin(), key_queue_.end());
  key_queue_ = std::move(later);
  compose_axes(w);
  for (auto& [name, e] : buttons_) {
    e.previous = e.current;
    e.current = e.raw;
  }
  for (Edge& e : pointers_) {
    e.previous = e.current;
    e.current = e.raw;
  }
}

// Buttons are kept, so one held across a scene change does not produce a second down edge.
void Input::scene_unloading(World&) { axes_.clear(); }

Input& input() { return World::current().module_or_add<Input>(); }

}  // namespace engine
