// The city's HUD in every mode, on the flattest, the squarest and the common phone screen: no
// element that draws anything overlaps another (its own parts aside), none lies under the minimap
// or the top banner the window draws, the pause panels stay clear of the pause screen's ad, and
// each mode shows its own controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/application.h"
#include "engine/packages/minimap.h"
#include "engine/ui_steps.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/packages/mobile_controls.h"
#include "game/gameplay/HelicopterController.h"
#include "tests/game/city_fixture.h"

namespace {

struct Screen {
  int w, h;
};
// The width to height ratios are about 1.78, 1.33 and 2.17.
constexpr Screen screens[] = {{1920, 1080}, {1024, 768}, {2340, 1080}};

struct Mode {
  const char* name;
  // An initializer_list only refers to its elements. These live as long as the namespace-scope
  // table `modes`, so the copies gtest keeps stay valid; a Mode made from a local list would not
  // outlast it.
  std::initializer_list<std::pair<const char*, int>> keys;
  // Runs after the city has been open for a second and brings it into the mode to be checked.
  std::function<void(test_support::City&)> enter;
  std::vector<const char*> shown;  // what this mode must show
};

// City already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CityHud : public test_support::City, public ::testing::WithParamInterface<Mode> {
 protected:
  // The screen size belongs to the application and not to the world, so it is put back for the
  // tests that follow.
  void TearDown() override { engine::app().set_screen_size(1280, 720); }
};

// The character must stand in the vehicle's handle trigger before the button is pressed. The four
// seconds let the seating finish and the vehicle's controls come up.
void get_in(test_support::City& c, int n) {
  c.approach(n);
  c.press("GameControl.GetInVehicle");
  c.world.run_seconds(4);
}

// The city's top banner as the window draws the stand-in's: 300 x 50 density points at the top
// centre, a density point being the shorter side over 360 pixels.
engine::Rect top_banner(int w, int h) {
  // At 1920x1080 a density point is 3 pixels, so the banner is 900x150 at x 510, y 930. The y axis
  // points up, which is why the top edge is the screen height.
  const float dp = std::max(1.0f, float(std::min(w, h)) / 360.0f);
  const float bw = std::min(300 * dp, float(w)), bh = 50 * dp;
  return {(float(w) - bw) * 0.5f, float(h) - bh, bw, bh};
}

// The pause screen's medium rectangle: 300 x 250 density points at the bottom left. It covers the
// HUD behind the pause panel, never the panel.
engine::Rect pause_ad(int w, int h) {
  // At 1920x1080 this gives 900x750 from the bottom left corner; at 1024x768 it gives 640x533.
  const float dp = std::max(1.0f, float(std::min(w, h)) / 360.0f);
  return {0, 0, std::min(300 * dp, float(w)), std::min(250 * dp, float(h))};
}

bool apart(const engine::Rect& a, const engine::Rect& b) {
  return a.x + a.width <= b.x + 0.01f || b.x + b.width <= a.x + 0.01f || a.y + a.height <= b.y + 0.01f ||
         b.y + b.height <= a.y + 0.01f;
}

// For failure messages only; the fractions are cut off, as in "(510,930 900x150)".
std::string describe(const engine::Rect& r) {
  return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
         std::to_string(int(r.height)) + ")";
}

