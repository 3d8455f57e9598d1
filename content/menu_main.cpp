// The main menu (build index 1): the main panel, then the day-and-night, city and mode panels, each
// behind a loading overlay, and the level cards of the two modes.
#include "content/menu_main.h"

#include <string>

#include "content/kit.h"
#include "content/menu_services.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/rendering.h"
#include "game/menus/KeySelectionManager.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SkyboxManager.h"
#include "game/menus/SkyboxSelection.h"
#include "game/menus/SliderMenu.h"
#include "game/menus/latestlevels.h"
#include "game/menus/modeanimator.h"
#include "game/menus/modeselect.h"

namespace content {
namespace {

using engine::Object;
using engine::Ref;
using engine::World;
using kit::rgb;

constexpr int kCardsPerMode = 8;

Object& hidden(Object& o) {
  o.set_active(false);
  return o;
}

Object& screen_panel(World& w, Object& canvas, const std::string& name, const std::string& title) {
  Object& p = kit::fill(w, canvas, name, rgb(26, 40, 68));
  kit::label(w, p, "Title", title, {0.5f, 1}, {0, -60}, {1000, 80}, 48);
  return p;
}

Object& sound(World& w, const std::string& name, Object& parent) {
  Object& o = kit::node(w, name, &parent);
  o.add_component<engine::AudioSource>().set_clip(engine::make_clip("click", 0.1f));
  return o;
}

// A level card: its caption is child 0, its current-card mark child 1; the lock lies over it.
Object& level_card(World& w, Object& list, MainMenu& menu, int k, int level, Object*& lock) {
  glm::vec2 pos{-525.0f + 150.0f * float(k), 0};
  Object& card = kit::button(w, list, "Level" + std::to_string(level), "LEVEL " + std::to_string(k + 1), {0.5f, 0.5f},
                             pos, {130, 170}, menu, "SelectLevel", level, rgb(60, 110, 170));
  hidden(kit::panel(w, card, "Current", {0.5f, 0}, {0, -12}, {110, 10}, rgb(250, 210, 60)));
  lock = &kit::panel(w, list, "Lock" + std::to_string(k), {0.5f, 0.5f}, pos, {130, 170}, rgb(20, 20, 28));
  kit::label(w, *lock, "Caption", "LOCKED", {0.5f, 0.5f}, {0, 0}, {130, 40}, 20);
  return card;
}

template <class List>
void fill_list(World& w, Object& panel, MainMenu& menu, List& list, int first_level) {
  for (int k = 0; k < kCardsPerMode; ++k) {
    Object* lock = nullptr;
    list.Slides.emplace_back(level_card(w, panel, menu, k, first_level + k, lock));
    list.Slide_Locks.emplace_back(*lock);
  }
}

}  // namespace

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
    auto& menu = root.add_component<MainMenu>();
    Object& buttonsound = sound(w, "buttonsound", root);
    Object& buttonsound1 = sound(w, "buttonsound1", root);
    menu.buttonsound = Ref<Object>(buttonsound);
    menu.buttonsound1 = Ref<Object>(buttonsound1);

    Object& canvas = kit::canvas(w, "MenuCanvas");
    kit::fill(w, canvas, "Background", rgb(24, 38, 64));

