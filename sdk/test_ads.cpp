/*
 * Places the test ads on screen and routes taps to them. AdViews::boxes reads the calls added to
 * the two call logs since its last run, keeps the units found there, and computes rectangles for
 * the visible ones. cover_with_test_ads registers a callback that turns those boxes and a showing
 * full-screen ad into covers, keeping one AdViews between runs. Coordinates are pixels with y
 * growing upwards, so y = 0 is the bottom edge.
 */
#include "sdk/test_ads.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/ui_pointer.h"
#include "sdk/services.h"

namespace sdk {

using engine::overlay_scale;

AdScreen ad_screen(int width, int height) {
  float s = overlay_scale(width, height);
  // The button is 64 units square with a 16 unit margin, both scaled. At scale 1 on 1280x720 its
  // corner is at (1200, 640).
  float c = 64 * s;
  return {{0, 0, float(width), float(height)}, {float(width) - c - 16 * s, float(height) - c - 16 * s, c, c}};
}

namespace {

/// Device-independent pixels: a phone in landscape is about 360 of them tall.
float density(int width, int height) { return std::max(1.0f, float(std::min(width, height)) / 360.0f); }

// Looks for words inside the position, so compound names work, and "top" or "bottom" wins over
// "center" for the height. Without a known word the box is centred at the top. A 320x50 box at
// "bottom" on 1280x720 lands at (480, 0).
engine::Rect place(std::string_view position, float w, float h, int width, int height) {
  const float W = float(width), H = float(height);
  float x = (W - w) * 0.5f, y = H - h;
  auto has = [&](std::string_view part) { return position.find(part) != std::string_view::npos; };
  if (has("left")) x = 0;
  if (has("right")) x = W - w;
  if (has("bottom")) y = 0;
  else if (has("top")) y = H - h;
  else if (has("center") || has("centered")) y = (H - h) * 0.5f;
  return {x, y, w, h};
}

/// "320x50", "fullx50", "adaptive 1080x90": the width (screen-wide for "full") and height.
glm::vec2 network_size(const std::string& text, int width, int height) {
  // On a 1080x2400 screen dp is 3, so "320x50" gives 960x150 pixels.
  float dp = density(width, height);
  std::string t = text.rfind("adaptive ", 0) == 0 ? text.substr(9) : text;
  std::size_t x = t.find('x');
  // Text without an "x" falls back to a 320x50 banner.
  if (x == std::string::npos) return {320 * dp, 50 * dp};
  std::string w = t.substr(0, x);
  float h = float(std::atof(t.c_str() + x + 1)) * dp;
  float wpx = w == "full" ? float(width) : float(std::atof(w.c_str())) * dp;
  // "adaptive 1080x90" at dp 3 would be 3240 wide and is cut to the screen. The height is at least
  // 1, even when its text isn't a number.
  return {std::min(wpx, float(width)), std::max(h, 1.0f)};
}

}  // namespace

std::vector<AdBox> AdViews::boxes(Services& services, int width, int height) {
  const float dp = density(width, height);
  std::vector<AdBox> out;

  const auto& mcalls = services.mediation().calls().calls();
  // A log shorter than the part already read must have been restarted, so what was learned from it
  // is dropped and reading begins again.
  if (mcalls.size() < mediation_seen_) {
    mediation_seen_ = 0;
    mediation_units_.clear();
  }
  for (; mediation_seen_ < mcalls.size(); ++mediation_seen_) {
    const Call& c = mcalls[mediation_seen_];
    if ((c.op == "create_banner" || c.op == "create_mrec") && !c.args.empty() &&
        std::find(mediation_units_.begin(), mediation_units_.end(), c.args[0]) == mediation_units_.end())
      mediation_units_.push_back(c.args[0]);
  }
  for (const std::string& unit : mediation_units_) {
    // Units stay in the list once created; their present state is asked for on each run, and those
    // without a visible, loaded view are skipped.
    auto view = services.mediation().ad_view(unit);
    if (!view || !view->visible || !view->loaded) continue;
    const bool mrec = view->format == AdFormat::mrec;
    float w = mrec ? 300 * dp : (view->width ? *view->width * dp : 320 * dp);
    float h = mrec ? 250 * dp : 50 * dp;
    out.push_back({place(to_string(view->position), std::min(w, float(width)), h, width, height),
                   mrec ? "Test Ad: medium rectangle" : "Test Ad: banner", unit});
  }

  const auto& ncalls = services.ad_network().calls().calls();
  if (ncalls.size() < network_seen_) {
    network_seen_ = 0;
    network_banners_.clear();
  }
  // This network's banners are rebuilt from the calls alone, so the calls must be applied in
  // order. Creating a unit again replaces its entry and makes it visible.
  for (; network_seen_ < ncalls.size(); ++network_seen_) {
    const Call& c = ncalls[network_seen_];
    if (c.args.empty()) continue;
    const std::string& unit = c.args[0];
    if (c.op == "create_banner_view" && c.args.size() >= 3) network_banners_[unit] = {c.args[1], c.args[2], true};
    auto it = network_banners_.find(unit);
    if (it == network_banners_.end()) continue;
    if (c.op == "banner.show") it->second.visible = true;
    else if (c.op == "banner.hide") it->second.visible = false;
    else if (c.op == "banner.set_position" && c.args.size() >= 2) it->second.position = c.args[1];
    else if (c.op == "banner.destroy") network_banners_.erase(it);
  }
  for (const auto& [unit, b] : network_banners_) {
    if (!b.visible) continue;
    glm::vec2 size = network_size(b.size, width, height);
    std::string pos = b.position == "center" ? "centered" : b.position;
    out.push_back({place(pos, size.x, size.y, width, height), "Test Ad: second network banner", unit});
  }
  return out;
}

void cover_with_test_ads() {
  // Shared with the callback, which keeps it alive after this function returns and preserves the
  // read positions.
  auto views = std::make_shared<AdViews>();
  engine::ui().set_covers([views] {
    std::vector<engine::Cover> covers;
    Services* s = services();
    if (!s) return covers;
    engine::Application& a = engine::app();
    const int w = a.screen_width(), h = a.screen_height();
    if (auto shown = s->presenter().showing())
      covers.push_back({engine::Rect{0, 0, float(w), float(h)}, "full-screen " + std::string(to_string(shown->kind)),
                        [w, h](glm::vec2 down, glm::vec2 up) {
                          // Looked up again because the services or the ad may be gone by the time
                          // the tap arrives.
                          Services* now = services();
                          if (!now || !now->presenter().showing()) return;
                          const engine::Rect close = ad_screen(w, h).close;
                          // Closing needs both press and release on the button. A press there
                          // released elsewhere does nothing, and a press outside it counts as a
                          // click.
                          if (!close.contains(down)) now->presenter().click();
                          else if (close.contains(up)) now->presenter().close();
                        }});
    for (const AdBox& b : views->boxes(*s, w, h)) covers.push_back({b.rect, b.title, {}});  // the banner takes it
    return covers;
  });
  engine::input().bind_action("close_ad", [] {
    Services* s = services();
    // Returns false when there was no full-screen ad to close.
    if (!s || !s->presenter().showing()) return false;
    s->presenter().close();
    return true;
  });
}

}  // namespace sdk
