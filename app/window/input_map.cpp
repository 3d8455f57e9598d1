/*
 * Turns SDL events into the engine's pointer, key and pad calls. Mouse and touch positions become
 * pixels with y counted up from the bottom edge, using the sizes last given to set_screen, so
 * those must be current before events are handled. Buttons and axes reach the engine by name, and
 * ones without a name are dropped. The open controllers and the last mouse position are the only
 * other state kept between events.
 */
#include "app/window/input_map.h"

#include <algorithm>
#include <string>

#include "engine/input.h"
#include "engine/ui_pointer.h"

namespace app::window {
namespace {

// Pointer ids: the mouse, then each finger by SDL's id.
constexpr engine::PointerId mouse_pointer = 1;
// Finger ids are masked to 40 bits before this is added, so they start at 2^40 and can't meet the
// mouse's 1; finger 3 becomes 2^40 + 3.
constexpr engine::PointerId finger_base = engine::PointerId(1) << 40;

const char* pad_button_name(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return "Pad A";
    case SDL_CONTROLLER_BUTTON_B: return "Pad B";
    case SDL_CONTROLLER_BUTTON_X: return "Pad X";
    case SDL_CONTROLLER_BUTTON_Y: return "Pad Y";
    case SDL_CONTROLLER_BUTTON_START: return "Pad Start";
    case SDL_CONTROLLER_BUTTON_BACK: return "Pad Back";
    default: return nullptr;
  }
}

const char* pad_axis_name(int axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return "LeftX";
    case SDL_CONTROLLER_AXIS_LEFTY: return "LeftY";
    case SDL_CONTROLLER_AXIS_RIGHTX: return "RightX";
    case SDL_CONTROLLER_AXIS_RIGHTY: return "RightY";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "TriggerLeft";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "TriggerRight";
    default: return nullptr;
  }
}

}  // namespace

InputMap::InputMap() = default;

// Closes the pads still open, so the map has to go before SDL's controller subsystem shuts down.
InputMap::~InputMap() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

// Sizes below 1 become 1, which keeps to_pixels from dividing by zero.
void InputMap::set_screen(int window_w, int window_h, int pixel_w, int pixel_h) {
  window_w_ = std::max(window_w, 1);
  window_h_ = std::max(window_h, 1);
  pixel_w_ = std::max(pixel_w, 1);
  pixel_h_ = std::max(pixel_h, 1);
}

// With a 1280x720 window over 2560x1440 pixels, the point (100, 20) becomes (200, 1400).
glm::vec2 InputMap::to_pixels(float x, float y) const {
  float sx = float(pixel_w_) / float(window_w_), sy = float(pixel_h_) / float(window_h_);
  return {x * sx, float(pixel_h_) - y * sy};
}

void InputMap::handle(const SDL_Event& e) {
  engine::Pointers& pointers = engine::pointers();
  engine::Input& input = engine::input();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // touches come as touches
      glm::vec2 p = to_pixels(float(e.button.x), float(e.button.y));
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouse_ = p;
      if (e.button.button == SDL_BUTTON_LEFT) {
        if (down) pointers.down(mouse_pointer, p);
        else pointers.up(mouse_pointer, p);
      } else {
        // The right and middle buttons are the input's pointer buttons 1 and 2.
        if (down) input.set_pointer_position(p);
        input.set_pointer(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, down);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      mouse_ = to_pixels(float(e.motion.x), float(e.motion.y));
      pointers.move(mouse_pointer, *mouse_);
      break;
    }
    case SDL_MOUSEWHEEL:
      // The position comes from earlier mouse events; a wheel turn before the first of them is
      // ignored.
      if (mouse_) pointers.wheel(*mouse_, float(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // SDL gives touches as fractions of the window, so they scale straight by the pixel size: y
      // 0.25 of 720 gives 540.
      glm::vec2 p{e.tfinger.x * float(pixel_w_), (1 - e.tfinger.y) * float(pixel_h_)};
      engine::PointerId id = finger_base + (engine::PointerId(e.tfinger.fingerId) & 0xFFFFFFFFFF);
      if (e.type == SDL_FINGERDOWN) pointers.down(id, p);
      else if (e.type == SDL_FINGERUP) pointers.up(id, p);
      else pointers.move(id, p);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Held keys repeat in SDL; only the first press and the release pass.
      if (e.key.repeat) return;
      if (const char* name = SDL_GetScancodeName(e.key.keysym.scancode); name && *name)
        input.key(name, e.type == SDL_KEYDOWN);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is a device index, but on removal it is the instance id, so pads are stored
      // by instance id.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(int(e.cdevice.which)); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // Axes return to zero, or a stick held while unplugging would keep its last value.
        for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
          if (const char* name = pad_axis_name(a)) input.pad_axis(name, 0);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const char* name = pad_button_name(e.cbutton.button)) input.key(name, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (const char* name = pad_axis_name(e.caxis.axis)) input.pad_axis(name, float(e.caxis.value) / 32767.0f);
      break;
    default: break;
  }
}

}  // namespace app::window
