// The game's screens as their scenes build them, pressed by the buttons a player sees.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>

#include "content/content.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "game/menus/Car_Selection.h"
#include "game/menus/Charactor_Selection.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SliderMenu.h"
#include "game/shared/keys.h"
#include "tests/support/fixtures.h"

namespace {

using engine::Object;

// The whole build list in a fresh world; a screen opens by its scene name.
struct Screens : ::testing::Test {
  engine::World world;

  void open(const char* scene, std::initializer_list<std::pair<const char*, int>> keys = {}) {
    // Written before the load because the screens read their stored choices when they start.
    for (auto& [k, v] : keys) world.prefs().set_int(k, v);
    content::register_all(world);
    world.load_scene_now(scene);
    world.run_frames(2);
  }
  /// Clicks the active button on the object `name` (the first active one with that name).
  void tap(const char* name) {
    // The lookup returns only active objects, so a hidden button fails as not shown. A failed
    // ASSERT leaves this helper but not the test that called it.
    engine::Ref<Object> o = world.find(name);
    ASSERT_TRUE(o.alive()) << name << " is not shown";
    engine::Ref<engine::Button> b = o->get_component<engine::Button>();
    ASSERT_TRUE(b.alive()) << name << " is not a button";
    ASSERT_TRUE(b->click()) << name << " cannot be clicked";
  }
  /// Clicks the button `name` inside the object `parent`.
  void tap_in(const char* parent, const char* name) {
    // For names that several panels share, such as Back, where a search of the whole world could
    // press the wrong one. Only direct children of the parent are looked at.
    engine::Ref<Object> p = world.find(parent);
    ASSERT_TRUE(p.alive()) << parent << " is not shown";
    for (Object* child : p->children())
      if (child->name() == name && child->active_self()) {
        ASSERT_TRUE(child->get_component<engine::Button>()->click());
        return;
      }
    FAIL() << parent << " has no shown " << name;
  }
  bool shown(const char* name) { return world.find(name).alive(); }
};

// ---- main menu ------------------------------------------------------------------------------------

struct MenuPanel {
  const char* opener;
  const char* panel;
};

// All cases run in one visit, so each relies on the Back before it having restored the main panel.
TEST_F(Screens, EveryPanelOpenedFromTheMainPanelComesBackToItsBack) {
  const MenuPanel cases[] = {
      {"CoinShopButton", "CoinsPanel"}, {"ShowroomButton", "ShowroomPanel"},
      {"ControlsButton", "ControlsPanel"}, {"KeyButton", "KeyPanel"},
  };
  open("mainmenu");
  for (const MenuPanel& c : cases) {
    SCOPED_TRACE(c.panel);
    if (std::string(c.opener) == "ControlsButton") tap("set");  // on the options bar
    tap(c.opener);
    EXPECT_TRUE(shown(c.panel));
    EXPECT_FALSE(shown("mainmenu_panel"));
    tap_in(c.panel, "Back");
    EXPECT_FALSE(shown(c.panel));
    EXPECT_TRUE(shown("mainmenu_panel"));
    EXPECT_TRUE(shown("PlayButton"));
  }
}

TEST_F(Screens, NoOnTheQuitPanelClosesItOverTheMainPanel) {
  open("mainmenu");
  tap("QuitButton");
  EXPECT_TRUE(shown("exitpanel"));
  tap("No");
  EXPECT_FALSE(shown("exitpanel"));
  EXPECT_TRUE(shown("mainmenu_panel"));
}

// The stored value is the reverse of what its name suggests: 1 means the music is off and 0 means
// it is on.
TEST_F(Screens, MusicGoesOffAndOnAgainInOneVisit) {
  open("mainmenu");
  tap("set");
  tap("musiconimg");
  EXPECT_EQ(engine::audio().listener_volume(), 0);
  EXPECT_EQ(world.prefs().get_int(keys::Music), 1);
  EXPECT_FALSE(shown("musiconimg"));
  tap("musicoffimg");
  EXPECT_EQ(engine::audio().listener_volume(), 1);
  EXPECT_EQ(world.prefs().get_int(keys::Music), 0);
  EXPECT_TRUE(shown("musiconimg"));
  EXPECT_FALSE(shown("musicoffimg"));
}

TEST_F(Screens, ALevelCardShowsTheLoadingOverlayForItsWait) {
  open("mainmenu");
  MainMenu& menu = *world.find_object_of_type<MainMenu>();
  // Opens the mode menu directly instead of by a button; at() throws if the list is too short.
  menu.Menus.at(7)->set_active(true);
  tap("Mode0");
  tap("Level21");
  EXPECT_TRUE(shown("loadingScreen"));
  // The wait is ten seconds: at 9.9 the menu is still the active scene, and at 10.1 the showroom
  // is.
  world.run_seconds(9.9);
  EXPECT_EQ(world.active_scene().name, "mainmenu");
  world.run_seconds(0.2);
  EXPECT_EQ(world.active_scene().name, "VehicleShowroom");
}

TEST_F(Screens, OtherScreensOpenFromTheMainPanelAndComeBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"GarageButton", "Garage"}, {"OutfitButton", "Outfit"}, {"StoryButton", "Story"}};
  open("mainmenu");
  for (auto [button, scene] : cases) {
    SCOPED_TRACE(scene);
    tap(button);
    // The new scene isn't active at the moment of the tap, so frames have to pass before its name
    // is checked.
    world.run_frames(2);
    EXPECT_EQ(world.active_scene().name, scene);
    tap(std::string(scene) == "Story" ? "MenuButton" : "BackButton");
    world.run_frames(2);
    EXPECT_EQ(world.active_scene().name, "mainmenu");
  }
}