TEST_P(CityHud, NothingDrawnOverlapsAnotherElementOrTheMinimap) {
  const Mode& m = GetParam();
  open(m.keys);
  world.run_seconds(1);
  m.enter(*this);
  world.run_seconds(2);  // the objective has typed out
  for (const char* name : m.shown) EXPECT_TRUE(active(name)) << m.name << " shows " << name;
  // The ad break's countdown, as it reads while it counts.
  engine::Text& countdown = *find("timerText").get_component<engine::Text>();
  // Filled in when empty, so the label is checked at the size it has with words in it.
  if (countdown.text().empty()) countdown.set_text("AD BREAK IN 30");
  for (const Screen& s : screens) {
    engine::app().set_screen_size(s.w, s.h);
    const std::string at = std::string(m.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h) + ": ";
    // Stays null in a mode without an enabled minimap, and the minimap check is then skipped.
    const engine::Minimap* map = nullptr;
    for (auto& ref : world.find_objects_of_type<engine::Minimap>())
      if (ref->is_active_and_enabled()) map = ref.try_get();
    const engine::Rect map_rect = engine::minimap_screen_rect(s.w, s.h);
    const engine::Rect banner = top_banner(s.w, s.h);
    // A closed pause panel counts as absent, so the pause ad check applies only in the paused
    // modes.
    const engine::Object* pause1 = gc().PausePanel->active_self() ? &*gc().PausePanel : nullptr;
    const engine::Object* pause2 = gc().PausePanel2->active_self() ? &*gc().PausePanel2 : nullptr;
    const engine::Rect screen{0, 0, float(s.w), float(s.h)};
    // Counts the elements looked at; without the minimum at the end, an empty layout would pass
    // every check.
    int checked = 0;
    for (const engine::LaidOut& e : engine::lay_out(world)) {
      if (!engine::draws_something(*e.object)) continue;
      ++checked;
      const engine::Rect r = e.shown();
      // The result is text, empty when nothing overlaps, so a failure prints what was found.
      EXPECT_EQ(engine::scenario::overlapping(*e.object), "") << at << e.object->name() << " is overlapped";
      // Wholly on the screen, unless it is meant to fill it.
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= screen.width + 0.5f &&
                  r.y + r.height <= screen.height + 0.5f)
          << at << e.object->name() << " leaves the screen " << describe(r);
      if (map)
        EXPECT_TRUE(apart(r, map_rect)) << at << e.object->name() << " " << describe(r) << " covers the minimap "
                                        << describe(map_rect);
      // The panel itself has to be compared as well as its descendants. Everything else is left
      // out, since the ad may cover the HUD behind the panel.
      const bool on_pause_panel = (pause1 && e.object->is_child_of(*pause1)) || e.object == pause1 ||
                                  (pause2 && e.object->is_child_of(*pause2)) || e.object == pause2;
      if (on_pause_panel)
        EXPECT_TRUE(apart(r, pause_ad(s.w, s.h))) << at << e.object->name() << " " << describe(r)
                                                  << " is under the pause screen's ad";
      EXPECT_TRUE(apart(r, banner)) << at << e.object->name() << " " << describe(r) << " is under the top banner "
                                    << describe(banner);
    }
    EXPECT_GT(checked, 3) << at;
  }
}

