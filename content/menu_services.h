#pragma once
// The service screens that the menus open: the consent form, the cross-promotion screens, the
// rating popup, the store and social links and the screenshot button.
namespace engine {
class World;
class Object;
}  // namespace engine

namespace content {

/// An object carrying the consent form: it asks at its first frame (for the launch scene).
engine::Object& add_consent_form(engine::World& world);
/// "CPPanel": a grid of the nineteen promoted titles (hidden; open it with set_active).
engine::Object& add_promo_grid_panel(engine::World& world, engine::Object& canvas);
/// "CrossPromotionPanel": the promoted titles as a list of cards with two arrows (hidden).
engine::Object& add_cross_promotion_panel(engine::World& world, engine::Object& canvas);
/// "RateUsPanel": the star-rating popup (hidden).
engine::Object& add_rate_us_panel(engine::World& world, engine::Object& canvas);
/// "LinksPanel": more games, rate the game, the video channel and the privacy page (hidden).
engine::Object& add_links_panel(engine::World& world, engine::Object& canvas);
/// "SahreBtn": the screenshot button on `canvas`, with its own "ScreenCanvex" canvas above
/// everything holding the picture "ss1" and the resume button.
engine::Object& add_screenshot_button(engine::World& world, engine::Object& canvas);

}  // namespace content
