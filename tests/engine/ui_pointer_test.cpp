// Pointer routing: one hit test for every kind of control, one place that delivers presses, drags
// and releases per pointer, and the frame order the front ends rely on.
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/animator.h"
#include "engine/application.h"
#include "engine/audio.h"
#include "engine/capture.h"
#include "engine/input.h"
#include "engine/packages/mobile_controls.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/ui_pointer.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::PointerRole;
using engine::Rect;
using test_support::TestWorld;

namespace {

/// Something that walks, so the joystick shows.
class Walker : public engine::Behaviour<Walker> {};

// A HUD on a 1920 x 1080 screen, laid out in pixels: a button, a pedal, a scroll view and, in the
// joystick's corner, nothing; a second canvas above can cover any of them.
struct Pointers : ::testing::Test {
  // Members initialise in declaration order: the world first, then the canvases, then the controls
  // made under them. Moving one above something it uses would build on an object that does not
  // exist yet.
  TestWorld t;
  Object& hud = canvas("HUD", 0);
  Object& top = canvas("Top", 5);
  int clicks = 0;
  // A lambda called on the spot lets a reference member be built in several steps. The listener
  // captures this, so clicks counts the taps that really reached the button.
  Object& button = [this]() -> Object& {
    Object& o = panel(hud, "GetIn", {1500, 200, 200, 100});
    o.add_component<engine::Button>().add_listener("Test.GetIn", [this] { ++clicks; });
    return o;
  }();
  Object& gas = [this]() -> Object& {
    Object& o = panel(hud, "Gas", {1700, 50, 110, 110});
    o.add_component<engine::PedalButton>(engine::Pedal::gas);
    return o;
  }();
  Object& scroll = [this]() -> Object& {
    Object& o = t.world.create_object("List", &hud);
    place(o, {800, 700, 400, 150});
    auto& view = o.add_component<engine::ScrollView>();
    Object& content = t.world.create_object("Content", &o);
    place(content, {800, 700, 400, 150});
    view.content = engine::Ref<Object>(content);
    for (int i = 0; i < 4; ++i) panel(content, "Item" + std::to_string(i), {800 + 200.0f * float(i), 710, 150, 130});
    return o;
  }();
  Walker& walker = t.world.create_object("Walker").add_component<Walker>();

  // The joystick needs a registered, enabled user before it claims its corner, and one frame runs
  // here so that each test starts with that already settled.
  Pointers() {
    engine::pointers().add_joystick_user(walker);
    t.world.step_frame();
  }
  Object& canvas(const char* name, int order) {
    Object& c = t.world.create_object(name);
    c.add_component<engine::Canvas>().sort_order = order;
    return c;
  }
  // Turns a rectangle given by its lower left corner into the centre and size that place takes,
  // anchored at the parent's lower left. GetIn at {1500, 200, 200, 100} gets its centre at (1600,
  // 250), the point the tests tap.
  static void place(Object& o, Rect r) {
    o.add_component<engine::RectLayout>().place({0, 0}, {r.x + r.width / 2, r.y + r.height / 2}, {r.width, r.height});
  }
  // The Image is what makes the object take the pointer. With no control beside it, the panel
  // simply swallows a press, which is how the cover further down works.
  Object& panel(Object& parent, const std::string& name, Rect r) {
    Object& o = t.world.create_object(name, &parent);
    place(o, r);
    o.add_component<engine::Image>();
    return o;
  }
  // Asks what lies under a point without pressing it, so the hit tests leave no finger down and
  // click nothing.
  engine::PointerHit at(glm::vec2 p) { return engine::pointers().element_at(p); }
};

struct HitCase {
  const char* what;
  glm::vec2 point;
  PointerRole role;
  const char* element;  // the object that takes it: the control's own, or nothing over the corner
};

// Goes over the same five points twice, first bare and then under a full-screen panel on the
// canvas with sort order 5. The second pass expects role none with the cover as the element, which
// differs from the look role of a point with nothing on it.
TEST_F(Pointers, EveryKindOfControlIsFoundByTheOneHitTestUnlessAPanelCoversIt) {
  const HitCase cases[] = {
      {"button", {1600, 250}, PointerRole::button, "GetIn"},
      {"pedal", {1755, 105}, PointerRole::target, "Gas"},
      {"scroll view, between two items", {987, 775}, PointerRole::target, "List"},
      {"joystick", {300, 150}, PointerRole::joystick, nullptr},
      {"nothing", {1000, 1000}, PointerRole::look, nullptr},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.what);
    engine::PointerHit hit = at(c.point);
    EXPECT_EQ(hit.role, c.role);
    // A missing element becomes an empty string on both sides, so the joystick and the bare view
    // compare equal without a null being dereferenced.
    EXPECT_EQ(hit.element ? hit.element->name() : std::string(), c.element ? c.element : "");
  }
  // The pedal and the scroll view share the role target, so the role alone can't tell them apart.
  // Comparing component pointers proves the hit carries the very control that was drawn there.
  EXPECT_EQ(at({1600, 250}).button.try_get(), button.get_component<engine::Button>().try_get());
  EXPECT_EQ(at({1755, 105}).target.try_get(), gas.get_component<engine::PedalButton>().try_get());
  EXPECT_EQ(at({987, 775}).target.try_get(), scroll.get_component<engine::ScrollView>().try_get());