    // ---- main panel (also Menus[0], where the day-and-night back button returns) ----
    Object& main = kit::fill(w, canvas, "mainmenu_panel", rgb(24, 38, 64));
    kit::label(w, main, "Title", "CITY DRIVE", {0.5f, 0.5f}, {0, 180}, {900, 110}, 72);
    auto& cash = kit::label(w, main, "cash", "0", {1, 1}, {-140, -50}, {220, 50}, 30, engine::TextAnchor::middle_right);
    kit::button(w, main, "PlayButton", "PLAY", {0.5f, 0.5f}, {0, -20}, {320, 100}, menu, "GameStart", {},
                rgb(40, 160, 80));
    kit::button(w, main, "CoinsVideoButton", "+500", {1, 1}, {-340, -50}, {140, 60}, menu, "ShowVideo", {},
                rgb(200, 150, 30));
    kit::button(w, main, "QuitButton", "QUIT", {0, 1}, {110, -50}, {160, 60}, menu, "QuitPannel", {},
                rgb(160, 60, 60));
    kit::button(w, main, "MoreButton", "ADS", {0, 0}, {110, 50}, {160, 60}, menu, "ShowAd", {}, rgb(70, 90, 130));
    // More games, rating, the video channel and the privacy page, on a panel of their own.
    Object& links = add_links_panel(w, canvas);
    Object& links_button = kit::panel(w, main, "LinksButton", {0, 0}, {290, 50}, {160, 60}, rgb(70, 90, 130));
    kit::label(w, links_button, "Caption", "LINKS", {0.5f, 0.5f}, {0, 0}, {160, 60}, 22);
    links_button.add_component<engine::Button>().add_listener("GameObject.SetActive",
                                                              [panel = Ref<Object>(links)] { panel->set_active(true); });

    // The arrow menu: the bar slides out and back.
    Object& set = kit::button(w, main, "set", ">", {0, 0.5f}, {60, 0}, {80, 80}, menu, "arrowbutton", {});
    Object& set1 = hidden(kit::button(w, main, "set1", "<", {0, 0.5f}, {60, 0}, {80, 80}, menu, "arrowbutn", {}));
    Object& bar = hidden(kit::panel(w, main, "bar", {0, 0.5f}, {200, 0}, {160, 300}, rgb(36, 58, 96)));
    auto controller = std::make_shared<engine::AnimatorController>("ArrowBar");
    controller->add_state("Idle", 1, true);
    controller->add_state("Button Fun", 0.3f);
    controller->add_state("Button Reverce", 0.3f);
    bar.add_component<engine::Animator>().set_controller(controller);
    Object& music_on = hidden(kit::button(w, bar, "musiconimg", "MUSIC ON", {0.5f, 1}, {0, -50}, {140, 60}, menu,
                                          "musicof", {}, rgb(40, 140, 80)));
    Object& music_off = hidden(kit::button(w, bar, "musicoffimg", "MUSIC OFF", {0.5f, 1}, {0, -120}, {140, 60}, menu,
                                           "musicon", {}, rgb(120, 60, 60)));
    Object& controls_button = kit::panel(w, bar, "ControlsButton", {0.5f, 0}, {0, 50}, {140, 60}, rgb(70, 90, 130));
    kit::label(w, controls_button, "Caption", "CONTROLS", {0.5f, 0.5f}, {0, 0}, {140, 60}, 22);

    // ---- panels by index ----
    Object& settings = hidden(screen_panel(w, canvas, "ControlsPanel", "CONTROLS"));  // 1
    std::vector<Ref<Object>> controll_btn;
    for (int c = 0; c < 2; ++c) {
      const std::string caption = c == 0 ? "BUTTONS" : "STEERING";
      Object& b = kit::panel(w, settings, c == 0 ? "ButtonsControl" : "SteeringControl", {0.5f, 0.5f},
                             {-180.0f + 360.0f * float(c), 40}, {300, 120}, rgb(60, 110, 170));
      b.add_component<engine::Button>().add_listener(Ref<engine::Component>(menu), "GetControll", c);
      Object& highlight = kit::panel(w, b, "Highlight", {0.5f, 0}, {0, -14}, {260, 10}, rgb(250, 210, 60));  // child 0
      kit::label(w, b, "Caption", caption, {0.5f, 0.5f}, {0, 0}, {300, 120}, 22);
      highlight.set_active(c == 0);
      controll_btn.emplace_back(b);
    }
    controls_button.add_component<engine::Button>().add_listener(Ref<engine::Component>(menu), "EnableMenu",
                                                                 Ref<Object>(settings));
    kit::button(w, settings, "ApplyControl", "APPLY", {0.5f, 0.5f}, {0, -120}, {240, 80}, menu, "SetControll", {},
                rgb(40, 160, 80));
    kit::button(w, settings, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "EnableMenu", Ref<Object>(settings));

