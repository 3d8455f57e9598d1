#pragma once
// Pointer routing: every pointer (the mouse, each finger, a scenario's finger) goes through one hit
// test to the topmost element under it, and one place delivers its press, drags and release.
//
// What a front end does each frame (the window, the page, a test):
//
//   // 1. turn its own events into engine events, in UI coordinates (screen pixels, y up):
//   engine::pointers().down(id, p);   // a finger or the left mouse button lands; id is the front
//   engine::pointers().move(id, p);   // end's own number for that finger, stable while it is down
//   engine::pointers().up(id, p);
//   engine::pointers().wheel(p, steps);
//   engine::input().key(name, down);  // "W", "Up", "Space", "Escape", "Return", "Pad A", "Pad Start"
//   engine::input().pad_axis(name, value);  // "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft"...
//   // 2. run the frame: routing, actions, the game, on_gui
//   world.step_frame(dt);
//   // 3. draw: lay_out() (the canvases), gui::labels(), pointers().joystick(), ui().covers()
//
// Events are queued and delivered at the frame's input step, at most one press or release per
// pointer (and key) a frame, so a tap that lands and lifts between two frames still shows both.
// The front end never hit-tests and never names a game class: what a key does is an action the
// game's content binds (see Input::bind_action).
#include <cstdint>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/handle.h"
#include "engine/module.h"
#include "engine/rendering.h"

namespace engine {

class Button;
class Component;
class Object;

/// A component that takes a held pointer: a pedal, a pad, a wheel, a slider, a scroll view.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  /// Takes a press now (enabled, interactable).
  virtual bool takes_pointer() const = 0;
  virtual void pointer_pressed(glm::vec2 /*p*/) {}
  virtual void pointer_dragged(glm::vec2 /*p*/, glm::vec2 /*delta*/) {}
  /// The last pointer holding it let go (or slid off).
  virtual void pointer_released() {}
  /// A thumb slides from one to the next (pedals, pads): a drag lets go of this one when it leaves it
  /// and presses the one it reaches.
  virtual bool slides() const { return false; }
};

/// What a pointer landing at a point reaches.
enum class PointerRole : std::uint8_t { none, cover, button, target, joystick, look };

struct PointerHit {
  PointerRole role = PointerRole::none;
  const Object* element = nullptr;  ///< the topmost element under the point, when any
  Ref<Button> button;               ///< role button
  Ref<Component> target;            ///< role target: a component that is a PointerTarget
  int cover = -1;                   ///< role cover: its index in ui().covers()
};

/// The on-screen joystick of a walker: it shows while something walks, and a press in its corner
/// brings it under the thumb.
struct Joystick {
  bool shown = false;
  bool held = false;
  glm::vec2 centre{0};  ///< pixels
  float radius = 0;
  glm::vec2 knob{0};    ///< -1..1 each way
};

/// Pixels per unit of the engine's own controls and the front ends' overlays, laid out for a
/// 1280 x 720 screen.
float overlay_scale(int width, int height);
glm::vec2 joystick_home(int width, int height);
/// Where a press takes the joystick.
Rect joystick_area(int width, int height);
float joystick_radius(int width, int height);

using PointerId = std::int64_t;

class Pointers : public Module {
 public:
  // ---- from the front end (queued for the next input step) ----------------------------------
  void down(PointerId id, glm::vec2 p);
  void move(PointerId id, glm::vec2 p);
  void up(PointerId id, glm::vec2 p);
  /// Mouse wheel steps (up positive) over a point: the scroll view under it moves.
  void wheel(glm::vec2 p, float steps);

  // ---- the hit test ---------------------------------------------------------------------------
  /// What a press at `p` reaches: a cover, else the topmost element that takes presses (through the
  /// UI's own hit test) with the clickable button or pointer target on it or a parent (none when it
  /// has neither: a panel takes its taps), else the joystick's corner while it shows, else looking
  /// around.
  PointerHit element_at(glm::vec2 p) const;

  // ---- state for drawing and for the input -----------------------------------------------------
  const Joystick& joystick() const { return joystick_; }
  /// Pixels dragged by pointers that look around since the last call.
  glm::vec2 take_look_delta() { return std::exchange(look_delta_, glm::vec2(0)); }
  /// The button a pointer is held on while it is still under that pointer (drawn pressed).
  const Button* held_button() const;
  /// Clicks made by pointers so far.
  std::uint64_t clicks() const { return clicks_; }
  /// Some pointer event came in (a front end or a scenario's finger is at work).
  bool fed() const { return fed_; }
  /// A cover over the whole screen (a full-screen ad) takes everything now.
  bool screen_covered() const;
  /// Fingers down now.
  int held_count() const { return int(held_.size()); }

  /// Something that walks under the joystick; it shows while one of them is active and enabled.
  void add_joystick_user(Component& c);

  /// Frame step 2: delivers the queued events, then settles the joystick.
  void latch_input(World& w) override;

 private:
  enum class Kind : std::uint8_t { down, move, up, wheel };
  struct Event {
    Kind kind;
    PointerId id;
    glm::vec2 pos;
    float value = 0;
  };
  struct Held {
    glm::vec2 pos{0}, down_at{0};
    bool primary = false;
    bool slides = false;  // on pedals and pads: re-aimed as it moves, also after sliding off them
    PointerHit hit;
  };

  void deliver(World& w, const Event& e);
  void press(PointerId id, glm::vec2 p);
  void drag(PointerId id, glm::vec2 p);
  void release(PointerId id, glm::vec2 p);
  /// Lets go of a pointer target unless another pointer still holds it.
  void let_go(PointerId id, const Ref<Component>& target);
  void settle_joystick();

  std::vector<Event> queue_;
  std::map<PointerId, Held> held_;
  std::vector<Ref<Component>> joystick_users_;
  Joystick joystick_;
  glm::vec2 look_delta_{0};
  std::uint64_t clicks_ = 0;
  bool fed_ = false;
};

/// The running world's pointer routing.
Pointers& pointers();

}  // namespace engine
