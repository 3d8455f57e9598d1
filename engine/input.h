#pragma once
// Input: named axes read by value, virtual axes that code and on-screen controls set, buttons and
// pointer buttons with edges, and named actions. Keyboard, mouse, gamepad and touch front ends feed
// the same names: keys and pad buttons by name (see engine/ui_pointer.h for a front end's frame).
//
// Keys and pad buttons either move an axis (W/S and Up/Down "Vertical", A/D and Left/Right
// "Horizontal", the left stick both, the triggers "Vertical", the right stick "Mouse X/Y"), hold an
// action ("jump": Space, Pad A, the "Jump" button and axis), or trigger named actions in order,
// the first that does something wins:
//   Escape, Pad Start, Pad Back, AC Back   "close_ad", then "pause"
//   E, Return, Pad B, Pad Y                "get_in_out"
// The game's content binds what an action does (bind_action); an unbound action does nothing.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/module.h"

namespace engine {

class Input : public Module {
 public:
  /// Setting a virtual axis creates it; the value holds until written again. Takes effect at once.
  void set_axis(std::string_view name, float value);
  /// An unknown axis reads 0.
  float axis(std::string_view name) const;
  bool has_axis(std::string_view name) const;

  /// Buttons by name ("Jump", "Fire1", ...). A press or release shows as an edge in the next frame.
  void set_button(std::string_view name, bool down);
  bool button(std::string_view name) const;
  bool button_down(std::string_view name) const;  ///< went down this frame
  bool button_up(std::string_view name) const;    ///< went up this frame

  /// Pointer (mouse or touch) buttons, 0 = primary, with the pointer position in screen pixels.
  void set_pointer(int button, bool down);
  void set_pointer_position(glm::vec2 position) { pointer_position_ = position; }
  glm::vec2 pointer_position() const { return pointer_position_; }
  bool pointer(int button) const;
  bool pointer_down(int button) const;
  bool pointer_up(int button) const;

  // ---- from a front end (queued for the next input step) --------------------------------------
  /// A key or pad button by name went down or up ("W", "Space", "Escape", "Pad A").
  void key(std::string_view name, bool down);
  /// A gamepad axis by name, -1..1 (triggers 0..1): "LeftX", "LeftY" (down positive), "RightX",
  /// "RightY", "TriggerLeft", "TriggerRight".
  void pad_axis(std::string_view name, float value);

  // ---- actions --------------------------------------------------------------------------------
  /// What a named action does: true when it did something (so the keys' next action is not tried).
  void bind_action(std::string name, std::function<bool()> fn);
  void unbind_action(std::string_view name);
  /// Runs the action now; false when unbound or it did nothing. Only "close_ad" runs while a
  /// full-screen cover (an ad) takes every tap.
  bool trigger_action(std::string_view name);

  // ---- touch holds ----------------------------------------------------------------------------
  /// A pad held by `who` adds `value` to `axis` (written at once) until released.
  void hold_axis(const void* who, std::string_view axis, float value);
  void release_axis(const void* who);

  /// Frame step 2: keys and pad buttons into actions and axes, then every edge latched.
  void latch_input(World&) override;
  /// Virtual axes are cleared when a scene loads.
  void scene_unloading(World&) override;

 private:
  struct Edge {
    bool raw = false;      // as fed by the front end or code
    bool current = false;  // latched this frame
    bool previous = false;
  };
  static bool down_edge(const Edge& e) { return e.current && !e.previous; }
  static bool up_edge(const Edge& e) { return !e.current && e.previous; }

  void apply_key(const std::string& name, bool down);
  void compose_axes(World& w);
  void write_axis(const std::string& name, float value);
  bool key_held(std::string_view a, std::string_view b = {}) const;

  struct KeyEvent {
    std::string name;
    bool down;
  };
  struct Hold {
    const void* who;
    std::string axis;
    float value;
  };
  std::vector<KeyEvent> key_queue_;
  std::set<std::string, std::less<>> keys_;
  std::map<std::string, float, std::less<>> pad_axes_;
  std::map<std::string, std::function<bool()>, std::less<>> actions_;
  std::vector<Hold> holds_;
  std::map<std::string, float> written_;  // what the front-end controls last wrote to each axis
  bool fed_ = false;
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Edge, std::less<>> buttons_;
  Edge pointers_[3];
  glm::vec2 pointer_position_{0};
};

/// The running world's input.
Input& input();

}  // namespace engine
