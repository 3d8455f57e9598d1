#pragma once
// SDL's keyboard, mouse, touch and gamepad events turned into the engine's pointer and key events,
// in UI coordinates (pixels, y up). The engine hit-tests, routes and maps keys to actions; this
// file only translates.
#include <cstdint>
#include <map>
#include <optional>

#include <SDL2/SDL.h>
#include <glm/glm.hpp>

namespace app::window {

class InputMap {
 public:
  InputMap();
  ~InputMap();
  InputMap(const InputMap&) = delete;
  InputMap& operator=(const InputMap&) = delete;

  /// The window's size in points and its drawable size in pixels (they differ on dense screens).
  void set_screen(int window_w, int window_h, int pixel_w, int pixel_h);
  /// Hands one SDL event to the engine (delivered at the next frame's input step).
  void handle(const SDL_Event& e);

  /// Where the mouse is, in pixels (y up), once it has moved over the window.
  std::optional<glm::vec2> hover() const { return mouse_; }
  /// Pixels, y up, of a window point.
  glm::vec2 to_pixels(float x, float y) const;

 private:
  std::map<int, SDL_GameController*> pads_;
  std::optional<glm::vec2> mouse_;
  int window_w_ = 1, window_h_ = 1, pixel_w_ = 1, pixel_h_ = 1;
};

}  // namespace app::window