// The stored counters wrap at 32 bits instead of overflowing.
TEST_F(Screens, MenuCountersWrapAtThirtyTwoBits) {
  struct Case {
    int coins, expected_coins;
    int levels, expected_levels;
  };
  // Each round adds 500 coins and one level. In the second case INT_MAX - 100 needs 101 to wrap
  // round to INT_MIN, and the remaining 399 give INT_MIN + 399. The third case starts below zero
  // and must count up as usual.
  const Case cases[] = {{0, 500, 20, 21}, {INT_MAX - 100, INT_MIN + 399, INT_MAX, INT_MIN}, {-600, -100, -1, 0}};
  open("mainmenu");
  MainMenu& menu = *world.find_object_of_type<MainMenu>();
  menu.Menus.at(7)->set_active(true);
  tap("Mode1");  // SliderMenu::instance, which UnlockLevel refreshes
  for (const Case& c : cases) {
    world.prefs().set_int(keys::coinsreward, c.coins);
    world.prefs().set_int(keys::UnlockedLevels, c.levels);
    menu.RewardedVideoWithTime();
    menu.UnlockLevel();
    EXPECT_EQ(world.prefs().get_int(keys::coinsreward), c.expected_coins);
    EXPECT_EQ(menu.cash->text(), std::to_string(c.expected_coins));
    // The unlocked count and the selected level move together, also when the value wraps.
    EXPECT_EQ(world.prefs().get_int(keys::UnlockedLevels), c.expected_levels);
    EXPECT_EQ(world.prefs().get_int(keys::SelectedLevelIndex), c.expected_levels);
  }
}

// ---- showrooms ------------------------------------------------------------------------------------

