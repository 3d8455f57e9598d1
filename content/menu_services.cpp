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

// Pads to at least two characters, so 7 gives "07" and 12 stays "12". The result ends both object
// names and the "PromoGame" operation names the tiles are bound to, so changing the padding would
// change which operation a tap asks for.
std::string two_digits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// The promoted games as their tiles show them: a name, a picture (an icon of the icon font) and a
// colour of their own. Made up for the stand-in store.
struct Promoted {
  // Shown as the tile's caption.
  const char* name;
  // Text, not an image: game_tile draws it through a Text component at a large font size.
  const char* picture;
  // Background of the tile's button.
  engine::Color colour;
};
// Position decides behaviour: entry k is drawn on tile k+1 and bound to that tile's operation, so
// the first entry goes with "PromoGame01" and the last with "PromoGame19". Both promotion panels
// read this table with loops that run to 19, so its length and those loops must change together.
const Promoted promoted[19] = {
    {"TRUCK RUSH", "\uE558", rgb(190, 90, 40)},   {"SKY TAXI", "\uE559", rgb(200, 160, 30)},
    {"BUS DAY", "\uE530", rgb(60, 130, 200)},     {"BIKE TRAILS", "\uE52F", rgb(60, 150, 90)},
    {"HARBOUR BOAT", "\uE532", rgb(40, 110, 160)}, {"RAIL RUN", "\uE570", rgb(120, 80, 160)},
    {"MOTO JUMP", "\uE9F9", rgb(180, 60, 60)},     {"FARM DRIVE", "\uEA79", rgb(110, 140, 50)},
    {"RALLY DUST", "\uE564", rgb(160, 110, 60)},   {"POLICE CHASE", "\uEF56", rgb(50, 70, 150)},
    {"FIRE CREW", "\uEF55", rgb(200, 70, 40)},     {"CARGO PLANE", "\uE539", rgb(80, 120, 170)},
    {"CITY PARKING", "\uE54F", rgb(60, 100, 180)}, {"DRIFT KINGS", "\uE9E4", rgb(150, 50, 110)},
    {"HILL CLIMB", "\uE3F7", rgb(70, 130, 80)},    {"TOW TRUCK", "\uE869", rgb(120, 120, 60)},
    {"AMBULANCE", "\uE548", rgb(190, 60, 70)},     {"SNOW PLOUGH", "\uEB3B", rgb(90, 140, 190)},
    {"RACE CIRCUIT", "\uF06E", rgb(60, 60, 80)},
};

/// A promoted game's tile: its picture above its name.
Object& game_tile(Object& tile, const Promoted& game, float picture_px, float name_height) {
  World& w = World::current();
  // The tile must already have a child named "Caption", because the result is dereferenced at
  // once. That is why the callers pass in a finished kit::button.
  Object& caption = *tile.find_child("Caption");
  // Anchors the caption to the full width of the tile's bottom edge; with the pivot at its own
  // bottom, it starts 4 units up and is name_height tall.
  caption.get_component<engine::RectLayout>()->anchor_min = {0, 0};
  caption.get_component<engine::RectLayout>()->anchor_max = {1, 0};
  caption.get_component<engine::RectLayout>()->pivot = {0.5f, 0};
  caption.get_component<engine::RectLayout>()->anchored_position = {0, 4};
  caption.get_component<engine::RectLayout>()->size_delta = {0, name_height};
  Object& picture = kit::node(w, "Picture", &tile);
  picture.add_component<engine::RectLayout>().stretch();
  auto& layout = *picture.get_component<engine::RectLayout>();
  // Fits the picture into what the caption leaves. For a tile 90 high with a name height of 30,
  // the picture is 90 - 30 - 8 = 52 high and its centre moves up 15, so it spans 34 to 86 from the
  // bottom, directly above the caption's 4 to 34.
  layout.anchored_position = {0, name_height / 2};
  layout.size_delta = {0, -name_height - 8};
  auto& text = picture.add_component<engine::Text>();
  text.set_text(game.picture);
  text.font_size = int(picture_px);
  text.alignment = engine::TextAnchor::middle_center;
  // The picture covers much of the button, so it must let taps through to it.
  text.raycast_target = false;
  return tile;
}