  // A panel drawn over each takes the press: nothing below it is reached.
  Object& cover = panel(top, "Cover", {0, 0, 1920, 1080});
  t.world.step_frame();
  for (const HitCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " under the cover");
    engine::PointerHit hit = at(c.point);
    EXPECT_EQ(hit.role, PointerRole::none);
    EXPECT_EQ(hit.element, &cover);
  }
  // A panel that lets presses through (a caption) covers nothing.
  cover.get_component<engine::Image>()->raycast_target = false;
  // No frame runs between clearing the flag and asking again: the hit test reads raycast_target at
  // the moment of the call.
  EXPECT_EQ(at({1755, 105}).role, PointerRole::target);
  EXPECT_EQ(at({300, 150}).role, PointerRole::joystick);
  // Without a walker the corner is only the view.
  walker.set_enabled(false);
  // The walker is disabled but still registered, so the stick depends on a user being enabled and
  // not just on the list having an entry. The change is looked at after a frame.
  t.world.step_frame();
  EXPECT_EQ(at({300, 150}).role, PointerRole::look);
}

// The ids 7 and 9 are arbitrary and out of sequence: a finger is followed by its id, not by a slot
// number. Finger 9 is used again for the button while 7 stays down, so the two must not share any
// state.
TEST_F(Pointers, TwoFingersAtOnceEachWorkTheirOwnControl) {
  auto& pedal = *gas.get_component<engine::PedalButton>();
  engine::Pointers& p = engine::pointers();
  p.down(7, {300, 150});   // a thumb on the joystick
  p.down(9, {1755, 105});  // the other on the gas
  t.world.step_frame();
  EXPECT_TRUE(p.joystick().held);
  EXPECT_TRUE(pedal.pressed);
  p.move(7, {300, 300});  // pushed up, past the rim
  p.up(9, {1755, 105});
  p.down(9, {1600, 250});  // waits a frame: one press or release per finger a frame
  t.world.step_frame();
  // Of the two events queued for finger 9, this frame delivered just the release. The pedal is up,
  // and the press on the button is still waiting.
  EXPECT_FALSE(pedal.pressed);
  EXPECT_FLOAT_EQ(engine::input().axis("Vertical"), 1);
  EXPECT_EQ(clicks, 0);
  // Delivers the waiting press. The click comes with the release queued after it, two frames later
  // than the pedal's release.
  t.world.step_frame();
  p.up(9, {1600, 250});
  t.world.step_frame();
  EXPECT_EQ(clicks, 1) << "the second finger's tap clicked GET IN while the first held the stick";
  EXPECT_TRUE(p.joystick().held);
  p.up(7, {300, 300});
  t.world.step_frame();
  EXPECT_FALSE(p.joystick().held);
  EXPECT_FLOAT_EQ(engine::input().axis("Vertical"), 0);
}

// Each finger that goes down on the pedal counts as its own hold, so the first release must not
// clear pressed. The second half presses the button's centre and releases at (100, 900), well
// outside it, and expects no click.
TEST_F(Pointers, APedalHeldByTwoThumbsIsLetGoByTheLastAndATapLiftedElsewhereClicksNothing) {
  auto& pedal = *gas.get_component<engine::PedalButton>();
  engine::Pointers& p = engine::pointers();
  p.down(1, {1730, 80});
  p.down(2, {1780, 130});
  t.world.step_frame();
  p.up(1, {1730, 80});
  t.world.step_frame();
  EXPECT_TRUE(pedal.pressed) << "the other thumb still holds it";
  p.up(2, {1780, 130});
  t.world.step_frame();
  EXPECT_FALSE(pedal.pressed);

  p.down(1, {1600, 250});
  t.world.step_frame();
  p.up(1, {100, 900});
  t.world.step_frame();
  EXPECT_EQ(clicks, 0);
}

// ---- actions ------------------------------------------------------------------------------------

TEST_F(Pointers, KeysTriggerTheirActionsInOrderAndTheFirstThatActsWins) {
  std::vector<std::string> ran;
  bool ad = true;
  engine::Input& in = engine::input();
  in.bind_action("close_ad", [&] {
    ran.push_back("close_ad");
    // The exchange returns the old value and clears it: the first Escape gets true and stops
    // there, the second gets false and falls through to pause. That gives close_ad, then close_ad
    // and pause.
    return std::exchange(ad, false);
  });
  in.bind_action("pause", [&] {
    ran.push_back("pause");
    return true;
  });
  // Press and release both arrive before a frame has run, and the press must still trigger its
  // action. The two frames leave the key up before it is pressed again.
  in.key("Escape", true);
  in.key("Escape", false);
  t.world.step_frame();
  t.world.step_frame();
  in.key("Escape", true);
  t.world.step_frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"close_ad", "close_ad", "pause"}));

  // An unbound action does nothing; a key with no action only moves its axis.
  in.key("E", true);
  in.key("W", true);
  t.world.step_frame();
  EXPECT_EQ(ran.size(), 3u);
  EXPECT_FLOAT_EQ(in.axis("Vertical"), 1);
}

