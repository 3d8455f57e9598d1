#pragma once
// The stand-ins' test ads on screen: where a full-screen ad's close button, the banners and the
// medium rectangle sit, for the front ends that draw them and the pointer routing that lets them
// take taps.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/rendering.h"

namespace sdk {

class Services;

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

/// Puts the test ads over the game's canvases for the pointer routing, where front ends draw them:
/// a full-screen ad takes every tap (its close button closes it, a tap anywhere else is a click on
/// the ad) and a banner the taps on it. Binds the "close_ad" action (Escape, the back button) to
/// closing the full-screen ad. The services module does this as it is added.
void cover_with_test_ads();

}  // namespace sdk