// Each row opens a fresh city with its own store. Rows that board a vehicle other than 0 store
// that vehicle's Car key first, and the flying rows store Fly.
const Mode modes[] = {
    {"OnFootAtTheTaxi", {{"SetPref", 1}}, [](test_support::City& c) { c.approach(0); },
     {"playercanvas", "getInVehicle", "TypingDlgBar3", "Health", "ScreenshotButton", "GetFlyButton"}},
    {"FirstVisit", {}, [](test_support::City& c) { c.world.run_seconds(12); },
     {"playercanvas", "TypingDlgBar"}},
    {"Driving", {{"SetPref", 1}}, [](test_support::City& c) { get_in(c, 0); },
     {"motr_canvas", "TypingDlgBar2", "GetOutButton", "RepairButton", "ResetButton", "PartsButton"}},
    {"Craft", {{"SetPref", 1}, {"Car4", 1}}, [](test_support::City& c) { get_in(c, 4); },
     {"CraftControl", "Climb", "Dive", "Left", "Right"}},
    {"Flight", {{"SetPref", 1}, {"Fly", 1}}, [](test_support::City& c) {
       c.press("GameControl.PlayerFyling");
       c.world.run_seconds(4);
     },
     {"FylingControl", "Up", "Forward", "Left", "Right"}},
    {"FlightOffer", {{"SetPref", 1}, {"Fly", 1}}, [](test_support::City& c) {
       c.press("GameControl.PlayerFyling");
       c.world.run_seconds(4);
       // Car3 is not in this row's store, so reaching that vehicle's position brings up the offer
       // with its claim button.
       c.gc().FetchVehicleNum(c.gc().VehiclesPositon.at(3));
     },
     {"FylingControl", "ShowMsg", "ClaimButton"}},
    {"FlyingCarInTheAir", {{"SetPref", 1}, {"Car1", 1}}, [](test_support::City& c) {
       get_in(c, 1);
       c.gc().motr_canvas->set_active(false);  // as the take-off pad does
       c.gc().Helicontrol->set_active(true);
     },
     {"Helicontrol", "Up", "Forward", "Left", "Right", "PauseButton"}},
    {"AdBreakDriving", {{"SetPref", 1}}, [](test_support::City& c) {
       get_in(c, 0);
       // Opened by hand, so the check does not depend on the countdown.
       c.find("panelads").set_active(true);
     },
     {"panelads", "motr_canvas", "CloseInappButton"}},
    {"PausedOnFoot", {{"SetPref", 1}}, [](test_support::City& c) { c.press("GameControl.Pause", "1"); },
     {"PausePanel", "playercanvas"}},
    {"PausedDriving", {{"SetPref", 1}}, [](test_support::City& c) {
       get_in(c, 0);
       // The argument selects the panel: "2" is the pause while driving, "1" in the row above the
       // pause on foot.
       c.press("GameControl.Pause", "2");
     },
     {"PausePanel2", "motr_canvas"}},
    {"MissionPopup", {{"SetPref", 1}}, [](test_support::City& c) {
       get_in(c, 0);
       // Called directly, so the popup is checked without playing a mission through; the Failed
       // row does the same for its panel.
       c.gc().CompletedMission();
     },
     {"ShowPopUpNextMission", "motr_canvas"}},
    {"Failed", {{"SetPref", 1}, {"Car7", 1}}, [](test_support::City& c) {
       get_in(c, 7);
       c.gc().Failed();
     },
     {"FailPanel", "motr_canvas"}},
};

INSTANTIATE_TEST_SUITE_P(Modes, CityHud, ::testing::ValuesIn(modes),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(i.param.name); });

}  // namespace

// ---- what the city's buttons and animations call -------------------------------------------------