TEST_F(Pointers, AFullScreenCoverTakesEveryTapAndLeavesTheKeysOnlyItsClosing) {
  std::vector<std::string> ran;
  std::vector<glm::vec2> taps;
  bool showing = true;
  // The covers come from a callback, not a fixed list, so clearing showing is enough to take the
  // ad away. The handler is given both the press and the release point, and the test keeps the
  // release.
  engine::ui().set_covers([&] {
    std::vector<engine::Cover> covers;
    if (showing) covers.push_back({{0, 0, 1920, 1080}, "full-screen test", [&](glm::vec2, glm::vec2 up) { taps.push_back(up); }});
    return covers;
  });
  engine::Input& in = engine::input();
  in.bind_action("close_ad", [&] {
    ran.push_back("close_ad");
    return std::exchange(showing, false);
  });
  in.bind_action("get_in_out", [&] {
    ran.push_back("get_in_out");
    return true;
  });
  t.world.step_frame();
  EXPECT_FALSE(engine::pointers().joystick().shown) << "no stick over an ad";
  // The tap is at the button's centre. It has to reach the cover's handler once and leave clicks
  // at zero.
  engine::pointers().down(1, {1600, 250});
  t.world.step_frame();
  engine::pointers().up(1, {1600, 250});
  t.world.step_frame();
  EXPECT_EQ(clicks, 0) << "the button under the ad";
  EXPECT_EQ(taps, (std::vector<glm::vec2>{{1600, 250}}));
  in.key("E", true);
  t.world.step_frame();
  in.key("E", false);
  // E goes up and Escape goes down in one frame. close_ad clears showing, so the next press of E
  // finds no cover and get_in_out runs.
  in.key("Escape", true);
  t.world.step_frame();
  in.key("Escape", false);
  in.key("E", true);
  t.world.step_frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"close_ad", "get_in_out"})) << "E did nothing while the ad showed";
}

// ---- the frame ----------------------------------------------------------------------------------

class Label : public engine::Behaviour<Label> {
 public:
  // The text is set in update and read in on_gui, so the drawn label matches only if on_gui runs
  // after update within the same frame.
  void update() override { text = "frame " + std::to_string(engine::time().frame); }
  void on_gui() override { engine::gui::label({0, 0, 100, 20}, text); }
  std::string text;
};

TEST(Frame, OnGuiTextIsThereToDrawInTheFrameThatSetIt) {
  TestWorld t;
  auto& l = t.world.create_object("Label").add_component<Label>();
  for (int i = 0; i < 3; ++i) {
    t.world.step_frame();
    // Exactly one label after each of three frames shows that the list starts afresh every frame
    // and does not grow.
    ASSERT_EQ(engine::gui::labels().size(), 1u);
    EXPECT_EQ(engine::gui::labels()[0].text, l.text);
    EXPECT_EQ(l.text, "frame " + std::to_string(t.world.time().frame));
  }
}

/// The world's modules by type, in the order the frame visits them.
std::vector<std::string> module_order(engine::World& w) {
  std::vector<std::string> names;
  // A null from module_at marks the end of the list, so no count is needed.
  for (int i = 0;; ++i) {
    const engine::Module* m = w.module_at(i);
    if (!m) break;
    // Dereferencing the pointer gives the module's real type and not the base. The spelling of
    // these names varies by compiler, so compare them only with other typeid names.
    names.push_back(typeid(*m).name());
  }
  return names;
}

TEST(Frame, TheModuleOrderIsTheSameWhicheverAccessorIsCalledFirst) {
  std::vector<std::string> first;
  using Accessor = void (*)();
  const Accessor accessors[] = {
      [] { engine::physics(); },  [] { engine::ui(); },        [] { engine::capture(); },
      [] { engine::audio(); },    [] { engine::animation(); }, [] { engine::vehicle_manager(); },
      [] { engine::input(); },    [] { engine::pointers(); },  [] { engine::tween::tweens(); },
  };
  for (Accessor call : accessors) {
    // The accessors take no world, so a new one stands before each call and is gone before the
    // next. Each round thus starts without the modules an earlier round asked for.
    engine::World w;
    call();
    engine::vehicle_manager();  // a package's module comes after the core ones, whenever it is asked for
    std::vector<std::string> order = module_order(w);
    if (first.empty()) first = order;
    EXPECT_EQ(order, first);
  }
  ASSERT_GE(first.size(), 3u);
  EXPECT_EQ(first[0], typeid(engine::Pointers).name()) << "pointers are routed before the input latches";
  EXPECT_EQ(first[1], typeid(engine::Input).name());
  // This holds even in the round where vehicle_manager is the first accessor called.
  EXPECT_EQ(first.back(), typeid(engine::VehicleManager).name());
}

}  // namespace
