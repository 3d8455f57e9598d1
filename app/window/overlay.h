#pragma once
// What the front end draws over the game's own canvases: the minimap, the on-screen joystick, and
// the test ads of the service stand-ins (banners, the medium rectangle, full-screen ads).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/fonts.h"
#include "app/window/scene_renderer.h"
#include "app/window/ui_batch.h"
#include "engine/rendering.h"
#include "engine/ui_pointer.h"
#include "sdk/presenter.h"
#include "sdk/test_ads.h"

namespace engine {
class World;
class Minimap;
}  // namespace engine
namespace sdk {
class Services;
}

namespace app::window {

using engine::overlay_scale;
/// Where the minimap goes: on the right, clear of the game's buttons.
engine::Rect minimap_rect(int width, int height);
/// The minimap that is shown, if any.
const engine::Minimap* shown_minimap(engine::World& world);

// Where the test ads sit on screen and what a tap on them does live with the stand-ins.
using sdk::ad_screen;
using sdk::AdBox;
using sdk::AdScreen;
using sdk::AdViews;

class Overlay {
 public:
  Overlay(UiBatch& batch, Fonts& fonts) : batch_(batch), fonts_(fonts) {}

  /// The minimap's frame, the player's arrow and the highlighted items (over its 3D view).
  void draw_minimap_marks(const engine::Minimap& map, const engine::Rect& rect, float half_extent);
  void draw_joystick(const engine::Joystick& j);
  void draw_ad_boxes(const std::vector<AdBox>& boxes);
  void draw_full_screen(const sdk::Showing& showing, int width, int height, bool close_hovered);
  /// Centred text in a rectangle.
  void text(const std::string& s, const engine::Rect& r, int px, engine::Color c,
            engine::TextAnchor align = engine::TextAnchor::middle_center, int style = regular);

 private:
  UiBatch& batch_;
  Fonts& fonts_;
};

}  // namespace app::window
