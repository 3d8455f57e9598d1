/*
 * Holds named axes, named buttons and three pointer buttons for the running world. Axis writes can
 * be read back at once, while button and pointer writes only change raw. latch_input then shifts
 * current into previous and raw into current, and the edge queries compare those two, so it should
 * run once per frame before anything reads buttons.
 */
#include "engine/input.h"

#include "engine/world.h"

namespace engine {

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

// A press latched in frame 5 gives current true and previous false, so button_down holds until
// frame 6 makes both true. A press and release between two latches leaves no edge.
void Input::latch_input(World&) {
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

Input& input() {
  World& w = World::current();
  if (Input* in = w.module<Input>()) return *in;
  return w.add_module<Input>();
}

}  // namespace engine