TEST_F(Screens, AStoredVehicleChoiceOutsideTheListOpensOnTheNearestModel) {
  // The choice is limited to 0 through 8, so 9 and 1000 both open on 8 and -3 opens on 0.
  const std::pair<int, int> cases[] = {{4, 4}, {8, 8}, {9, 8}, {1000, 8}, {-3, 0}};
  for (auto [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    world.prefs().set_int(keys::selectcar, stored);
    open("VehicleShowroom");
    // Looked up again in each round, because opening the scene anew builds a new screen and the
    // old one is gone.
    Car_Selection& screen = *world.find_object_of_type<Car_Selection>();
    EXPECT_EQ(screen.c_no, expected);
    // Counting the shown models catches a second one left visible, which checking the expected
    // model alone would miss.
    int visible = 0;
    for (auto& model : screen.Cars_Model) visible += model->active_self() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(screen.Cars_Model.at(std::size_t(expected))->active_self());
  }
}

TEST_F(Screens, TheCoinVideosWaitingPanelGoesAwayByItself) {
  open("VehicleShowroom");
  tap("CoinVideoButton");
  EXPECT_TRUE(shown("loading"));
  // Nothing is tapped during the wait: the panel has to close by itself between 8.0 and 8.5
  // seconds.
  world.run_seconds(8.0);
  EXPECT_TRUE(shown("loading"));
  world.run_seconds(0.5);
  EXPECT_FALSE(shown("loading"));
  EXPECT_TRUE(shown("BackButton"));
}

TEST_F(Screens, TheCharacterShowroomOpensOnTheStoredCharacter) {
  open("CharacterShowroom", {{keys::selectCharactor, 3}});
  Charactor_Selection& screen = *world.find_object_of_type<Charactor_Selection>();
  EXPECT_EQ(screen.c_no, 3);
  for (std::size_t k = 0; k < screen.Charactor_Model.size(); ++k)
    EXPECT_EQ(screen.Charactor_Model[k]->active_self(), k == 3) << k;
  // The text comes from the same index as the model, so damageValues has to keep the order of
  // Charactor_Model.
  EXPECT_EQ(screen.damageText->text(), std::to_string(screen.damageValues.at(3)) + "%");
  EXPECT_TRUE(shown("LockImage"));  // character 3 is locked on a fresh store
}

TEST_F(Screens, TheUniformPanelsOkBringsBackTheCharacterThatWasShown) {
  open("CharacterShowroom");
  tap("NextButton");
  tap("NextButton");
  Charactor_Selection& screen = *world.find_object_of_type<Charactor_Selection>();
  ASSERT_EQ(screen.c_no, 2);
  tap("UniformButton");
  // Opening the uniform panel hides the model, so closing it has to bring back the one at c_no and
  // not simply the first.
  EXPECT_FALSE(screen.Charactor_Model.at(2)->active_self());
  // The closing button is pressed only after five seconds, and tap() fails if it isn't shown by
  // then.
  world.run_seconds(5.1);
  tap("CloseUniform");
  EXPECT_FALSE(shown("unifoam_Panel"));
  for (std::size_t k = 0; k < screen.Charactor_Model.size(); ++k)
    EXPECT_EQ(screen.Charactor_Model[k]->active_self(), k == 2) << k;
}

// ---- the city's sky ------------------------------------------------------------------------------

TEST_F(Screens, TheDayOrNightChoiceReachesTheCitySky) {
  const std::pair<int, const char*> cases[] = {{0, "Sky"}, {1, "NightSky"}};
  for (auto [choice, sky] : cases) {
    SCOPED_TRACE(sky);
    // The second round opens the city again in the same world, so it also shows that the night sky
    // replaces the day sky set before.
    open("OpenWorldGamePlay", {{keys::SkyboxSelection, choice}, {"SetPref", 1}});
    // Asserted first because the next line reads the name through it.
    ASSERT_TRUE(engine::render_settings().skybox);
    EXPECT_EQ(engine::render_settings().skybox->name(), sky);
  }
}

// ---- every button says what it does -------------------------------------------------------------

bool has_letters(const std::string& s) {
  // The cast matters: isalpha is undefined for negative values, which plain char can hold for
  // bytes outside ASCII. A caption such as "500" or ">" has no letters, while "Buy 500" has.
  for (char c : s)
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return false;
}

TEST_F(Screens, EveryButtonOfTheMenuScreensHasAWordedCaption) {
  const char* scenes[] = {"Launch", "mainmenu", "VehicleShowroom", "CharacterShowroom", "Loading",
                          "Story",  "Outfit",   "Garage",          "ConsentChoice"};
  content::register_all(world);
  for (const char* scene : scenes) {
    SCOPED_TRACE(scene);
    world.load_scene_now(scene);
    world.for_each_object([&](Object& o) {
      if (o.get_component<engine::Button>().empty()) return;
      // Joins the texts of the button's direct children. A button with no text at all ends up with
      // an empty caption and fails like one that shows only a symbol.
      std::string caption;
      for (Object* child : o.children())
        if (auto t = child->get_component<engine::Text>(); !t.empty()) caption += t->text();
      EXPECT_TRUE(has_letters(caption)) << o.name() << " reads \"" << caption << "\"";
    });
  }
}

}  // namespace
