#pragma once
// Draws the canvases as the engine lays them out: images (sprites, colours, fill amounts), text,
// buttons in their interactable look, sliders, scroll views, and the immediate-mode labels.
#include <optional>
#include <unordered_map>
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

/// The root canvases that are drawn, in drawing order (sort order, then scene order).
std::vector<engine::Canvas*> drawn_canvases(engine::World& world);

/// The rectangle of `o` inside `parent`, as the engine lays it out.
engine::Rect layout_in(const engine::Object& o, const engine::Rect& parent, float scale);

/// What a scroll view scrolls: its content's rectangle grown to hold the content's items.
engine::Rect scroll_extent(const engine::ScrollView& view);
/// How far a scroll view's content is moved from where it is laid out, for its normalised
/// positions: at 0 its left (bottom) edge meets the viewport's, at 1 its right (top) edge.
glm::vec2 scroll_shift(const engine::ScrollView& view);

/// The colour a button multiplies its own graphic by: pressed, hovered, or greyed out when it is
/// not interactable.
engine::Color button_tint(const engine::Button& b, bool hovered, bool pressed);

class UiPainter {
 public:
  UiPainter(UiBatch& batch, Fonts& fonts, TextureCache& textures) : batch_(batch), fonts_(fonts), textures_(textures) {}

  void draw_canvases(engine::World& world, const PointerLook& pointer);
  /// The labels of the last frame; they measure from the top-left corner.
  void draw_gui_labels();

  /// An image in `r` (its sprite, colour, fill and aspect) times `tint`.
  void draw_image(const engine::Image& image, engine::Rect r, engine::Color tint);
  void draw_label(const engine::Text& text, const engine::Rect& r, float scale);
  void draw_slider(const engine::Slider& slider, const engine::Rect& r);

 private:
  void walk(const engine::Object& o, const engine::Rect& parent, float scale, std::optional<engine::Rect> clip,
            const PointerLook& pointer);

  UiBatch& batch_;
  Fonts& fonts_;
  TextureCache& textures_;
  std::unordered_map<const engine::Object*, glm::vec2> shifts_;
  std::unordered_map<const engine::Object*, bool> clip_roots_;
};

}  // namespace app::window
