// The main menu (build index 1): the main panel, then the day-and-night, city and mode panels, each
// behind a loading overlay, and the level cards of the two modes.
#include "content/menu_main.h"

#include <cmath>
#include <string>

#include "content/kit.h"
#include "engine/ui_layers.h"
#include "content/menu_common.h"
#include "content/menu_services.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/rendering.h"
#include "game/menus/KeySelectionManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/ShiningItem.h"
#include "game/menus/SkyboxManager.h"
#include "game/menus/SkyboxSelection.h"
#include "game/menus/SliderMenu.h"
#include "game/menus/latestlevels.h"
#include "game/menus/modeanimator.h"
#include "game/menus/modeselect.h"
#include "game/menus/uGUITools.h"
#include "game/shared/keys.h"
#include "game/services/ShowBannerAd.h"
#include "game/services/ShowMediuam.h"
#include "game/services/Show_Max_Banner.h"

namespace content {
namespace {

using engine::Object;
using engine::Ref;
using engine::World;
using kit::rgb;

// Eight cards, 150 apart, fill the 1240-wide list: the last one is centred at 525 and ends at 590,
// inside the edge at 620. A ninth would stand at 675, outside the panel.
constexpr int kCardsPerMode = 8;

// Returns the object it was given, so a panel can be built, hidden and bound to a reference in one
// expression.
Object& hidden(Object& o) {
  o.set_active(false);
  return o;
}

// A picture made of flat shapes, each {x, y, w, h} in the picture's own units, centred.
struct Shape {
  float x, y, w, h;
  engine::Color color;
};

// Shapes are added in list order, so later ones lie over earlier ones. The extra 15 lifts the
// picture above the caption at the bottom of the card.
void picture(World& w, Object& parent, std::initializer_list<Shape> shapes) {
  int n = 0;
  for (const Shape& s : shapes) {
    Object& part = kit::panel(w, parent, "Picture" + std::to_string(n++), {0.5f, 0.5f}, {s.x, s.y + 15}, {s.w, s.h}, s.color);
    // A shape must not catch the tap meant for the card under it.
    part.get_component<engine::Image>()->raycast_target = false;
  }
}

// The panel comes back active and covers the menu, so callers wrap it in hidden().
Object& screen_panel(World& w, Object& canvas, const std::string& name, const std::string& title) {
  Object& p = kit::fill(w, canvas, name, rgb(26, 40, 68));
  kit::label(w, p, "Title", title, {0.5f, 1}, {0, -60}, {760, 80}, 48);
  return p;
}

// The name belongs to the object alone; both sounds made here use the same "click" clip.
Object& sound(World& w, const std::string& name, Object& parent) {
  Object& o = kit::node(w, name, &parent);
  o.add_component<engine::AudioSource>().set_clip(engine::make_clip("click", 0.1f));
  return o;
}

// A level card: its caption is child 0, its current-card mark child 1; the lock lies over it.
Object& level_card(World& w, Object& list, MainMenu& menu, int k, int level, Object*& lock) {
  // Places the row evenly around the middle: card 0 at -525, card 7 at 525.
  glm::vec2 pos{-525.0f + 150.0f * float(k), 0};
  // Two numbers are in play: k is the place in the row and makes the caption, while level is the
  // number sent to SelectLevel. In a list that starts at 20, the first card reads LEVEL 1 and
  // sends 20.
  Object& card = kit::button(w, list, "Level" + std::to_string(level), "LEVEL " + std::to_string(k + 1), {0.5f, 0.5f},
                             pos, {130, 170}, menu, "SelectLevel", level, rgb(60, 110, 170));
  // Has to stay the first thing added after the button, whose caption is child 0; another child in
  // between would take the place of the mark.
  hidden(kit::panel(w, card, "Current", {0.5f, 0}, {0, -12}, {110, 10}, rgb(250, 210, 60)));
  // The lock belongs to the list, not the card, so it can be removed without touching the card. It
  // has the same size and place and so covers it. The list's children therefore alternate between
  // cards and locks, and code that walks them has to tell the two apart.
  lock = &kit::panel(w, list, "Lock" + std::to_string(k), {0.5f, 0.5f}, pos, {130, 170}, rgb(20, 20, 28));
  kit::label(w, *lock, "Icon", kit::icon::lock, {0.5f, 0.5f}, {0, 30}, {130, 60}, 36).set_color(rgb(200, 200, 210));
  kit::label(w, *lock, "Caption", "LOCKED", {0.5f, 0.5f}, {0, -30}, {130, 40}, 20);
  return card;
}

// The menu's click sound on a button, besides its own operation.
void click(Object& button, MainMenu& menu) {
  // The button must already have its Button component; the sound runs after the listeners added
  // before it.
  button.get_component<engine::Button>()->add_listener(Ref<engine::Component>(menu), "buttonaudio");
}

// Back to the main panel: hides every panel of the menu and shows the main one.
void back_to_main(World& w, Object& panel, MainMenu& menu, Object& main) {
  // EnableMenu receives the main panel as its argument, the same operation that opens the other
  // panels. The sound here is buttonaudio2, not the buttonaudio that click() adds.
  Object& b = kit::button(w, panel, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "EnableMenu", Ref<Object>(main));
  b.get_component<engine::Button>()->add_listener(Ref<engine::Component>(menu), "buttonaudio2");
}

// A template because the two lists are different component types that share just the member names
// Slides and Slide_Locks. Both must accept an entry built from an object.
template <class List>
void fill_list(World& w, Object& panel, MainMenu& menu, List& list, int first_level) {
  for (int k = 0; k < kCardsPerMode; ++k) {
    Object* lock = nullptr;
    // level_card() also sets `lock`, so the lock can be stored only after this line. Entry k of
    // Slides and entry k of Slide_Locks then belong together.
    list.Slides.emplace_back(level_card(w, panel, menu, k, first_level + k, lock));
    list.Slide_Locks.emplace_back(*lock);
  }
}

}  // namespace

// The animator's enabled flag is the sign that a card is chosen; this method just follows it, so
// whoever picks a card has to switch animators and need not know about the mark. Needs an Animator
// on the same object and `mark` set before the first update.
void ModeCardPulse::update() {
  const bool on = get_component<engine::Animator>()->enabled();
  mark->set_active(on);
  if (!on) return;
  auto image = mark->get_component<engine::Image>();
  engine::Color c = image->color();
  // The alpha swings between 0.2 and 1.0, since the sine adds or takes away 0.4 around 0.6. At 6
  // radians per second one swing takes a little over a second. It is computed from the clock and
  // not from the previous alpha, so it cannot drift.
  c.a = 0.6f + 0.4f * float(std::sin(engine::time().realtime * 6.0));
  image->set_color(c);
}

// Registers the scene; the lambda builds it. The menu component comes early because the buttons
// bind to it, its fields are filled near the end when the objects exist, and buttons made before
// their panels are wired once those are there.
void add_main_menu(World& world) {
  world.add_scene("mainmenu", [](World& w) {
    // Sky and light: the day-and-night buttons change them; the choice holds in the next scenes.
    Object& sun = kit::node(w, "Directional Light", nullptr, {0, 10, 0}, {50, -30, 0});
    auto& light = sun.add_component<engine::Light>();
    auto& sky = w.create_object("SkyboxManager").add_component<SkyboxManager>();
    sky.daySkybox = engine::make_material("DaySky", rgb(120, 180, 240), "Skybox");
    sky.nightSkybox = engine::make_material("NightSky", rgb(12, 16, 40), "Skybox");
    sky.directionalLight = Ref<engine::Light>(light);

    Object& root = w.create_object("MainMenu");
    // Created before the panels so that buttons can name it as their target; most of its fields
    // stay unset until the end of the lambda.
    auto& menu = root.add_component<MainMenu>();
    Object& buttonsound = sound(w, "buttonsound", root);
    Object& buttonsound1 = sound(w, "buttonsound1", root);
    menu.buttonsound = Ref<Object>(buttonsound);
    menu.buttonsound1 = Ref<Object>(buttonsound1);

    // The background holds every panel, so a panel's buttons have nothing drawn beside them.
    Object& canvas = kit::fill(w, kit::canvas(w, "MenuCanvas"), "Background", rgb(24, 38, 64));

    // ---- main panel (also Menus[0], where the day-and-night back button returns) ----
    Object& main = kit::fill(w, canvas, "mainmenu_panel", rgb(24, 38, 64));
    main.add_component<uGUITools>();
    kit::label(w, main, "Title", "CITY DRIVE", {0.5f, 0.5f}, {0, 180}, {700, 110}, 72);
    kit::label(w, main, "CoinsCaption", std::string(kit::icon::coin) + " COINS", {1, 1}, {-260, -50}, {140, 50}, 22,
               engine::TextAnchor::middle_right);
    auto& cash = kit::label(w, main, "cash", "0", {1, 1}, {-110, -50}, {160, 50}, 30, engine::TextAnchor::middle_left);
    Object& play = kit::button(w, main, "PlayButton", "PLAY", {0.5f, 0.5f}, {0, 40}, {320, 100}, menu, "GameStart", {},
                               rgb(40, 160, 80));
    kit::caption_size(kit::with_icon(play, kit::icon::play), 34);
    click(play, menu);
    // The play button shines now and then, to draw the eye.
    play.get_component<engine::Image>()->material()->set_float("_Width", 0);
    auto& shine = play.add_component<ShiningItem>();
    shine.Min = -0.5f;
    shine.Max = 1.5f;
    kit::with_icon(kit::button(w, main, "CoinsVideoButton", "+500 COINS", {1, 1}, {-430, -50}, {200, 60}, menu, "ShowVideo", {},
                rgb(200, 150, 30)), kit::icon::video);
    kit::button(w, main, "QuitButton", "QUIT", {0, 1}, {110, -50}, {160, 60}, menu, "QuitPannel", {}, rgb(160, 60, 60));

    // Other screens: the garage, the outfit, the story, then the panels of this menu.
    menu::scene_button(w, main, "GarageButton", "GARAGE", {0.5f, 0.5f}, {-230, -80}, {200, 70}, "Garage");
    menu::scene_button(w, main, "OutfitButton", "OUTFIT", {0.5f, 0.5f}, {0, -80}, {200, 70}, "Outfit");
    menu::scene_button(w, main, "StoryButton", "STORY", {0.5f, 0.5f}, {230, -80}, {200, 70}, "Story");
    // A bare panel, not a button yet: the panel it opens does not exist here. It gets its Button
    // and listener in the loop near the end, as do COIN SHOP and CHOOSE KEY.
    Object& showroom_button = kit::panel(w, main, "ShowroomButton", {0.5f, 0.5f}, {-230, -170}, {200, 70}, rgb(40, 120, 200));
    kit::label(w, showroom_button, "Caption", "SHOWROOM", {0.5f, 0.5f}, {0, 0}, {200, 70}, 22);
    Object& coins_button = kit::panel(w, main, "CoinShopButton", {0.5f, 0.5f}, {0, -170}, {200, 70}, rgb(200, 150, 30));
    kit::label(w, coins_button, "Caption", "COIN SHOP", {0.5f, 0.5f}, {0, 0}, {200, 70}, 22);
    Object& key_button = kit::panel(w, main, "KeyButton", {0.5f, 0.5f}, {230, -170}, {200, 70}, rgb(40, 120, 200));
    kit::label(w, key_button, "Caption", "CHOOSE KEY", {0.5f, 0.5f}, {0, 0}, {200, 70}, 22);

    // Ads, links and the service panels along the bottom.
    kit::button(w, main, "MoreButton", "SHOW AD", {0, 0}, {110, 50}, {160, 60}, menu, "ShowAd", {}, rgb(70, 90, 130));
    // The service panels are made first because the buttons in the loop below need them as
    // targets.
    Object& links = add_links_panel(w, canvas);
    Object& promo = add_promo_grid_panel(w, canvas);
    Object& cross = add_cross_promotion_panel(w, canvas);
    Object& rate = add_rate_us_panel(w, canvas);
    const std::pair<const char*, const char*> service_buttons[] = {
        {"LinksButton", "LINKS"}, {"PromoButton", "MORE GAMES"}, {"CrossPromoButton", "TRY THESE"}, {"RateUsButton", "RATE US"}};
    // Runs parallel to service_buttons: button i opens panel i, so a new entry has to go into both
    // lists at the same place and the loop's limit of 4 has to grow with them.
    Object* service_panels[] = {&links, &promo, &cross, &rate};
    for (int i = 0; i < 4; ++i) {
      // The buttons continue the row that SHOW AD starts at 110, in steps of 180: 290, 470, 650
      // and 830.
      Object& b = kit::panel(w, main, service_buttons[i].first, {0, 0}, {290 + 180 * float(i), 50}, {160, 60},
                             rgb(70, 90, 130));
      kit::label(w, b, "Caption", service_buttons[i].second, {0.5f, 0.5f}, {0, 0}, {160, 60}, 18);
      // also_set_active() looks this component up, so it has to be added first.
      b.add_component<engine::Button>();
      menu::also_set_active(b, *service_panels[i], true);
    }

    // The arrow menu: the bar slides out and back.
    Object& set = kit::button(w, main, "set", "OPTIONS", {0, 0.5f}, {80, 0}, {130, 70}, menu, "arrowbutton", {});
    kit::caption_size(kit::with_icon(set, kit::icon::settings), 18);
    click(set, menu);
    // Lies exactly over OPTIONS and starts hidden; the menu gets both buttons so that it can swap
    // them.
    Object& set1 = hidden(kit::button(w, main, "set1", "CLOSE", {0, 0.5f}, {80, 0}, {130, 70}, menu, "arrowbutn", {}));
    Object& bar = hidden(kit::panel(w, main, "bar", {0, 0.5f}, {230, 0}, {140, 300}, rgb(36, 58, 96)));
    // The state names are the handles by which the bar's animations are played, so "Button
    // Reverce" has to keep its spelling as long as the code that plays it uses that one.
    auto controller = std::make_shared<engine::AnimatorController>("ArrowBar");
    controller->add_state("Idle", 1, true);
    controller->add_state("Button Fun", 0.3f);
    controller->add_state("Button Reverce", 0.3f);
    bar.add_component<engine::Animator>().set_controller(controller);
    // Comes after arrowbutn, the operation the button was made with.
    menu::also_set_active(set1, bar, false);  // the bar slides away with its reverse animation
    // One place on the bar: the shown button says what a tap does and swaps for the other.
    Object& music_on = hidden(kit::button(w, bar, "musiconimg", "MUTE", {0.5f, 1}, {0, -50}, {120, 60}, menu,
                                          "musicof", {}, rgb(120, 60, 60)));
    // Both music buttons start hidden, since which one is right depends on whether sound is on;
    // the menu holds references to both.
    Object& music_off = hidden(kit::button(w, bar, "musicoffimg", "UNMUTE", {0.5f, 1}, {0, -50}, {120, 60}, menu,
                                           "musicon", {}, rgb(40, 140, 80)));
    // A tap on MUTE runs musicof, hides MUTE and shows UNMUTE; the UNMUTE button does the reverse.
    // Both listeners are needed on each, or the two buttons would end up on top of each other or
    // both be gone.
    menu::also_set_active(music_on, music_on, false);
    menu::also_set_active(music_on, music_off, true);
    menu::also_set_active(music_off, music_off, false);
    menu::also_set_active(music_off, music_on, true);
    // Gets its Button further down, once the controls panel it opens has been built.
    Object& controls_button = kit::panel(w, bar, "ControlsButton", {0.5f, 0}, {0, 50}, {120, 60}, rgb(70, 90, 130));
    kit::label(w, controls_button, "Caption", "CONTROLS", {0.5f, 0.5f}, {0, 0}, {120, 60}, 17);

    // ---- panels by index ----
    Object& settings = hidden(screen_panel(w, canvas, "ControlsPanel", "CONTROLS"));  // 1
    std::vector<Ref<Object>> controll_btn;
    for (int c = 0; c < 2; ++c) {
      const std::string caption = c == 0 ? "BUTTONS" : "STEERING";
      Object& b = kit::panel(w, settings, c == 0 ? "ButtonsControl" : "SteeringControl", {0.5f, 0.5f},
                             {-180.0f + 360.0f * float(c), 40}, {300, 120}, rgb(60, 110, 170));
      // The argument is the number of the choice: 0 for BUTTONS at x = -180, 1 for STEERING at x =
      // 180. The same number is the button's place in controll_btn.
      b.add_component<engine::Button>().add_listener(Ref<engine::Component>(menu), "GetControll", c);
      // Must be made before the caption to be the first child; swapping the two lines would make
      // the caption child 0.
      Object& highlight = kit::panel(w, b, "Highlight", {0.5f, 0}, {0, -14}, {260, 10}, rgb(250, 210, 60));  // child 0
      kit::label(w, b, "Caption", caption, {0.5f, 0.5f}, {0, 0}, {300, 120}, 22);
      highlight.set_active(c == 0);
      controll_btn.emplace_back(b);
    }
    controls_button.add_component<engine::Button>().add_listener(Ref<engine::Component>(menu), "EnableMenu",
                                                                 Ref<Object>(settings));
    // Choosing and applying are separate: a tap on a choice runs GetControll, and SetControll runs
    // from this button alone.
    kit::button(w, settings, "ApplyControl", "APPLY", {0.5f, 0.5f}, {0, -120}, {240, 80}, menu, "SetControll", {},
                rgb(40, 160, 80));
    back_to_main(w, settings, menu, main);

    Object& shop = hidden(screen_panel(w, canvas, "CoinsPanel", "COINS"));  // 2
    kit::button(w, shop, "WatchVideo", "WATCH A VIDEO: +500", {0.5f, 0.5f}, {0, 0}, {420, 100}, menu, "ShowVideo", {},
                rgb(200, 150, 30));
    // The two interstitial buttons that ask for a reachable network.
    kit::button(w, shop, "ShowAdmobAd", "SHOW AD 2", {0.5f, 0.5f}, {-140, -140}, {240, 70}, menu, "ShowAdmobAd", {},
                rgb(70, 90, 130));
    kit::button(w, shop, "ShowMaxAd", "SHOW AD 3", {0.5f, 0.5f}, {140, -140}, {240, 70}, menu, "ShowMaxAd", {},
                rgb(70, 90, 130));
    back_to_main(w, shop, menu, main);
    // The ad components sit on the panel and not on the menu root, so they follow the panel as it
    // is shown and hidden.
    shop.add_component<ShowBannerAd>();
    shop.add_component<Show_Max_Banner>();  // and hides the banner again with the panel

    Object& showroom = hidden(screen_panel(w, canvas, "ShowroomPanel", "SHOWROOM"));  // 3
    kit::button(w, showroom, "Next", "NEXT", {0.5f, 0.5f}, {0, 0}, {320, 100}, menu, "NextSceneCall", {},
                rgb(40, 160, 80));
    back_to_main(w, showroom, menu, main);

    Object& key = hidden(screen_panel(w, canvas, "KeyPanel", "CHOOSE A KEY"));  // 4
    // These two buttons answer to the key component, while NEXT and BACK on the same panel answer
    // to the menu.
    auto& keys = key.add_component<KeySelectionManager>();
    // The chosen key carries a highlight, the stored one from the start.
    Object& key_a = kit::button(w, key, "KeyA", "KEY A", {0.5f, 0.5f}, {-180, 40}, {300, 120}, keys, "SelectKeyA");
    Object& key_b = kit::button(w, key, "KeyB", "KEY B", {0.5f, 0.5f}, {180, 40}, {300, 120}, keys, "SelectKeyB");
    // The leading :: makes plain that this is the global namespace keys and not the local variable
    // of the same name. If the stored text is neither "KeyA" nor "KeyB", no mark is shown.
    const std::string stored_key = engine::prefs().get_string(::keys::SelectedKey);
    // Filled by the first loop and used by the second. One loop would not do: a button switches
    // both marks, and the second mark would not exist yet when the first button is wired.
    Object* key_marks[2] = {};
    for (int k = 0; k < 2; ++k) {
      Object& mark = kit::panel(w, k == 0 ? key_a : key_b, k == 0 ? "KeyAChosen" : "KeyBChosen", {0.5f, 0}, {0, -14},
                                {260, 10}, rgb(250, 210, 60));
      mark.get_component<engine::Image>()->raycast_target = false;
      mark.set_active(stored_key == (k == 0 ? "KeyA" : "KeyB"));
      key_marks[k] = &mark;
    }
    for (int k = 0; k < 2; ++k) {
      menu::also_set_active(k == 0 ? key_a : key_b, *key_marks[k], true);
      // 1 - k is the other key: tapping KEY A shows mark 0 and hides mark 1, so at most one choice
      // is marked after a tap.
      menu::also_set_active(k == 0 ? key_a : key_b, *key_marks[1 - k], false);
    }
    kit::button(w, key, "Next", "NEXT", {0.5f, 0.5f}, {0, -120}, {240, 80}, menu, "SelectKeyFunction", {},
                rgb(40, 160, 80));
    kit::button(w, key, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackKeytoMain");

    Object& day_night = hidden(screen_panel(w, canvas, "DayNightPanel", "DAY OR NIGHT"));  // 5
    day_night.add_component<Show_Max_Banner>();
    // Takes the two buttons as references; no listener is added to them here, so what a tap on DAY
    // or NIGHT does is up to this component.
    auto& selection = day_night.add_component<SkyboxSelection>();
    Object& day = kit::panel(w, day_night, "DayButton", {0.5f, 0.5f}, {-180, 40}, {300, 160}, rgb(120, 180, 240));
    kit::label(w, day, "Caption", "DAY", {0.5f, 0.5f}, {0, 0}, {300, 60}, 30);
    Object& night = kit::panel(w, day_night, "NightButton", {0.5f, 0.5f}, {180, 40}, {300, 160}, rgb(12, 16, 40));
    kit::label(w, night, "Caption", "NIGHT", {0.5f, 0.5f}, {0, 0}, {300, 60}, 30);
    selection.dayButton = Ref<engine::Button>(day.add_component<engine::Button>());
    selection.nightButton = Ref<engine::Button>(night.add_component<engine::Button>());
    // The panels form a chain of key, day or night, city and mode. Each step forward has its own
    // menu operation, as does each BACK, so a new panel in the middle needs both neighbours
    // changed.
    kit::button(w, day_night, "Next", "NEXT", {0.5f, 0.5f}, {0, -140}, {240, 80}, menu, "CitySelection", {},
                rgb(40, 160, 80));
    kit::button(w, day_night, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackdaytoKey");

    Object& city = hidden(screen_panel(w, canvas, "CityPanel", "CHOOSE A CITY"));  // 6
    city.add_component<Show_Max_Banner>();
    kit::button(w, city, "City", "OPEN CITY", {0.5f, 0.5f}, {0, 20}, {420, 180}, menu, "ModeSelection", {},
                rgb(60, 110, 170));
    kit::button(w, city, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackCitytoDay");

    Object& mode = hidden(screen_panel(w, canvas, "ModePanel", "CHOOSE A MODE"));  // 7
    mode.add_component<ShowMediuam>();
    auto& modes = mode.add_component<modeselect>();
    auto& cards = mode.add_component<modeanimator>();
    // The component has seven separate fields, not a list; this table lets the loop fill them by
    // index, with card 0 going to mode1 and card 6 to mode7.
    Ref<Object>* card_fields[] = {&cards.mode1, &cards.mode2, &cards.mode3, &cards.mode4,
                                  &cards.mode5, &cards.mode6, &cards.mode7};
    // One controller serves the seven cards; each card has its own Animator, so they are switched
    // one by one.
    auto pulse = std::make_shared<engine::AnimatorController>("ModeCard");
    pulse->add_state("Pulse", 1, true);
    // Seven cards in a row, each with its picture; the chosen one pulses. The first two also choose
    // the mode whose level list opens below.
    const engine::Color white = rgb(235, 235, 240), dark = rgb(30, 30, 36), grey = rgb(110, 110, 120);
    const engine::Color gold = rgb(250, 200, 40), red = rgb(200, 60, 60), green = rgb(60, 160, 70);
    const engine::Color yellow = rgb(240, 190, 30), glass = rgb(120, 180, 240);
    for (int m = 0; m < 7; ++m) {
      const char* names[] = {"Mode0", "Mode1", "ModeTaxi", "ModeBus", "ModeFarm", "ModeStunt", "ModeFlight"};
      const char* captions[] = {"CAREER", "FREE RIDE", "TAXI", "BUS", "FARM", "STUNTS", "FLIGHT"};
      // The cards are 120 wide and 130 apart, from -390 to 390, which leaves gaps of 10. The
      // object names matter: Mode0 and Mode1 are looked up by name further down.
      Object& c = kit::panel(w, mode, names[m], {0.5f, 0.5f}, {-390.0f + 130.0f * float(m), 150}, {120, 130},
                             rgb(60, 110, 170));
      kit::label(w, c, "Caption", captions[m], {0.5f, 0}, {0, 20}, {120, 30}, 18);
      // The pictures go by the same index as the names and captions, so moving a mode means
      // changing all three; the last card falls to the default case.
      switch (m) {
        case 0: picture(w, c, {{0, 12, 40, 26, gold}, {0, -6, 10, 14, gold}, {0, -15, 30, 6, gold}}); break;  // a cup
        case 1: picture(w, c, {{0, 0, 36, 56, grey}, {0, 16, 4, 12, white}, {0, -8, 4, 12, white}}); break;  // a road
        case 2: picture(w, c, {{0, -2, 64, 16, yellow}, {0, 10, 36, 12, yellow}, {-18, -12, 12, 10, dark},
                               {18, -12, 12, 10, dark}}); break;  // a taxi
        case 3: picture(w, c, {{0, 2, 80, 28, red}, {-20, 8, 14, 10, glass}, {0, 8, 14, 10, glass}, {20, 8, 14, 10, glass},
                               {-26, -14, 12, 10, dark}, {26, -14, 12, 10, dark}}); break;  // a bus
        case 4: picture(w, c, {{6, 4, 40, 22, green}, {-10, 16, 20, 16, green}, {-16, -10, 22, 22, dark},
                               {20, -12, 14, 14, dark}}); break;  // a tractor
        case 5: picture(w, c, {{-14, -12, 40, 8, grey}, {4, -4, 36, 8, grey}, {20, 6, 28, 8, grey},
                               {-10, 10, 28, 12, red}}); break;  // a car over a ramp
        default: picture(w, c, {{0, 2, 76, 12, white}, {0, 2, 16, 48, white}, {-30, 14, 8, 20, white}}); break;  // a plane
      }
      // Hangs just below the card and starts hidden, in step with the animator that is switched
      // off below.
      Object& mark = hidden(kit::panel(w, c, std::string(names[m]) + "Chosen", {0.5f, 0}, {0, -10}, {100, 8}, gold));
      mark.get_component<engine::Image>()->raycast_target = false;
      auto& a = c.add_component<engine::Animator>();
      a.set_controller(pulse);
      // No card is chosen at the start. ModeCardPulse reads this flag, so a card left enabled
      // would blink as chosen as soon as the panel opens.
      a.set_enabled(false);
      // The mark is set at once because update() uses it without checking.
      c.add_component<ModeCardPulse>().mark = Ref<Object>(mark);
      auto& b = c.add_component<engine::Button>();
      // The two components count differently. FREE RIDE, m = 1, sends 1 to the mode selection and
      // 2 to the cards. TAXI, m = 2, sends just 3 to the cards, as it has no level list.
      if (m < 2) b.add_listener(Ref<engine::Component>(modes), "mode_select", m);
      b.add_listener(Ref<engine::Component>(cards), "mode_select", m + 1);
      *card_fields[m] = Ref<Object>(c);
    }
    kit::button(w, mode, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackModetocity");

    // The level lists start hidden, so each reads the mode just chosen when it first opens.
    Object& list0 = hidden(kit::panel(w, mode, "LevelSelectionMode1", {0.5f, 0.5f}, {0, -90}, {1240, 220}, rgb(30, 50, 84)));
    auto& latest = list0.add_component<latestlevels>();
    // This list holds levels 20 to 27, shown as LEVEL 1 to LEVEL 8.
    fill_list(w, list0, menu, latest, 20);
    // Same place and size as the first list, so only one of the two can be open at a time. It also
    // gets an unlock button later, added after the loop that ties the cards to the loading
    // overlay, so that button does not bring the overlay up.
    Object& list1 = hidden(kit::panel(w, mode, "LevelSelectionMode2", {0.5f, 0.5f}, {0, -90}, {1240, 220}, rgb(30, 50, 84)));
    auto& slider = list1.add_component<SliderMenu>();
    // This list holds levels 0 to 7, with the same captions as the other one.
    fill_list(w, list1, menu, slider, 0);
    // Each mode's button closes the other mode's list, which would otherwise lie over it.
    menu::also_set_active(*mode.find_child("Mode0"), list1, false);
    // find_child() goes by the names given in the card loop; a renamed card would no longer be
    // found here.
    menu::also_set_active(*mode.find_child("Mode1"), list0, false);
    modes.levelselection_mode1 = Ref<Object>(list0);
    modes.levelselection_mode2 = Ref<Object>(list1);

    // ---- overlays and the quit panel ----
    Object& loading = hidden(kit::fill(w, canvas, "loadingScreen", rgb(10, 14, 24)));
    kit::label(w, loading, "Caption", "Loading...", {0.5f, 0.5f}, {0, 0}, {600, 60}, 36);
    // Placed in the popup layer so that the overlay covers the panels whichever of them is open.
    engine::put_in_layer(loading, engine::UiLayer::popups, true);
    Object& loading_add = hidden(kit::fill(w, canvas, "loadingScreenAdd", rgb(10, 14, 24)));
    engine::put_in_layer(loading_add, engine::UiLayer::popups, true);
    kit::label(w, loading_add, "Caption", "Loading...", {0.5f, 0.5f}, {0, 0}, {600, 60}, 36);
    Object& exit = hidden(kit::panel(w, canvas, "exitpanel", {0.5f, 0.5f}, {0, 0}, {700, 360}, rgb(40, 30, 40)));
    engine::put_in_layer(exit, engine::UiLayer::popups, true);
    kit::label(w, exit, "Caption", "Leave the game?", {0.5f, 0.5f}, {0, 80}, {600, 60}, 36);
    kit::button(w, exit, "Yes", "YES", {0.5f, 0.5f}, {-140, -70}, {220, 80}, menu, "QuitGame", {}, rgb(160, 60, 60));
    // NO first runs the operation mainmenu and then hides this panel; YES runs QuitGame.
    menu::also_set_active(kit::button(w, exit, "No", "NO", {0.5f, 0.5f}, {140, -70}, {220, 80}, menu, "mainmenu"), exit,
                          false);

    // The late wiring of the three bare panels made on the main panel: by now their targets exist.
    // Each gets its Button here, so none may be added earlier.
    for (auto [button, panel] : {std::pair{&showroom_button, &showroom}, std::pair{&coins_button, &shop},
                                  std::pair{&key_button, &key}})
      button->add_component<engine::Button>().add_listener(Ref<engine::Component>(menu), "EnableMenu", Ref<Object>(*panel));
    // A level card waits 10 s before the showroom loads; the overlay says so.
    for (Object* list : {&list0, &list1})
      for (Object* card : list->children())
        if (card->get_component<engine::Button>().alive()) menu::also_set_active(*card, loading, true);
    // At the left, beside the banner's place below the list.
    kit::button(w, list1, "UnlockLevel", "UNLOCK NEXT LEVEL", {0, 0}, {170, -70}, {300, 60}, menu, "UnlockLevel", {},
                rgb(200, 150, 30));

    // The order is the numbering noted beside the panels, from main as 0 to mode as 7. A panel
    // added in the middle would shift the ones after it, so append new ones or change each index
    // that is used.
    menu.Menus = {Ref<Object>(main),  Ref<Object>(settings), Ref<Object>(shop),      Ref<Object>(showroom),
                  Ref<Object>(key),   Ref<Object>(day_night), Ref<Object>(city),     Ref<Object>(mode)};
    menu.loadingScreen = Ref<Object>(loading);
    menu.loadingScreenAdd = Ref<Object>(loading_add);
    menu.exitpanel = Ref<Object>(exit);
    // The main panel is handed over twice, as Menus[0] and under its own name; both must point to
    // the same object.
    menu.mainmenu_panel = Ref<Object>(main);
    menu.cash = Ref<engine::Text>(cash);
    menu.bar = Ref<Object>(bar);
    menu.set = Ref<Object>(set);
    menu.set1 = Ref<Object>(set1);
    menu.controllBtn = controll_btn;
    menu.musiconimg = Ref<Object>(music_on);
    menu.musicoffimg = Ref<Object>(music_off);

    // The menu's music, under the listener's volume that MUTE and UNMUTE set.
    Object& music = w.create_object("music");
    auto& tune = music.add_component<engine::AudioSource>();
    tune.set_clip(engine::make_clip("menu music", 8.0f));
    // The clip is 8 seconds long, so without looping the menu would soon fall silent.
    tune.loop = true;
    tune.play_on_awake = true;
    tune.set_volume(0.4f);
    menu.music = Ref<Object>(music);
  });
}

}  // namespace content