/// A hidden panel with a title and a close button that hides it.
Object& popup(World& w, Object& canvas, const std::string& name, const std::string& title, glm::vec2 size) {
  Object& panel = kit::panel(w, canvas, name, {0.5f, 0.5f}, {0, 0}, size, Color{0.07f, 0.09f, 0.15f, 1});
  // Taking 320 off the width leaves 160 free on either side of the centred title, which keeps it
  // clear of the close button in the right corner.
  kit::label(w, panel, "Title", title, {0.5f, 1}, {0, -40}, {size.x - 320, 60}, 32);
  Object& close = kit::panel(w, panel, "CloseButton", {1, 1}, {-80, -40}, {130, 56}, rgb(150, 60, 60));
  kit::label(w, close, "Caption", std::string(kit::icon::close) + " CLOSE", {0.5f, 0.5f}, {0, 0}, {130, 56}, 20);
  // The listener outlives this function, so it holds a Ref by value instead of the local
  // reference.
  Ref<Object> self(panel);
  close.add_component<engine::Button>().add_listener("GameObject.SetActive", [self] { self->set_active(false); }, false);
  engine::put_in_layer(panel, engine::UiLayer::popups, true);
  // The callers go on adding components and children to the returned panel while it is hidden.
  panel.set_active(false);
  return panel;
}

}  // namespace

Object& add_consent_form(World& w) {
  Object& o = w.create_object("GDPRS");
  // Unlike the popups this object needs no canvas and is left active.
  o.add_component<GDPRS>();
  return o;
}

