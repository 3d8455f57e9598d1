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

/// A full-screen test ad: all of the screen, with its close button in the top-right corner.
struct AdScreen {
  engine::Rect body;
  engine::Rect close;
};
AdScreen ad_screen(int width, int height);

/// A banner or medium rectangle that is on screen.
struct AdBox {
  engine::Rect rect;
  std::string title;
  std::string unit;
};

/// Follows what the game told the ad stand-ins to show: the mediation SDK's views by unit, and
/// the second network's banner views from its calls.
class AdViews {
 public:
  std::vector<AdBox> boxes(sdk::Services& services, int width, int height);

 private:
  struct NetworkBanner {
    std::string size;
    std::string position;
    bool visible = true;
  };
  std::size_t mediation_seen_ = 0, network_seen_ = 0;
  std::vector<std::string> mediation_units_;
  std::map<std::string, NetworkBanner> network_banners_;
};

/// Puts the test ads over the game's canvases for the pointer routing, as they are drawn: a
/// full-screen ad takes every tap (its close button closes it, a tap anywhere else is a click on the
/// ad) and a banner the taps on it. Binds the "close_ad" action (Escape, the back button) to closing
/// the full-screen ad. Does nothing while the run has no services.
void cover_with_test_ads();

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
