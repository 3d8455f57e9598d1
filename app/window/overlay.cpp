/*
 * Queues flat shapes and text in a shared batch, in pixels with y up. Whatever goes in later
 * covers what went in earlier, so each method works from back to front: backing, rim, fill, then
 * lettering. Overlay holds only references to the batch and the fonts, so both must outlive it,
 * and it keeps nothing between calls: the marks are worked out afresh from the arguments, with
 * engine time driving the pulse. Lettering goes through text(), which turns a UTF-8 string into a
 * single span.
 */
#include "app/window/overlay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "engine/packages/minimap.h"
#include "sdk/services.h"

namespace app::window {

engine::Rect minimap_rect(int width, int height) { return engine::minimap_screen_rect(width, height); }

// The first active and enabled minimap found wins; null when there is none, so callers must check.
const engine::Minimap* shown_minimap(engine::World& world) {
  for (auto& ref : world.find_objects_of_type<engine::Minimap>())
    if (const engine::Minimap* m = ref.try_get(); m && m->is_active_and_enabled()) return m;
  return nullptr;
}

void Overlay::text(const std::string& s, const engine::Rect& r, int px, engine::Color c, engine::TextAnchor align,
                   int style) {
  std::vector<Span> spans{{decode_utf8(s), px, c, style}};
  draw_text(batch_, fonts_, spans, {r, align, true});
}

void Overlay::draw_minimap_marks(const engine::Minimap& map, const engine::Rect& rect, float half_extent) {
  // Marks scale with the map: s is 1 at 180 pixels wide and 2 at 360.
  const float s = rect.width / 180.0f;
  batch_.frame(rect, std::max(2.0f, 3 * s), {0.05f, 0.05f, 0.05f, 0.9f});
  const glm::vec2 centre = rect.center();
  // Pixels per map unit: a 180 pixel map with a half extent of 60 gives 1.5. The width sets the
  // scale for both axes, and half_extent must not be zero.
  const float scale = rect.width * 0.5f / half_extent;
  const engine::Ref<engine::MinimapItem> target = map.current_target();
  auto spot = [&](const engine::MinimapItem& item) {
    glm::vec2 p = centre + map.map_position(item.object().position()) * scale;
    // Items off the map sit on its edge, so the player sees which way to go.
    float inset = 8 * s;
    return glm::clamp(p, glm::vec2(rect.x + inset, rect.y + inset),
                      glm::vec2(rect.x + rect.width - inset, rect.y + rect.height - inset));
  };
  for (auto& ref : map.shown_items()) {
    const engine::MinimapItem& item = *ref;
    if (ref == target) continue;  // drawn last, over the others
    const glm::vec2 p = spot(item);
    // The clamp keeps extreme sizes readable: at s = 1 the radius stays between 1.5 and 20 pixels.
    const float radius = 5 * s * std::clamp(item.size, 0.3f, 4.0f);
    batch_.disc(p, radius + s, {0, 0, 0, 0.8f});
    batch_.disc(p, radius, {item.color.x, item.color.y, item.color.z, item.color.w});
  }
  // Where to go now: larger, in a white ring that swells and shrinks.
  if (const engine::MinimapItem* item = target.try_get()) {
    const glm::vec2 p = spot(*item);
    // Runs from 0 to 1 and back about every 1.26 seconds (2 pi / 5).
    const float pulse = 0.5f + 0.5f * std::sin(float(engine::time().realtime) * 5.0f);
    const float radius = 8 * s * std::clamp(item->size, 0.3f, 4.0f);
    // The black disc drawn next hides all but the outer part, leaving a white ring 3 to 6 pixels
    // wide at s = 1.
    batch_.disc(p, radius + (4 + 3 * pulse) * s, {1, 1, 1, 0.55f + 0.35f * pulse});
    batch_.disc(p, radius + s, {0, 0, 0, 0.9f});
    batch_.disc(p, radius, {item->color.x, item->color.y, item->color.z, 1});
  }
  // The player: an arrow pointing the way they face (up, when the map turns with them).
  glm::vec2 dir{0, 1};
  if (!map.rotate_with_player)
    if (const engine::Object* player = map.active_player().try_get()) {
      glm::vec3 f = player->forward();
      // Looking straight up or down leaves almost no horizontal part to normalise, so the arrow
      // then keeps pointing up.
      if (glm::length(glm::vec2(f.x, f.z)) > 1e-3f) dir = glm::normalize(glm::vec2(f.x, f.z));
    }
  // A quarter turn clockwise: facing (1, 0) gives (0, -1), the player's right.
  glm::vec2 side{dir.y, -dir.x};
  float a = 9 * s;
  UvRect w = batch_.white();
  // All corners share one texture point, so the vertex colour alone varies.
  auto v = [&](glm::vec2 p, engine::Color c) { return ui_vertex(p, {w.u0, w.v0}, c, true); };
  engine::Color black{0, 0, 0, 0.9f}, white{1, 1, 1, 1};
  // The larger black triangle goes first and shows as an outline around the white one.
  batch_.triangles({v(centre + dir * (a + 2 * s), black), v(centre - dir * a * 0.7f + side * (a * 0.8f + 2 * s), black),
                    v(centre - dir * a * 0.7f - side * (a * 0.8f + 2 * s), black)},
                   batch_.atlas());
  batch_.triangles({v(centre + dir * a, white), v(centre - dir * a * 0.6f + side * a * 0.7f, white),
                    v(centre - dir * a * 0.6f - side * a * 0.7f, white)},
                   batch_.atlas());
}

void Overlay::draw_joystick(const engine::Joystick& j) {
  if (!j.shown) return;
  const float alpha = j.held ? 0.55f : 0.3f;
  batch_.disc(j.centre, j.radius, {1, 1, 1, alpha * 0.6f}, 48);
  batch_.disc(j.centre, j.radius * 0.92f, {0, 0, 0, alpha * 0.5f}, 48);
  // A knob offset of length 1 just touches the rim: 0.6 of the radius out plus its own 0.4.
  batch_.disc(j.centre + j.knob * j.radius * 0.6f, j.radius * 0.4f, {1, 1, 1, alpha + 0.25f}, 32);
}

void Overlay::draw_ad_boxes(const std::vector<AdBox>& boxes) {
  for (const AdBox& b : boxes) {
    batch_.rect(b.rect, {0.96f, 0.96f, 0.9f, 1});
    batch_.frame(b.rect, 2, {0.2f, 0.5f, 0.2f, 1});
    engine::Rect inner{b.rect.x + 6, b.rect.y + 4, b.rect.width - 12, b.rect.height - 8};
    // A box 90 pixels high gets a 25 pixel title and a 16 pixel unit line.
    int px = std::clamp(int(b.rect.height * 0.28f), 9, 28);
    text(b.title, {inner.x, inner.y + inner.height * 0.4f, inner.width, inner.height * 0.6f}, px, {0.1f, 0.3f, 0.1f, 1},
         engine::TextAnchor::middle_center, bold);
    text(b.unit, {inner.x, inner.y, inner.width, inner.height * 0.4f}, std::max(8, px * 2 / 3), {0.3f, 0.3f, 0.3f, 1});
  }
}

void Overlay::draw_full_screen(const sdk::Showing& showing, int width, int height, bool close_hovered) {
  const AdScreen layout = ad_screen(width, height);
  const float s = overlay_scale(width, height);
  batch_.rect(layout.body, {0.08f, 0.1f, 0.16f, 1});
  engine::Rect card{float(width) * 0.15f, float(height) * 0.2f, float(width) * 0.7f, float(height) * 0.6f};
  batch_.rect(card, {0.93f, 0.95f, 1, 1});
  batch_.frame(card, 3 * s, {0.2f, 0.4f, 0.8f, 1});

  std::string title;
  switch (showing.kind) {
    case sdk::FullScreen::interstitial: title = "Test Ad: interstitial"; break;
    case sdk::FullScreen::rewarded: title = "Test Ad: rewarded video"; break;
    case sdk::FullScreen::app_open: title = "Test Ad: app open"; break;
    case sdk::FullScreen::consent_form: title = "Consent form (test)"; break;
  }
  text(title, {card.x, card.y + card.height * 0.62f, card.width, card.height * 0.3f}, int(44 * s), {0.1f, 0.2f, 0.5f, 1},
       engine::TextAnchor::middle_center, bold);
  // Without a unit the separating dot is dropped too.
  std::string who = showing.network + (showing.unit.empty() ? "" : "  \xC2\xB7  " + showing.unit);
  text(who, {card.x, card.y + card.height * 0.45f, card.width, card.height * 0.15f}, int(22 * s), {0.3f, 0.3f, 0.35f, 1});
  std::string line;
  if (showing.rewarded) {
    // Rounded up, so 0.2 seconds left still reads 1 and the reward is announced only at zero.
    int left = int(std::ceil(std::max(0.0, showing.time_left)));
    line = left > 0 ? "Reward in " + std::to_string(left) + " s" : "Reward earned: close the ad";
  } else {
    line = "Tap the \xC3\x97 to close";
  }
  text(line, {card.x, card.y + card.height * 0.12f, card.width, card.height * 0.25f}, int(34 * s), {0.1f, 0.1f, 0.1f, 1});
  // The duration check also guards the division below; with 12 of 30 seconds left the bar is 0.6
  // full.
  if (showing.rewarded && showing.duration > 0) {
    float done = float(std::clamp(1 - showing.time_left / showing.duration, 0.0, 1.0));
    engine::Rect bar{card.x + card.width * 0.1f, card.y + card.height * 0.08f, card.width * 0.8f, 8 * s};
    batch_.rect(bar, {0.75f, 0.78f, 0.85f, 1});
    batch_.rect({bar.x, bar.y, bar.width * done, bar.height}, {0.2f, 0.7f, 0.3f, 1});
  }
  const engine::Rect& c = layout.close;
  batch_.disc(c.center(), c.width * 0.5f, close_hovered ? engine::Color{1, 1, 1, 1} : engine::Color{0.85f, 0.85f, 0.9f, 1});
  text("\xC3\x97", c, int(c.height * 0.8f), {0.1f, 0.1f, 0.15f, 1}, engine::TextAnchor::middle_center, bold);
}

}  // namespace app::window
