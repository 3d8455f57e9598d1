// The service screens the menus open. Each panel starts hidden except the screenshot button;
// a menu shows a panel with set_active(true) and its close button hides it again.
#include "content/menu_services.h"

#include <string>

#include "content/kit.h"
#include "engine/ui_layers.h"
#include "content/menu_common.h"
#include "game/services/CP.h"
#include "game/services/CrossPromotionLinks.h"
#include "game/services/GDPRS.h"
#include "game/services/Links.h"
#include "game/services/RateUs.h"
#include "game/services/SahreBtn.h"
#include "game/services/SocialLinks.h"
#include "game/services/shopbuy.h"

namespace content {

using engine::Color;
using engine::Object;
using engine::Ref;
using engine::World;
using kit::rgb;

namespace {

std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

/// A hidden panel with a title and a close button that hides it.
Object& popup(World& w, Object& canvas, const std::string& name, const std::string& title, glm::vec2 size) {
  Object& panel = kit::panel(w, canvas, name, {0.5f, 0.5f}, {0, 0}, size, Color{0.05f, 0.07f, 0.12f, 0.95f});
  kit::label(w, panel, "Title", title, {0.5f, 1}, {0, -40}, {size.x - 320, 60}, 32);
  Object& close = kit::panel(w, panel, "CloseButton", {1, 1}, {-80, -40}, {130, 56}, rgb(150, 60, 60));
  kit::label(w, close, "Caption", "CLOSE", {0.5f, 0.5f}, {0, 0}, {130, 56});
  Ref<Object> self(panel);
  close.add_component<engine::Button>().add_listener("GameObject.SetActive", [self] { self->set_active(false); }, false);
  engine::put_in_layer(panel, engine::UiLayer::popups, true);
  panel.set_active(false);
  return panel;
}

}  // namespace

Object& add_consent_form(World& w) {
  Object& o = w.create_object("GDPRS");
  o.add_component<GDPRS>();
  return o;
}

Object& add_promo_grid_panel(World& w, Object& canvas) {
  Object& panel = popup(w, canvas, "CPPanel", "MORE GAMES", {1100, 620});
  CP& cp = panel.add_component<CP>();
  for (int i = 1; i <= 19; ++i) {
    const int row = (i - 1) / 5, col = (i - 1) % 5;
    kit::button(w, panel, "PromoGame" + two_digits(i), "GAME " + std::to_string(i), {0.5f, 1},
                {-420 + 210 * float(col), -130 - 110 * float(row)}, {190, 90}, cp, "PromoGame" + two_digits(i));
  }
  return panel;
}

Object& add_cross_promotion_panel(World& w, Object& canvas) {
  Object& panel = popup(w, canvas, "CrossPromotionPanel", "TRY THESE", {1100, 420});
  CrossPromotionLinks& list = panel.add_component<CrossPromotionLinks>();

  Object& scroll = kit::panel(w, panel, "scrollRect", {0.5f, 0.5f}, {0, -20}, {860, 240}, Color{0, 0, 0, 0.3f});
  engine::ScrollView& view = scroll.add_component<engine::ScrollView>();
  Object& viewport = kit::fill(w, scroll, "Viewport", Color{0, 0, 0, 0});
  Object& cards = kit::node(w, "Content", &viewport);
  for (int i = 1; i <= 19; ++i)
    kit::button(w, cards, "Card" + two_digits(i), "GAME " + std::to_string(i), {0, 0.5f}, {110 + 220 * float(i - 1), 0},
                {200, 200}, list, "PromoGame" + two_digits(i), {}, rgb(60, 90, 160));
  view.viewport = Ref<Object>(viewport);
  view.content = Ref<Object>(cards);
  list.scrollRect = Ref<engine::ScrollView>(view);

  // The arrows have no bound operation: the list registers itself on them at its first frame.
  Object& left = kit::panel(w, panel, "leftButton", {0, 0.5f}, {60, -20}, {70, 120}, rgb(40, 120, 200));
  kit::label(w, left, "Caption", "PREV", {0.5f, 0.5f}, {0, 0}, {70, 120}, 16);
  list.leftButton = Ref<engine::Button>(left.add_component<engine::Button>());
  Object& right = kit::panel(w, panel, "rightButton", {1, 0.5f}, {-60, -20}, {70, 120}, rgb(40, 120, 200));
  kit::label(w, right, "Caption", "NEXT", {0.5f, 0.5f}, {0, 0}, {70, 120}, 16);
  list.rightButton = Ref<engine::Button>(right.add_component<engine::Button>());
  return panel;
}

Object& add_rate_us_panel(World& w, Object& canvas) {
  Object& panel = popup(w, canvas, "RateUsPanel", "ENJOYING THE GAME?", {760, 420});
  RateUs& rate = panel.add_component<RateUs>();
  for (int i = 0; i < 5; ++i) {
    Object& star = kit::panel(w, panel, "Star" + std::to_string(i + 1), {0.5f, 0.5f}, {-240 + 120 * float(i), 20},
                              {100, 100}, rgb(80, 80, 80));
    star.add_component<engine::Button>().add_listener(Ref<engine::Component>(rate), "GiveRating", i);
    Object& lit = kit::panel(w, star, "stars", {0.5f, 0.5f}, {0, 0}, {84, 84}, rgb(250, 200, 40));
    lit.get_component<engine::Image>()->raycast_target = false;
    rate.stars.emplace_back(lit);
    // The caption over the lit star: how many stars a tap gives.
    kit::label(w, star, "Caption", std::to_string(i + 1) + (i == 0 ? " STAR" : " STARS"), {0.5f, 0.5f}, {0, 0},
               {96, 40}, 18)
        .set_color(rgb(30, 30, 30));
  }
  Object& thanks = kit::panel(w, panel, "ThanksBtn", {0.5f, 0}, {0, 70}, {260, 80}, rgb(60, 140, 80));
  kit::label(w, thanks, "Caption", "THANK YOU!", {0.5f, 0.5f}, {0, 0}, {260, 80});
  Ref<Object> self(panel);
  thanks.add_component<engine::Button>().add_listener("GameObject.SetActive", [self] { self->set_active(false); }, false);
  rate.ThanksBtn = Ref<Object>(thanks);
  rate.VisitBtn = Ref<Object>(kit::button(w, panel, "VisitBtn", "RATE ON THE STORE", {0.5f, 0}, {0, 70}, {300, 80}, rate, "Visit"));
  rate.RateUsLink = links::Setting(links::RateUs);
  return panel;
}

Object& add_links_panel(World& w, Object& canvas) {
  Object& panel = popup(w, canvas, "LinksPanel", "MORE", {700, 545});
  shopbuy& shop = panel.add_component<shopbuy>();
  SocialLinks& social = panel.add_component<SocialLinks>();
  kit::button(w, panel, "MoreGamesButton", "MORE GAMES", {0.5f, 1}, {0, -130}, {360, 70}, shop, "moregames");
  kit::button(w, panel, "RateGameButton", "RATE THE GAME", {0.5f, 1}, {0, -215}, {360, 70}, shop, "rateus");
  kit::button(w, panel, "YouTubeButton", "OUR CHANNEL", {0.5f, 1}, {0, -300}, {360, 70}, social, "OpenYouTube");
  kit::button(w, panel, "PrivacyButton", "PRIVACY POLICY", {0.5f, 1}, {0, -385}, {360, 70}, social, "OpenURL",
              links::Setting("privacy_page"));
  menu::scene_button(w, panel, "PrivacyChoiceButton", "PRIVACY CHOICES", {0.5f, 1}, {0, -470}, {360, 70}, "ConsentChoice");
  return panel;
}

Object& add_screenshot_button(World& w, Object& canvas) {
  Object& shot = kit::canvas(w, "ScreenCanvex", 50);
  kit::fill(w, shot, "Dim", Color{0, 0, 0, 0.75f});
  Object& picture = kit::panel(w, shot, "ss1", {0.5f, 0.5f}, {0, 30}, {768, 432}, Color::white());
  kit::label(w, shot, "Caption", "SCREENSHOT SAVED", {0.5f, 1}, {0, -50}, {600, 60}, 30);

  Object& o = kit::node(w, "SahreBtn", &canvas);
  SahreBtn& button = o.add_component<SahreBtn>();
  kit::button(w, canvas, "ScreenshotButton", "SHOT", {1, 1}, {-60, -120}, {90, 60}, button, "ClickSahreBtn",
              {}, rgb(90, 90, 160));
  kit::button(w, shot, "PlayGameButton", "CONTINUE", {0.5f, 0}, {0, 60}, {240, 70}, button, "PlayGame");
  button.ss1 = picture.get_component<engine::Image>();
  button.ScreenCanvex = Ref<Object>(shot);
  engine::put_in_layer(shot, engine::UiLayer::popups, true);
  shot.set_active(false);
  return o;
}

}  // namespace content