Object& add_promo_grid_panel(World& w, Object& canvas) {
  Object& panel = popup(w, canvas, "CPPanel", "MORE GAMES", {1100, 620});
  // Added before the tiles because each button is bound to this component.
  CP& cp = panel.add_component<CP>();
  for (int i = 1; i <= 19; ++i) {
    // Five tiles to a row, counted from zero. Tile 7 gives row 1, column 1 and lands at x -210, y
    // -240; tile 19 gives row 3, column 3, so the last row has four tiles.
    const int row = (i - 1) / 5, col = (i - 1) % 5;
    const Promoted& game = promoted[i - 1];
    // The object and its operation share one name here. The button must come first, as the caption
    // size and the tile layout both work on what it created.
    game_tile(kit::caption_size(kit::button(w, panel, "PromoGame" + two_digits(i), game.name, {0.5f, 1},
                                            {-420 + 210 * float(col), -130 - 110 * float(row)}, {190, 90}, cp,
                                            "PromoGame" + two_digits(i), {}, game.colour),
                                16),
              game, 34, 30);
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
  // Cards stand in one row at a pitch of 220, 200 wide with gaps of 20: card 1 is centred at 110,
  // card 2 at 330 and card 19 at 4070. The objects are called "Card01" and so on, but their
  // operations keep the "PromoGame" names, called on this panel's own component.
  for (int i = 1; i <= 19; ++i)
    game_tile(kit::caption_size(kit::button(w, cards, "Card" + two_digits(i), promoted[i - 1].name, {0, 0.5f},
                                            {110 + 220 * float(i - 1), 0}, {200, 200}, list, "PromoGame" + two_digits(i), {},
                                            promoted[i - 1].colour),
                                18),
              promoted[i - 1], 80, 40);
  view.viewport = Ref<Object>(viewport);
  view.content = Ref<Object>(cards);
  list.scrollRect = Ref<engine::ScrollView>(view);

  // The arrows have no bound operation: the list registers itself on them at its first frame.
  Object& left = kit::panel(w, panel, "leftButton", {0, 0.5f}, {60, -20}, {70, 120}, rgb(40, 120, 200));
  kit::label(w, left, "Caption", "PREV", {0.5f, 0.5f}, {0, 0}, {70, 120}, 16);
  // The list needs both arrow references in place before its first frame, when it registers itself
  // on them.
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
    // Passes the zero-based index, so the star captioned "3 STARS" sends 2. The same index finds
    // its gold star in rate.stars.
    star.add_component<engine::Button>().add_listener(Ref<engine::Component>(rate), "GiveRating", i);
    // An outline star, filled gold while it is lit.
    kit::label(w, star, "Outline", kit::icon::star_outline, {0.5f, 0.5f}, {0, 10}, {100, 76}, 48).set_color(rgb(150, 150, 160));
    // Drawn at the same place as the outline but as its own object, so it can be switched on and
    // off while the outline stays.
    Object& lit = kit::label(w, star, "stars", kit::icon::star, {0.5f, 0.5f}, {0, 10}, {100, 76}, 48).object();
    lit.get_component<engine::Text>()->set_color(rgb(250, 200, 40));
    rate.stars.emplace_back(lit);
    // Under the star: how many stars a tap gives.
    kit::label(w, star, "Caption", std::to_string(i + 1) + (i == 0 ? " STAR" : " STARS"), {0.5f, 0}, {0, 12},
               {100, 24}, 14);
  }
  // Takes the same spot as VisitBtn, 70 above the bottom centre, so only one of the two should be
  // active at a time. RateUs gets a reference to each.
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
  // The height follows from the five buttons: they are 85 apart from -130 to -470, and the last
  // ends at 505, leaving 40 below it. Another button needs a taller panel.
  Object& panel = popup(w, canvas, "LinksPanel", "MORE", {700, 545});
  shopbuy& shop = panel.add_component<shopbuy>();
  SocialLinks& social = panel.add_component<SocialLinks>();
  kit::button(w, panel, "MoreGamesButton", "MORE GAMES", {0.5f, 1}, {0, -130}, {360, 70}, shop, "moregames");
  kit::button(w, panel, "RateGameButton", "RATE THE GAME", {0.5f, 1}, {0, -215}, {360, 70}, shop, "rateus");
  kit::button(w, panel, "YouTubeButton", "OUR CHANNEL", {0.5f, 1}, {0, -300}, {360, 70}, social, "OpenYouTube");
  kit::button(w, panel, "PrivacyButton", "PRIVACY POLICY", {0.5f, 1}, {0, -385}, {360, 70}, social, "OpenURL",
              links::Setting("privacy_page"));
  // Goes to another scene by name instead of calling a component on this panel.
  menu::scene_button(w, panel, "PrivacyChoiceButton", "PRIVACY CHOICES", {0.5f, 1}, {0, -470}, {360, 70}, "ConsentChoice");
  return panel;
}

Object& add_screenshot_button(World& w, Object& canvas) {
  Object& shot = kit::canvas(w, "ScreenCanvex", 50);
  kit::fill(w, shot, "Dim", Color{0, 0, 0, 0.75f});
  Object& picture = kit::panel(w, shot, "ss1", {0.5f, 0.5f}, {0, 30}, {768, 432}, Color::white());
  kit::label(w, shot, "Caption", "SCREENSHOT SAVED", {0.5f, 1}, {0, -50}, {600, 60}, 30);

  // The component lives on this node, outside the overlay, so hiding the overlay does not switch
  // it off. The visible button is a sibling on the canvas, not a child, so deactivating the
  // returned object leaves that button showing.
  Object& o = kit::node(w, "SahreBtn", &canvas);
  SahreBtn& button = o.add_component<SahreBtn>();
  kit::caption_size(kit::with_icon(kit::button(w, canvas, "ScreenshotButton", "SHOT", {1, 1}, {-60, -120}, {90, 60}, button,
                                               "ClickSahreBtn", {}, rgb(90, 90, 160)),
                                   kit::icon::camera, true),
                    30);
  // Sits on the overlay but calls the component on the menu's canvas.
  kit::button(w, shot, "PlayGameButton", "CONTINUE", {0.5f, 0}, {0, 60}, {240, 70}, button, "PlayGame");
  button.ss1 = picture.get_component<engine::Image>();
  button.ScreenCanvex = Ref<Object>(shot);
  engine::put_in_layer(shot, engine::UiLayer::popups, true);
  shot.set_active(false);
  return o;
}

}  // namespace content
