#pragma once
// Keyboard, mouse, touch and gamepad into the engine's input: the virtual axes ("Horizontal",
// "Vertical", "Mouse X", "Mouse Y"), the "Jump" button and the pointer that presses UI buttons; the
// on-screen joystick, the driving pedals, sliders, scroll views and the test ads' close button.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include "app/window/overlay.h"
#include "app/window/ui_draw.h"
#include "engine/handle.h"

namespace engine {
class World;
class Button;
class PedalButton;
class AxisPad;
class Slider;
class ScrollView;
class SteeringWheel;
class Object;
}  // namespace engine

namespace app::window {

class InputMap {
 public:
  InputMap();
  ~InputMap();
  InputMap(const InputMap&) = delete;
  InputMap& operator=(const InputMap&) = delete;

  /// The window's size in points and its drawable size in pixels (they differ on dense screens).
  void set_screen(int window_w, int window_h, int pixel_w, int pixel_h);
  /// Queues one SDL event for the next frame.
  void handle(const SDL_Event& e);
  /// Before a frame: feeds the engine what happened since the last one. A key or pointer pressed
  /// and let go between two frames still shows both edges: the release waits a frame.
  void begin_frame(engine::World& world);

  /// The banners and medium rectangles on screen: a press on one goes to the ad, not the game.
  void set_ad_boxes(std::vector<engine::Rect> boxes) { ad_boxes_ = std::move(boxes); }

  const Joystick& joystick() const { return joystick_; }
  PointerLook look() const;
  bool ad_close_hovered() const;
  /// Pixels, y up, of a window point.
  glm::vec2 to_pixels(float x, float y) const;

 private:
  enum class Kind { down, up, move, key_down, key_up, pad_down, pad_up, pad_axis, wheel };
  struct Event {
    Kind kind;
    std::int64_t channel = 0;
    glm::vec2 pos{0};
    int button = 0;  // mouse button, key scancode, pad button or axis
    float value = 0;
  };
  enum class Role { none, ad, ui, pedal, pad, wheel, slider, scroll, joystick, look };
  struct Pointer {
    glm::vec2 pos{0};
    bool primary = false;
    Role role = Role::none;
    engine::Ref<engine::Button> button;
    engine::Ref<engine::PedalButton> pedal;
    engine::Ref<engine::AxisPad> pad;
    engine::Ref<engine::SteeringWheel> wheel;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::ScrollView> scroll;
    bool on_close = false;
  };

  void apply(engine::World& world, const Event& e);
  void pointer_down(engine::World& world, std::int64_t channel, glm::vec2 pos);
  void pointer_move(engine::World& world, std::int64_t channel, glm::vec2 pos);
  void pointer_up(engine::World& world, std::int64_t channel, glm::vec2 pos);
  void drag(Pointer& p, glm::vec2 pos);
  void key(int scancode, bool down);
  void pad_button(int button, bool down);
  void write_axis(const std::string& name, float value);
  void release_pedal(std::int64_t channel);
  void release_pad(std::int64_t channel);
  bool held(SDL_Scancode a, SDL_Scancode b) const { return keys_.count(a) || keys_.count(b); }

  std::vector<Event> queue_;
  std::map<std::int64_t, Pointer> pointers_;
  std::set<int> keys_;
  bool pad_jump_ = false;  // the gamepad's A, which also lifts
  std::map<std::string, float> written_;
  std::map<int, SDL_GameController*> pads_;
  float pad_[SDL_CONTROLLER_AXIS_MAX] = {};
  Joystick joystick_;
  std::vector<engine::Rect> ad_boxes_;
  glm::vec2 look_delta_{0};
  std::optional<glm::vec2> mouse_;
  int window_w_ = 1, window_h_ = 1, pixel_w_ = 1, pixel_h_ = 1;
};

/// Clicks the first clickable button that calls one of the operations, in order; false when none.
bool press_button_calling(std::initializer_list<const char*> operations);

}  // namespace app::window
