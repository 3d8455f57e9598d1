/*
 * Checks the UI from single widgets up to whole tap steps: how values are clamped and rounded, how
 * text is held, how rectangles follow from anchors, and which control gets a tap. The shared
 * fixture builds one canvas whose buttons call operations of a Menu by name; those that succeed
 * write to a journal, which shows the clicks that landed. Some tests send presses and step frames
 * themselves, others hand text steps to the scenario runner and compare its failure count and what
 * it printed. Objects must be in place before the steps play, and the printed text kept is that of
 * the latest run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/packages/mobile_controls.h"
#include "engine/scenario.h"
#include "engine/ui.h"
#include "engine/ui_steps.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Button;
using engine::Object;
using engine::Rect;
using test_support::Journal;
using test_support::TestWorld;

namespace {

// Listeners hear the value the slider ends up with, not the one it was given: 1.5 is heard as 1
// and -2 as 0.
TEST(Slider, ValueStaysInRangeAndWholeNumbersRoundHalfToEven) {
  TestWorld t;
  auto& s = t.world.create_object("Bar").add_component<engine::Slider>();
  std::vector<float> heard;
  s.add_listener("Bar.changed", [&](float v) { heard.push_back(v); });
  struct Case {
    float in, out;
  };
  // NaN compares false with every bound, so a plain clamp could let it through. Here it has to
  // land on 0, and since the value before it was 0.25, that counts as a change and is heard.
  for (Case c : {Case{1.5f, 1}, {-2, 0}, {0.25f, 0.25f}, {NAN, 0}}) {
    s.set_value(c.in);
    EXPECT_EQ(s.value(), c.out) << c.in;
  }
  EXPECT_EQ(heard, (std::vector<float>{1, 0, 0.25f, 0}));

  // The loading bar: adds frame time until it sticks at the end of its range.
  s.set_value(0.95f);
  // Each step adds 0.02, so 0.95 passes 1 on the third step and the other seven must leave it
  // there. The result is compared exactly because it is the bound itself, not a sum.
  for (int i = 0; i < 10; ++i) s.set_value(s.value() + 0.12f / 60 * 10);
  EXPECT_EQ(s.value(), 1.0f);
  // Lowering the maximum pulls in the value already held, from 1 to 0.9, without a call to
  // set_value.
  s.set_max_value(0.9f);  // a range that ends below 1 holds the value below 1
  EXPECT_EQ(s.value(), 0.9f);

  s.set_range(0, 10);
  s.set_whole_numbers(true);
  // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4. The range still applies
  // to whole numbers: 12 is held at 10.
  for (Case c : {Case{2.5f, 2}, {3.5f, 4}, {2.4f, 2}, {12, 10}}) {
    s.set_value(c.in);
    EXPECT_EQ(s.value(), c.out) << c.in;
  }
  // The loop left the value at 10, so setting 10 again is the unchanged case. The list is cleared
  // first so that earlier calls don't count.
  heard.clear();
  s.set_value(10);  // no change, no call
  EXPECT_TRUE(heard.empty());
}

// Each hit reads the fill back and subtracts from it, so rounding errors add up from hit to hit.
// The test expects that drift to be kept and only the ends of the range to be enforced.
TEST(Image, FillStaysWithinZeroAndOne) {
  TestWorld t;
  auto& health = t.world.create_object("Health").add_component<engine::Image>();
  EXPECT_EQ(health.fill_amount(), 1.0f);
  // The health bar loses 0.1 per hit in single precision: the seventh hit is 0.2999999, not 0.3.
  for (int i = 0; i < 7; ++i) health.set_fill_amount(health.fill_amount() - 0.1f);
  // Fails if the setter ever rounds to a tidy decimal: the stored value must be what the float
  // arithmetic gave.
  EXPECT_NE(health.fill_amount(), 0.3f);
  EXPECT_NEAR(health.fill_amount(), 0.3f, 1e-6);
  for (int i = 0; i < 3; ++i) health.set_fill_amount(health.fill_amount() - 0.1f);
  EXPECT_EQ(health.fill_amount(), 0.0f);  // ten hits empty it (the tenth would go below 0)
  health.set_fill_amount(health.fill_amount() - 0.1f);
  EXPECT_EQ(health.fill_amount(), 0.0f);
  health.set_fill_amount(1.7f);
  EXPECT_EQ(health.fill_amount(), 1.0f);
  // NaN empties the bar and does not fill it, the same choice as the slider's.
  health.set_fill_amount(NAN);
  EXPECT_EQ(health.fill_amount(), 0.0f);
}

TEST(Text, HeldInSixteenBitUnits) {
  TestWorld t;
  auto& label = t.world.create_object("DlgBar_Text").add_component<engine::Text>();
  const std::string message = "Go <b>now</b> \xC3\xA9\xF0\x9F\x9A\x97";  // "é" and a car outside the basic plane
  std::u16string units = engine::utf8_to_utf16(message);
  // The tags count as ordinary characters: 14 units up to and including the second space, one for
  // the accented letter and two for the car.
  EXPECT_EQ(units.size(), 17u);  // the car is two units
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Typing one unit at a time leaves the text ending in half a character after the sixteenth.
    // The half must be kept as it is, because turning it into a replacement character at once
    // would spoil the car when its second unit arrives.
    label.append16(units[i]);
    EXPECT_EQ(label.length16(), int(i) + 1);
  }
  EXPECT_EQ(label.text(), message);  // rich text kept as written
  // Halfway through the car only its first half is there; it reads as a replacement character.
  label.set_text16(units.substr(0, 16));
  EXPECT_EQ(label.text(), "Go <b>now</b> \xC3\xA9\xEF\xBF\xBD");
  // The byte FF can't occur in UTF-8, so it turns into the replacement character and the letter
  // after it survives. The literals are split because a hex escape would otherwise swallow the a
  // as another digit.
  EXPECT_EQ(engine::utf16_to_utf8(engine::utf8_to_utf16("\xFF" "a")), "\xEF\xBF\xBD" "a");
}

// The target of the buttons' listeners. Operations are found by the names registered here, and
// listeners and scenario steps write them with the class in front, as in Menu.Pause.
class Menu : public engine::Behaviour<Menu> {
 public:
  // Must be set before a button is clicked, since GetInVehicle and Pause write through it
  // unchecked. The fixture does so as it adds the component.
  Journal* j = nullptr;
  void GetInVehicle() { j->push_back("GetInVehicle"); }
  void Pause(int n) { j->push_back("Pause " + std::to_string(n)); }
  // Stands for an operation that fails halfway, so a test can see that the listeners after it
  // still run.
  void Broken() { throw engine::MissingReference("PausePanel not set"); }
  static void register_operations(engine::Operations<Menu>& ops) {
    ops.add("GetInVehicle", &Menu::GetInVehicle);
    ops.add("Pause", &Menu::Pause);
    ops.add("Broken", &Menu::Broken);
  }
};

// A canvas with buttons laid out on a 1920x1080 screen.
struct UiFixture : ::testing::Test {
  // Declared before the world so that it is destroyed after it: the menu inside the world holds a
  // pointer to this journal.
  Journal j;
  TestWorld t;
  Object& control = t.world.create_object("GameControl");
  Menu& menu = [this]() -> Menu& {
    auto& m = control.add_component<Menu>();
    m.j = &j;
    return m;
  }();
  Object& canvas = [this]() -> Object& {
    Object& c = t.world.create_object("playercanvas");
    c.add_component<engine::Canvas>();
    return c;
  }();

  // Makes a button from a rectangle in screen pixels and binds one operation by name. Buttons made
  // later are drawn over earlier ones on the same canvas, so the order of calls decides which one
  // a shared point hits.
  Button& button(const std::string& name, Rect r, const std::string& op, engine::Arg arg = {}) {
    Object& o = t.world.create_object(name, &canvas);
    o.add_component<engine::RectLayout>().place({0, 0}, {r.x + r.width / 2, r.y + r.height / 2}, {r.width, r.height});
    o.add_component<engine::Image>();
    auto& b = o.add_component<Button>();
    b.add_listener(menu, op, arg);
    return b;
  }
  // Press and release each get a frame of their own, because the click is decided when the release
  // is delivered. Both use the same point, so the finger lifts where it went down.
  void tap(glm::vec2 p) {
    engine::pointers().down(1, p);
    t.world.step_frame();
    engine::pointers().up(1, p);
    t.world.step_frame();
  }
};

// Three listeners run in the order they were added: one throws, one writes to the journal and one
// switches off the object that the menu itself sits on. Putting the last one earlier would change
// what the test shows.
TEST_F(UiFixture, ListenersCallTheirOperationInOrderEachInsideTheGuard) {
  auto& b = button("getInVehicle", {100, 100, 200, 80}, "Broken");
  b.add_listener(menu, "Pause", 2);
  b.add_listener("GameObject.SetActive", [&] { control.set_active(false); }, false);
  EXPECT_TRUE(b.calls("Menu.Pause", "2"));
  EXPECT_FALSE(b.calls("Menu.Pause", "1"));
  // Asked without an argument, calls matches by name alone, although this listener was added with
  // false. With an argument it compares the text, so the integer 2 matches "2" and not "1".
  EXPECT_TRUE(b.calls("GameObject.SetActive"));

  // The click counts as done even though its first listener threw; the error shows up in the log,
  // not in the result.
  EXPECT_TRUE(b.click());
  EXPECT_EQ(j, (Journal{"Pause 2"}));  // the failing first listener did not stop the others
  EXPECT_FALSE(control.active_self());
  test_support::expect_error("Menu.Broken stopped: missing reference: PausePanel not set");

  b.set_interactable(false);
  // A refused click reports false and runs none of the three listeners, so the journal keeps its
  // single entry.
  EXPECT_FALSE(b.click());
  EXPECT_EQ(j.size(), 1u);
}

TEST_F(UiFixture, RectsFollowAnchorsAndSize) {
  Object& panel = t.world.create_object("Panel", &canvas);
  panel.add_component<engine::RectLayout>().stretch(10);
  Object& bar = t.world.create_object("Bar", &panel);
  auto& l = bar.add_component<engine::RectLayout>();
  // Both anchors lie on the panel's top edge, at y 1070. With the pivot at the top and an offset
  // of -5, the bar reaches from 1065 down 50 to 1015. Its width is the panel's 1900 less 20,
  // centred on x 960, so it starts at 20. The y axis points up.
  l.anchor_min = {0, 1};
  l.anchor_max = {1, 1};
  l.pivot = {0.5f, 1};
  l.anchored_position = {0, -5};
  l.size_delta = {-20, 50};
  EXPECT_EQ(engine::screen_rect(panel), (Rect{10, 10, 1900, 1060}));
  EXPECT_EQ(engine::screen_rect(bar), (Rect{20, 1015, 1880, 50}));
  EXPECT_EQ(engine::screen_rect(control), Rect{});  // not under a canvas

  // Laid out for 960x540 and shown on 1920x1080: everything doubles.
  canvas.get_component<engine::Canvas>()->reference_resolution = {960, 540};
  // In layout units the panel is 940 by 520 at (10, 10), and the factor of 2 applies to position
  // and size alike. The new resolution counts at once, with no frame in between.
  EXPECT_EQ(engine::screen_rect(panel), (Rect{20, 20, 1880, 1040}));
}

TEST_F(UiFixture, APointerTapClicksTheTopmostButtonOnly) {
  button("Under", {100, 100, 400, 400}, "Pause", 1);
  auto& over = button("Over", {200, 200, 100, 100}, "Pause", 2);
  // The point (250, 250) lies in both buttons and goes to Over, the later one. (150, 150) lies in
  // Under alone, which proves that Under works when nothing is above it.
  tap({250, 250});
  tap({150, 150});
  EXPECT_EQ(j, (Journal{"Pause 2", "Pause 1"}));

  // A pressed button on top that can't be clicked still covers the one below it.
  over.set_interactable(false);
  tap({250, 250});
  EXPECT_EQ(j.size(), 2u);
  over.object().set_active(false);
  tap({250, 250});
  EXPECT_EQ(j.back(), "Pause 1");

  // Pressed on one place and released elsewhere is no click.
  j.clear();
  // Under is the one pressed here and could be clicked, so the empty journal comes from the
  // release point alone.
  engine::pointers().down(1, {150, 150});
  t.world.step_frame();
  engine::pointers().up(1, {900, 900});
  t.world.step_frame();
  EXPECT_TRUE(j.empty());
}

// `press` through the scenario runner: the step's outcome and the reason it prints.
struct PressCase {
  const char* name;
  const char* step;
  // Applied to both buttons of the test, apart from canvas_enabled, which goes to the canvas they
  // share.
  bool active, enabled, interactable, canvas_enabled;
  int failures;
  const char* says;
  const char* clicked;
};

class PressStep : public UiFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PressStep, ClicksOnlyAnActiveInteractableButton) {
  const PressCase& k = GetParam();
  // The two rectangles lie side by side with a gap between, so neither covers the other and a
  // refusal can't come from overlap.
  auto& b = button("getInVehicle", {0, 0, 10, 10}, "GetInVehicle");
  auto& p = button("PauseBtn", {20, 0, 10, 10}, "Pause", 2);
  for (Button* x : {&b, &p}) {
    x->object().set_active(k.active);
    x->set_enabled(k.enabled);
    x->set_interactable(k.interactable);
  }
  canvas.get_component<engine::Canvas>()->set_enabled(k.canvas_enabled);
  // Runs again for every case in the same process, so registering the steps more than once has to
  // be harmless.
  engine::scenario::register_ui_steps();
  engine::scenario::Runner runner(t.world);
  ASSERT_TRUE(runner.parse(k.step));
  // Both streams are captured around the run alone and released before the checks, since a failed
  // check prints too and its message would be swallowed. The reasons are looked for in stderr.
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  int failures = runner.run();
  std::string err = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(failures, k.failures);
  EXPECT_NE(err.find(k.says), std::string::npos) << err;
  // A case with no text in clicked demands an empty journal, so a refused press must also have
  // called nothing.
  EXPECT_EQ(j, k.clicked[0] ? Journal{k.clicked} : Journal{});
}

// Each refused case differs from a working one in a single flag or in the step text, so the reason
// it prints can have just one cause. The names become parts of test names and must be unique, made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressStep,
    ::testing::Values(
        PressCase{"clicks", "press Menu.GetInVehicle", true, true, true, true, 0, "", "GetInVehicle"},
        PressCase{"with_argument", "press Menu.Pause 2", true, true, true, true, 0, "", "Pause 2"},
        PressCase{"other_argument", "press Menu.Pause 3", true, true, true, true, 1,
                  "scenario line 1: press: no button calls Menu.Pause 3", ""},
        PressCase{"hidden", "press Menu.GetInVehicle", false, true, true, true, 1,
                  "the button \"getInVehicle\" that calls Menu.GetInVehicle is not active", ""},
        PressCase{"disabled", "press Menu.GetInVehicle", true, false, true, true, 1, "is disabled", ""},
        PressCase{"not_interactable", "press Menu.GetInVehicle", true, true, false, true, 1, "is not interactable", ""},
        PressCase{"canvas_disabled", "press Menu.GetInVehicle", true, true, true, false, 1, "is on a disabled canvas", ""},
        PressCase{"unknown", "press GameControl.Fly", true, true, true, true, 1, "no button calls GameControl.Fly", ""},
        PressCase{"malformed", "press Fly", true, true, true, true, 1, "is not CLASS.OPERATION", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Both buttons have the same operation and the same rectangle, and the inactive one comes first. A
// search that stopped at the first match would return it.
TEST_F(UiFixture, PressPicksTheClickableOneAmongSeveral) {
  auto& hidden = button("First", {0, 0, 10, 10}, "GetInVehicle");
  hidden.object().set_active(false);
  button("Second", {0, 0, 10, 10}, "GetInVehicle");
  auto found = engine::ui().find_button_calling("Menu.GetInVehicle");
  ASSERT_TRUE(found.button.alive());
  EXPECT_EQ(found.button->object().name(), "Second");
}

// The hit-tested steps through the runner, on the fixture's canvas.
struct UiSteps : UiFixture {
  // Overwritten by each call of play, so check a run's messages before playing the next.
  std::string err;
  // Has an Image but no Button: it takes a tap and does nothing with it, which makes it an
  // obstacle for whatever was drawn before it. Without a parent it goes on the canvas.
  Object& panel(const std::string& name, Rect r, Object* parent = nullptr) {
    Object& o = t.world.create_object(name, parent ? parent : &canvas);
    o.add_component<engine::RectLayout>().place({0, 0}, {r.x + r.width / 2, r.y + r.height / 2}, {r.width, r.height});
    o.add_component<engine::Image>();
    return o;
  }
  /// Runs the steps; returns the failures and keeps what the runner printed.
  int play(const std::string& steps) {
    // A failing step does not stop the ones after it, so the result can be 2 or 3 for one script.
    // Each call makes a new runner, and the line numbers in its messages start again at 1.
    engine::scenario::register_core_steps();
    engine::scenario::register_ui_steps();
    engine::scenario::Runner runner(t.world);
    EXPECT_TRUE(runner.parse(steps));
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    int failures = runner.run();
    err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return failures;
  }
  bool said(const std::string& text) const { return err.find(text) != std::string::npos; }
};

TEST_F(UiSteps, APressUnderAPanelIsRefusedAndNamesThePanel) {
  button("PlayButton", {100, 100, 200, 80}, "Pause", 1);
  Object& exit = panel("exitpanel", {50, 50, 700, 360});
  // The button's centre is (200, 140), inside the panel, which spans 50 to 750 across and 50 to
  // 410 up and was made later. Both steps judge the same point, so both fail.
  EXPECT_EQ(play("press Menu.Pause 1\nexpect tappable PlayButton"), 2);
  EXPECT_TRUE(said("scenario line 1: press: the tap at PlayButton's centre lands on exitpanel")) << err;
  EXPECT_TRUE(said("scenario line 2: expectation failed: the tap at PlayButton's centre lands on exitpanel")) << err;
  EXPECT_TRUE(j.empty());

  // A panel that lets the pointer through (or that is drawn on a disabled canvas) covers nothing.
  exit.get_component<engine::Image>()->raycast_target = false;
  EXPECT_EQ(play("press Menu.Pause 1"), 0) << err;
  exit.get_component<engine::Image>()->raycast_target = true;
  // The canvas goes on the panel itself, so disabling it hides the panel alone and leaves the
  // button's canvas working.
  exit.add_component<engine::Canvas>().set_enabled(false);
  EXPECT_EQ(play("press Menu.Pause 1\nexpect tappable PlayButton"), 0) << err;
  EXPECT_EQ(j, (Journal{"Pause 1", "Pause 1"}));
}

TEST_F(UiSteps, WhatAFrontEndDrawsOverTheCanvasesTakesTheTap) {
  button("ResetButton", {100, 100, 200, 80}, "Pause", 1);
  std::vector<engine::Cover> covers{{{0, 120, 1920, 50}, "Test Ad: banner"}};
  // The callback returns the vector as it is at the time of the call, so moving the rectangle
  // below takes effect without setting the covers again.
  engine::ui().set_covers([&] { return covers; });
  // The banner covers y 120 to 170 and the button reaches from 100 to 180, so its edges still
  // show. The press is refused all the same, because the tap goes to the centre at y 140.
  EXPECT_EQ(play("press Menu.Pause 1"), 1);
  EXPECT_TRUE(said("the tap at ResetButton's centre lands on Test Ad: banner")) << err;
  covers.front().rect.y = 200;  // moved clear of the button
  EXPECT_EQ(play("press Menu.Pause 1"), 0) << err;
  EXPECT_EQ(j, (Journal{"Pause 1"}));
}

TEST_F(UiSteps, APressGoesToTheCopyThatShowsAndATextOnTheButtonIsPartOfIt) {
  button("Covered", {100, 100, 100, 100}, "GetInVehicle");
  panel("Cover", {100, 100, 100, 100});
  auto& shown = button("Shown", {400, 100, 100, 100}, "GetInVehicle");
  Object& label = t.world.create_object("Label", &shown.object());
  label.add_component<engine::Text>().set_text("GET IN");  // fills the button and takes the pointer
  // Two buttons call the operation, and press must skip the first, whose centre lies under Cover.
  // The tap on Label hits the text and has to be passed up to the button above it in the tree, so
  // the journal gets a second entry.
  EXPECT_EQ(play("press Menu.GetInVehicle\ntap Label"), 0) << err;
  EXPECT_EQ(j, (Journal{"GetInVehicle", "GetInVehicle"}));
}

TEST_F(UiSteps, AHiddenParentRefusesATapAndAPress) {
  Object& pause_panel = panel("PausePanel", {0, 0, 800, 600});
  Object& b = button("Resume", {100, 100, 100, 50}, "Pause", 0).object();
  // Only the parent gets switched off; the button's own active flag stays on. The messages
  // therefore have to look up the tree and name the ancestor that hides it.
  b.set_parent(&pause_panel);
  pause_panel.set_active(false);
  EXPECT_EQ(play("tap Resume\npress Menu.Pause 0\nexpect tappable Resume"), 3);
  EXPECT_TRUE(said("scenario line 1: tap: no active UI object named \"Resume\"; \"Resume\" is hidden: its parent "
                   "\"PausePanel\" is not active")) << err;
  EXPECT_TRUE(said("scenario line 2: press: the button \"Resume\" that calls Menu.Pause 0 is not active")) << err;
  EXPECT_TRUE(said("its parent \"PausePanel\" is not active)")) << err;
  EXPECT_TRUE(j.empty());

  // Shown, but greyed out: reached, and still refused.
  pause_panel.set_active(true);
  b.get_component<Button>()->set_interactable(false);
  // The expectation asks only whether the tap reaches the button, so it passes, while the tap
  // itself fails because the button refuses it. That makes one failure of two steps.
  EXPECT_EQ(play("expect tappable Resume\ntap Resume"), 1);
  EXPECT_TRUE(said("tap: \"Resume\" is not interactable")) << err;
  EXPECT_TRUE(j.empty());
}

TEST_F(UiSteps, TapCountsTheActiveObjectsOfThatNameInSceneOrder) {
  std::vector<Object*> cards;
  for (int i = 0; i < 4; ++i) cards.push_back(&button("Card", {100.0f + 150 * i, 100, 100, 100}, "Pause", i).object());
  cards[1]->set_active(false);
  // With the second card hidden, the count runs over cards 0, 2 and 3: plain Card means the first,
  // 2 finds card 2 and 3 finds card 3. Then 4 is past the end and 0 is no valid count.
  EXPECT_EQ(play("tap Card\ntap Card 2\ntap Card 3\ntap Card 4\ntap Card 0"), 2);
  EXPECT_EQ(j, (Journal{"Pause 0", "Pause 2", "Pause 3"}));
  EXPECT_TRUE(said("scenario line 4: tap: only 3 active UI objects named \"Card\"")) << err;
  EXPECT_TRUE(said("scenario line 5: tap: K counts from 1")) << err;
}

// Moves away from under the finger as soon as it is pressed.
class Mover : public engine::Behaviour<Mover> {
 public:
  // The shift happens in the frame of the press, so the release that follows at the old point
  // finds the button 500 pixels further right.
  void update() override {
    if (engine::input().pointer_down(0)) object().get_component<engine::RectLayout>()->anchored_position.x += 500;
  }
};

// The button passes every check made before the press, so this failure can only be noticed by
// looking at whether a click came of it.
TEST_F(UiSteps, ATapThatDoesNotClickFails) {
  button("Slippery", {100, 100, 100, 100}, "GetInVehicle").object().add_component<Mover>();
  EXPECT_EQ(play("tap Slippery"), 1);
  EXPECT_TRUE(said("the tap at Slippery's centre clicked nothing")) << err;
  EXPECT_TRUE(j.empty());
}

// The objective spans 100 to 700 across and 800 to 1000 up. ResetBtn starts at 650 and overlaps
// it, while Faded and EmptyLabel lie inside it but draw nothing, the one by zero alpha and the
// other by having no text.
TEST_F(UiSteps, ClearNamesWhatIsDrawnOverItButNotItsOwnSubtreeOrAncestors) {
  Object& hud = panel("Hud", {0, 0, 1920, 1080});  // an ancestor: the objective sits on it
  Object& objective = panel("Objective", {100, 800, 600, 200}, &hud);
  panel("ObjectiveIcon", {110, 810, 50, 50}, &objective);
  Object& reset = panel("ResetBtn", {650, 900, 150, 80}, &hud);
  Object& group = t.world.create_object("ButtonGroup", &hud);  // a container that draws nothing
  group.add_component<engine::RectLayout>().stretch();
  Object& faded = panel("Faded", {120, 820, 100, 100}, &group);
  faded.get_component<engine::Image>()->set_color({1, 1, 1, 0});
  Object& blank = t.world.create_object("EmptyLabel", &group);
  blank.add_component<engine::RectLayout>().place({0, 0}, {400, 900}, {200, 100});
  auto& blank_text = blank.add_component<engine::Text>();

  EXPECT_EQ(play("expect clear Objective"), 1);
  EXPECT_TRUE(said("expectation failed: Objective is overlapped by ResetBtn")) << err;
  // Giving the label text is the only change, and it joins the list of overlaps: what counts is
  // whether something is drawn, not whether the object exists.
  blank_text.set_text("Level 3");
  EXPECT_EQ(play("expect clear Objective"), 1);
  EXPECT_TRUE(said("Objective is overlapped by ResetBtn, EmptyLabel")) << err;

  blank_text.set_text("");
  // Edges that meet are clear.
  reset.get_component<engine::RectLayout>()->anchored_position = {700 + 75, 940};
  EXPECT_EQ(play("expect clear Objective\nexpect clear ResetBtn"), 0) << err;
  reset.set_active(false);
  // A hidden object is an error here and does not pass as clear, so a step can't succeed on
  // something that isn't shown.
  EXPECT_EQ(play("expect clear ResetBtn"), 1);
  EXPECT_TRUE(said("\"ResetBtn\" is not active")) << err;
}

TEST_F(UiSteps, ScreenSetsTheSizeTheUiLaysOutFor) {
  // Laid out for 1280x720, scaled by height: one button on the left edge, a wide one on the right.
  // At 4:3 the screen is narrower for the same height, and the right one comes over the left.
  auto& c = *canvas.get_component<engine::Canvas>();
  c.reference_resolution = {1280, 720};
  c.match_width_or_height = 1;
  // Hangs a button on one edge at half height, its offset measured from that edge. As the screen
  // narrows the two edges move towards each other, but the widths stay the same.
  auto edge_button = [&](const std::string& name, glm::vec2 anchor, float x, float width, const std::string& op) {
    Object& o = t.world.create_object(name, &canvas);
    o.add_component<engine::RectLayout>().place(anchor, {x, 0}, {width, 100});
    o.add_component<engine::Image>();
    o.add_component<Button>().add_listener(menu, op);
  };
  edge_button("Left", {0, 0.5f}, 110, 200, "GetInVehicle");
  edge_button("Right", {1, 0.5f}, -510, 1000, "Pause");
  // At 1280 wide, Left covers 10 to 210 and Right 270 to 1270. At 2560x1440 everything doubles, to
  // 20 to 420 and 540 to 2540, so the gap remains.
  EXPECT_EQ(play("screen 1280x720\nexpect clear Left\nscreen 2560x1440\nexpect clear Right\npress Menu.GetInVehicle"),
            0) << err;
  // The size set by a step outlasts its run, which is why the rectangle below can be checked after
  // play has returned.
  EXPECT_EQ(engine::app().screen_width(), 2560);
  EXPECT_EQ(engine::screen_rect(*t.world.find("Left")), (Rect{20, 620, 400, 200}));

  // The scale is 1 again but the right edge is now at 960, so Right spans -50 to 950 and buries
  // all of Left. Right was made later and is on top, so all three steps that follow the resize
  // fail.
  EXPECT_EQ(play("screen 960x720\nexpect clear Left\nexpect tappable Left\npress Menu.GetInVehicle"), 3);
  EXPECT_TRUE(said("Left is overlapped by Right")) << err;
  EXPECT_TRUE(said("the tap at Left's centre lands on Right")) << err;
  EXPECT_EQ(j, (Journal{"GetInVehicle"}));

  // One size lacks a height and the other has a width of zero; both are refused.
  EXPECT_EQ(play("screen 960\nscreen 0x720"), 2);
  EXPECT_TRUE(said("expected: screen WxH")) << err;
}

TEST_F(UiSteps, AScrolledItemIsTappedWhereItIsDrawnAndNotWhenScrolledAway) {
  Object& list = t.world.create_object("List", &canvas);
  list.add_component<engine::RectLayout>().place({0, 0}, {300, 150}, {400, 100});
  auto& view = list.add_component<engine::ScrollView>();
  Object& content = t.world.create_object("Content", &list);
  content.add_component<engine::RectLayout>().stretch();
  view.content = content;
  view.viewport = list;
  for (int i = 0; i < 4; ++i) {
    Object& card = button("Card", {0, 0, 200, 100}, "Pause", i).object();
    card.set_parent(&content);
    card.get_component<engine::RectLayout>()->anchor_min = card.get_component<engine::RectLayout>()->anchor_max = {0, 0};
    // The cards stand side by side with centres at 100, 300, 500 and 700 in the content, while the
    // view is 400 wide. Just two fit at a time.
    card.get_component<engine::RectLayout>()->anchored_position = {100.0f + 200 * i, 50};
  }
  // The cards reach 800 and the view shows 400, so position 1 shifts them left by 400. Card 4 is
  // then centred at x 400 on the screen, card 3 at 200 and card 1 at -200, left of the view's edge
  // at 100.
  view.set_horizontal_normalized_position(1);  // the last two cards show
  EXPECT_EQ(play("tap Card 4\ntap Card 3\ntap Card 1"), 1);
  EXPECT_EQ(j, (Journal{"Pause 3", "Pause 2"}));
  EXPECT_TRUE(said("scenario line 3: tap: \"Card\"'s centre is scrolled out of its view")) << err;
}

// Without a content object the count is 0, not an error; with one it is the number of its
// children. The position is clamped even though nothing here has a layout.
TEST(ScrollView, PositionStaysInRangeAndCountsTheContent) {
  TestWorld t;
  Object& list = t.world.create_object("List");
  Object& content = t.world.create_object("Content", &list);
  for (int i = 0; i < 5; ++i) t.world.create_object("Card" + std::to_string(i), &content);
  auto& s = list.add_component<engine::ScrollView>();
  EXPECT_EQ(s.item_count(), 0);
  s.content = content;
  EXPECT_EQ(s.item_count(), 5);
  for (auto [in, out] : {std::pair{0.25f, 0.25f}, {1.2f, 1.0f}, {-0.1f, 0.0f}}) {
    s.set_horizontal_normalized_position(in);
    EXPECT_EQ(s.horizontal_normalized_position(), out);
  }
}

class FpsDisplay : public engine::Behaviour<FpsDisplay> {
 public:
  void on_gui() override {
    int h = engine::app().screen_height();
    engine::gui::Style style;
    // Integer arithmetic: a height of 1080 gives a font size of 108, and the label height below is
    // 2160 / 100, cut to 21 before it becomes a float.
    style.font_size = h * 2 / 20;
    engine::gui::label({0, 0, float(engine::app().screen_width()), float(h * 2 / 100)},
                       "frame " + std::to_string(engine::time().frame), style);
  }
};

// The text says frame 3 after three frames, so the count is already 1 in the first. The labels of
// the first two frames are gone by then.
TEST(ImmediateLabel, OneLabelPerFrameFromOnGui) {
  TestWorld t;
  t.world.create_object("fps").add_component<FpsDisplay>();
  t.world.run_frames(3);
  ASSERT_EQ(engine::gui::labels().size(), 1u);
  const auto& l = engine::gui::labels().front();
  EXPECT_EQ(l.text, "frame 3");
  EXPECT_EQ(l.style.font_size, 108);
  EXPECT_EQ(l.rect.height, 21.0f);
}

}  // namespace

namespace {
/// Counts the frames its object's pedal is held.
class HeldFrames : public engine::Behaviour<HeldFrames> {
 public:
  // Needs a PedalButton on the same object, because the result of the lookup is used unchecked.
  void update() override { frames += get_component<engine::PedalButton>()->pressed ? 1 : 0; }
  int frames = 0;
};
}  // namespace

TEST_F(UiSteps, HoldKeepsAFingerOnTheElementForItsSecondsThenLiftsIt) {
  Object& gas = panel("Gas", {1700, 50, 110, 110});
  auto& pedal = gas.add_component<engine::PedalButton>(engine::Pedal::gas);
  auto& held = gas.add_component<HeldFrames>();
  EXPECT_EQ(play("hold Gas 0.5"), 0) << err;
  EXPECT_FALSE(pedal.pressed) << "lifted at the end";
  // Half a second at 60 frames a second is 30; the margin of one allows for the frames in which
  // the finger goes down and lifts.
  EXPECT_NEAR(held.frames, 30, 1) << "held half a second of 60 Hz frames";

  // The popup spans 1600 to 1920 across and 0 to 300 up, so the pedal's centre at (1755, 105) lies
  // under it.
  Object& over = panel("Popup", {1600, 0, 320, 300});
  EXPECT_EQ(play("hold Gas 0.5"), 1);
  EXPECT_TRUE(said("hold: the tap at Gas's centre lands on Popup")) << err;
  over.set_active(false);
  // A negative time, a missing time and an unknown name all get through parsing and fail when they
  // run, so play counts three failures.
  EXPECT_EQ(play("hold Gas -1\nhold Gas\nhold Brake 1"), 3);
  EXPECT_TRUE(said("SECONDS must be between")) << err;
  EXPECT_TRUE(said("expected: hold NAME SECONDS")) << err;
  EXPECT_TRUE(said("no UI object named \"Brake\"")) << err;
  EXPECT_NEAR(held.frames, 30, 1) << "no hold that failed touched it";
}