namespace {

class CityBindings : public test_support::City {
 protected:
  /// The clips the controller's own source started since `from` (an index into the history).
  std::vector<std::string> clips_since(std::size_t from) {
    std::vector<std::string> out;
    const auto& h = world.module<engine::Audio>()->history();
    // A source may be gone by the time the history is read, so it is tested before use. Sounds
    // from other objects and entries without a clip are left out, which keeps the rest of the
    // city's audio from disturbing the comparison.
    for (std::size_t i = from; i < h.size(); ++i)
      if (h[i].source.try_get() && &h[i].source->object() == &gc().object() && h[i].clip) out.push_back(h[i].clip->name);
    return out;
  }
  // The history's current length, which is the index the next started clip will get; take it just
  // before the press.
  std::size_t now() { return world.module<engine::Audio>()->history().size(); }
  engine::Object& under(engine::Object& root, const char* name) { return *root.find_child(name); }
};

TEST_F(CityBindings, TheCarsButtonsPlayTheirClipsAndEveryButtonClicks) {
  open();
  get_in(*this, 0);
  const struct {
    const char* operation;
    const char* clip;  // null: only the click
  } cases[] = {{"GameControl.VehicleRepair", "repair"},
               {"GameControl.CarReset", "reset"},
               {"GameControl.LoadParts", "parts"},
               {"GameControl.Pause", nullptr}};
  for (const auto& c : cases) {
    const std::size_t from = now();
    // Pause needs its argument to find the driving pause button; the other operations are looked
    // up without one. Pause is also the last case, as it opens a panel over the drive.
    press(c.operation, std::string(c.operation) == "GameControl.Pause" ? std::optional<std::string>("2") : std::nullopt);
    world.run_frames(1);
    std::vector<std::string> want = {"click"};
    // The operation's own clip is expected before the click, so LoadParts must give {"parts",
    // "click"} and Pause just {"click"}.
    if (c.clip) want.insert(want.begin(), c.clip);
    EXPECT_EQ(clips_since(from), want) << c.operation;
  }
  EXPECT_TRUE(active("PausePanel2")) << "the driving pause opens the second panel";
}

TEST_F(CityBindings, ReachingTheDoorSeatsTheCharacterAndSwingsTheKioskDoor) {
  open();
  approach(0);
  engine::Animator& character = *walker().object().get_component<engine::Animator>();
  engine::Animator& kiosk = *find("KioskDoor").get_component<engine::Animator>();
  press("GameControl.GetInVehicle");
  bool door_opened = false;
  for (int i = 0; i < 120; ++i) {
    world.run_frames(1);
    // Remembers an opening seen on any frame, so the door may have swung shut again by the end of
    // the loop.
    door_opened = door_opened || kiosk.get_bool("open");
  }
  EXPECT_TRUE(character.get_bool("Opendorr"));
  EXPECT_TRUE(character.get_bool("Sitincarr"));
  EXPECT_TRUE(door_opened) << "the seating swings the kiosk door";
  // The roll and the driving controls come later than the seating, so they are checked only after
  // this further wait.
  world.run_seconds(2);
  EXPECT_TRUE(character.get_bool("Rolldorr"));
  EXPECT_TRUE(active("motr_canvas")) << "and the drive still starts";
}

TEST_F(CityBindings, TheFlightsPadsHoldTheAxesTheHelicopterSteersBy) {
  open({{"SetPref", 1}, {"Fly", 1}});
  press("GameControl.PlayerFyling");
  world.run_seconds(6);  // airborne
  auto& heli = *gc().InstantiatedFlyer->find_child("Rig/Helicopter")->get_component<NewHelicopter::HelicopterController>();
  // The steering checks below need a flying helicopter, so the test stops here if it has not left
  // the ground.
  ASSERT_FALSE(heli.IsOnGround);
  engine::Object& pads = *gc().FylingControl;
  // Left and Right share one axis with opposite signs, so each pad must let go before the next is
  // pressed or their values would mix.
  const struct {
    const char* pad;
    const char* axis;
    float value;
  } cases[] = {{"Up", "Jump", 1}, {"Forward", "Vertical", 1}, {"Left", "Horizontal", -1}, {"Right", "Horizontal", 1}};
  for (const auto& c : cases) {
    auto& pad = *under(pads, c.pad).get_component<engine::AxisPad>();
    pad.press();
    // Gives the helicopter some updates to carry the axis over into hMove.
    world.run_seconds(0.1);
    EXPECT_EQ(engine::input().axis(c.axis), c.value) << c.pad;
    if (std::string(c.axis) == "Horizontal") EXPECT_EQ(heli.hMove.x, c.value) << c.pad << " turns the helicopter";
    if (std::string(c.axis) == "Vertical") EXPECT_EQ(heli.hMove.y, c.value) << c.pad << " pushes it on";
    pad.release();
    EXPECT_EQ(engine::input().axis(c.axis), 0) << c.pad;
  }
  // Held while the flight ends, a pad lets its axis go with the controls.
  under(pads, "Up").get_component<engine::AxisPad>()->press();
  // Ends the flight with "Up" still held and never released by the test. Once the pads are hidden
  // the Jump axis must read 0, or the input would stay on after its control had gone.
  gc().Missionok();
  world.run_seconds(2.5);
  EXPECT_FALSE(pads.active_self());
  EXPECT_EQ(engine::input().axis("Jump"), 0);
}

}  // namespace
