#pragma once
// Input: named axes read by value, virtual axes that code and on-screen controls set, buttons and
// pointer buttons with edges. Keyboard, mouse, gamepad and touch front ends feed the same names.
#include <map>
#include <string>
#include <string_view>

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

  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, Edge, std::less<>> buttons_;
  Edge pointers_[3];
  glm::vec2 pointer_position_{0};
};

/// The running world's input (added to it on first use).
Input& input();

}  // namespace engine