    Object& shop = hidden(screen_panel(w, canvas, "CoinsPanel", "COINS"));  // 2
    kit::button(w, shop, "WatchVideo", "WATCH A VIDEO: +500", {0.5f, 0.5f}, {0, 0}, {420, 100}, menu, "ShowVideo", {},
                rgb(200, 150, 30));
    kit::button(w, shop, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "EnableMenu", Ref<Object>(shop));

    Object& showroom = hidden(screen_panel(w, canvas, "ShowroomPanel", "SHOWROOM"));  // 3
    kit::button(w, showroom, "Next", "NEXT", {0.5f, 0.5f}, {0, 0}, {320, 100}, menu, "NextSceneCall", {},
                rgb(40, 160, 80));
    kit::button(w, showroom, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "EnableMenu", Ref<Object>(showroom));

    Object& key = hidden(screen_panel(w, canvas, "KeyPanel", "CHOOSE A KEY"));  // 4
    auto& keys = key.add_component<KeySelectionManager>();
    kit::button(w, key, "KeyA", "KEY A", {0.5f, 0.5f}, {-180, 40}, {300, 120}, keys, "SelectKeyA");
    kit::button(w, key, "KeyB", "KEY B", {0.5f, 0.5f}, {180, 40}, {300, 120}, keys, "SelectKeyB");
    kit::button(w, key, "Next", "NEXT", {0.5f, 0.5f}, {0, -120}, {240, 80}, menu, "SelectKeyFunction", {},
                rgb(40, 160, 80));
    kit::button(w, key, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackKeytoMain");

    Object& day_night = hidden(screen_panel(w, canvas, "DayNightPanel", "DAY OR NIGHT"));  // 5
    auto& selection = day_night.add_component<SkyboxSelection>();
    Object& day = kit::panel(w, day_night, "DayButton", {0.5f, 0.5f}, {-180, 40}, {300, 160}, rgb(120, 180, 240));
    kit::label(w, day, "Caption", "DAY", {0.5f, 0.5f}, {0, 0}, {300, 60}, 30);
    Object& night = kit::panel(w, day_night, "NightButton", {0.5f, 0.5f}, {180, 40}, {300, 160}, rgb(12, 16, 40));
    kit::label(w, night, "Caption", "NIGHT", {0.5f, 0.5f}, {0, 0}, {300, 60}, 30);
    selection.dayButton = Ref<engine::Button>(day.add_component<engine::Button>());
    selection.nightButton = Ref<engine::Button>(night.add_component<engine::Button>());
    kit::button(w, day_night, "Next", "NEXT", {0.5f, 0.5f}, {0, -140}, {240, 80}, menu, "CitySelection", {},
                rgb(40, 160, 80));
    kit::button(w, day_night, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackdaytoKey");

    Object& city = hidden(screen_panel(w, canvas, "CityPanel", "CHOOSE A CITY"));  // 6
    kit::button(w, city, "City", "OPEN CITY", {0.5f, 0.5f}, {0, 20}, {420, 180}, menu, "ModeSelection", {},
                rgb(60, 110, 170));
    kit::button(w, city, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackCitytoDay");

    Object& mode = hidden(screen_panel(w, canvas, "ModePanel", "CHOOSE A MODE"));  // 7
    auto& modes = mode.add_component<modeselect>();
    auto& cards = mode.add_component<modeanimator>();
    Ref<Object>* card_fields[] = {&cards.mode1, &cards.mode2, &cards.mode3, &cards.mode4,
                                  &cards.mode5, &cards.mode6, &cards.mode7};
    auto pulse = std::make_shared<engine::AnimatorController>("ModeCard");
    pulse->add_state("Pulse", 1, true);
    for (int m = 0; m < 7; ++m) {
      Object& c = kit::node(w, "mode" + std::to_string(m + 1), &mode);
      auto& a = c.add_component<engine::Animator>();
      a.set_controller(pulse);
      a.set_enabled(false);
      *card_fields[m] = Ref<Object>(c);
    }
    kit::button(w, mode, "Mode0", "CAREER", {0.5f, 0.5f}, {-180, 150}, {300, 100}, modes, "mode_select", 0,
                rgb(60, 110, 170));
    kit::button(w, mode, "Mode1", "FREE RIDE", {0.5f, 0.5f}, {180, 150}, {300, 100}, modes, "mode_select", 1,
                rgb(60, 110, 170));
    kit::button(w, mode, "Back", "BACK", {0, 1}, {110, -50}, {160, 60}, menu, "BackModetocity");

    // The level lists start hidden, so each reads the mode just chosen when it first opens.
    Object& list0 = hidden(kit::panel(w, mode, "LevelSelectionMode1", {0.5f, 0.5f}, {0, -90}, {1240, 220}, rgb(30, 50, 84)));
    auto& latest = list0.add_component<latestlevels>();
    fill_list(w, list0, menu, latest, 20);
    Object& list1 = hidden(kit::panel(w, mode, "LevelSelectionMode2", {0.5f, 0.5f}, {0, -90}, {1240, 220}, rgb(30, 50, 84)));
    auto& slider = list1.add_component<SliderMenu>();
    fill_list(w, list1, menu, slider, 0);
    modes.levelselection_mode1 = Ref<Object>(list0);
    modes.levelselection_mode2 = Ref<Object>(list1);

    // ---- overlays and the quit panel ----
    Object& loading = hidden(kit::fill(w, canvas, "loadingScreen", rgb(10, 14, 24)));
    kit::label(w, loading, "Caption", "Loading...", {0.5f, 0.5f}, {0, 0}, {600, 60}, 36);
    Object& loading_add = hidden(kit::fill(w, canvas, "loadingScreenAdd", rgb(10, 14, 24)));
    kit::label(w, loading_add, "Caption", "Loading...", {0.5f, 0.5f}, {0, 0}, {600, 60}, 36);
    Object& exit = hidden(kit::panel(w, canvas, "exitpanel", {0.5f, 0.5f}, {0, 0}, {700, 360}, rgb(40, 30, 40)));
    kit::label(w, exit, "Caption", "Leave the game?", {0.5f, 0.5f}, {0, 80}, {600, 60}, 36);
    kit::button(w, exit, "Yes", "YES", {0.5f, 0.5f}, {-140, -70}, {220, 80}, menu, "QuitGame", {}, rgb(160, 60, 60));
    kit::button(w, exit, "No", "NO", {0.5f, 0.5f}, {140, -70}, {220, 80}, menu, "mainmenu");

    menu.Menus = {Ref<Object>(main),  Ref<Object>(settings), Ref<Object>(shop),      Ref<Object>(showroom),
                  Ref<Object>(key),   Ref<Object>(day_night), Ref<Object>(city),     Ref<Object>(mode)};
    menu.loadingScreen = Ref<Object>(loading);
    menu.loadingScreenAdd = Ref<Object>(loading_add);
    menu.exitpanel = Ref<Object>(exit);
    menu.mainmenu_panel = Ref<Object>(main);
    menu.cash = Ref<engine::Text>(cash);
    menu.bar = Ref<Object>(bar);
    menu.set = Ref<Object>(set);
    menu.set1 = Ref<Object>(set1);
    menu.controllBtn = controll_btn;
    menu.musiconimg = Ref<Object>(music_on);
    menu.musicoffimg = Ref<Object>(music_off);
  });
}

}  // namespace content
