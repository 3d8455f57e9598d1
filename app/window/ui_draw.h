#pragma once
// Draws the canvases as the engine lays them out (the same layout the pointer hits): images (sprites, colours, fill amounts), text,
// buttons in their interactable look, sliders, scroll views, and the immediate-mode labels.
#include <functional>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/fonts.h"
#include "app/window/textures.h"
#include "app/window/ui_batch.h"
#include "engine/ui.h"

namespace engine {
class World;
}

namespace app::window {

/// What the pointer does to the look of the buttons.
struct PointerLook {
  std::optional<glm::vec2> hover;             ///< the mouse, in pixels (y up)
  const engine::Button* pressed = nullptr;    ///< held down on
};

/// The colour a button multiplies its own graphic by: pressed, hovered, or greyed out when it is
/// not interactable.
engine::Color button_tint(const engine::Button& b, bool hovered, bool pressed);

/// The shine sweeping across an image whose material has "_Width" above 0: a slanted band, `_Width`
/// of the image's width wide, centred at `_TimeController` (0 the left edge, 1 the right), as strips
/// within `r`. None without the properties or outside the image.
std::vector<engine::Rect> shine_strips(const engine::Material* material, const engine::Rect& r);

class UiPainter {
 public:
  UiPainter(UiBatch& batch, Fonts& fonts, TextureCache& textures) : batch_(batch), fonts_(fonts), textures_(textures) {}

  /// The canvases by layer; `after_hud` draws what belongs on top of the world HUD and under
  /// everything else (the joystick), before the first higher layer or the backdrop.
  void draw_canvases(engine::World& world, const PointerLook& pointer, const std::function<void()>& after_hud = {});
  /// The labels of the last frame; they measure from the top-left corner.
  void draw_gui_labels();

  /// An image in `r` (its sprite, colour, fill and aspect) times `tint`.
  void draw_image(const engine::Image& image, engine::Rect r, engine::Color tint);
  void draw_label(const engine::Text& text, const engine::Rect& r, float scale);
  void draw_slider(const engine::Slider& slider, const engine::Rect& r);
  /// Whether a sliced image without a sprite, in `r`, draws as a card (the renderer's nine-slice:
  /// rounded, shaded, with a shadow): all but screen-filling backgrounds and thin bars.
  bool drawn_as_card(const engine::Rect& r) const;
  void draw_card(const engine::Rect& r, engine::Color c);

 private:
  UiBatch& batch_;
  Fonts& fonts_;
  TextureCache& textures_;
};

}  // namespace app::window
