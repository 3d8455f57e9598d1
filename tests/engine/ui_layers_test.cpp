#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/ui_layers.h"
#include "engine/ui_pointer.h"
#include "engine/ui_steps.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Object;
using engine::UiLayer;
using test_support::TestWorld;

namespace {

// A 1280x720 screen: a HUD button across the middle, then (in hierarchy order) a pause panel, a
// popup and a second popup, all modal, all over the HUD button, and a non-modal objective bar.
struct Layers : ::testing::Test {
  TestWorld t;
  Object& canvas = [this]() -> Object& {
    engine::app().set_screen_size(1280, 720);
    Object& c = t.world.create_object("Canvas");
    c.add_component<engine::Canvas>();
    return c;
  }();
  int hud_clicks = 0;
  Object& pause = panel("Pause", {400, 200, 480, 320}, UiLayer::pause, true);
  Object& hud = button(canvas, "HudButton", {0, 300, 1280, 120}, hud_clicks);
  Object& popup = panel("Popup", {300, 150, 680, 420}, UiLayer::popups, true);
  Object& other = panel("Other", {350, 180, 580, 360}, UiLayer::popups, true);
  Object& objective = panel("Objective", {0, 620, 1280, 100}, UiLayer::objective, false);

  Object& panel(const std::string& name, engine::Rect r, UiLayer layer, bool modal) {
    Object& o = t.world.create_object(name, &canvas);
    o.add_component<engine::RectLayout>().place({0, 0}, {r.x + r.width / 2, r.y + r.height / 2}, {r.width, r.height});
    o.add_component<engine::Image>();
    engine::put_in_layer(o, layer, modal);
    o.set_active(false);
    return o;
  }
  Object& button(Object& parent, const std::string& name, engine::Rect r, int& clicks) {
    Object& o = t.world.create_object(name, &parent);
    o.add_component<engine::RectLayout>().place({0, 0}, {r.x + r.width / 2, r.y + r.height / 2}, {r.width, r.height});
    o.add_component<engine::Image>();
    o.add_component<engine::Button>().add_listener("Test.Click", [&clicks] { ++clicks; });
    return o;
  }
  std::vector<std::string> drawn() {
    std::vector<std::string> names;
    for (const engine::LaidOut& e : engine::lay_out(t.world))
      if (e.object != &canvas) names.push_back(e.object->name() + (e.dimmed ? "~" : "") + (e.backdrop ? "!" : ""));
    return names;
  }
  void tap(glm::vec2 p) {
    engine::pointers().down(1, p);
    t.world.step_frame();
    engine::pointers().up(1, p);
    t.world.step_frame();
  }
};

TEST_F(Layers, LayersDrawBottomToTopWhateverTheHierarchySays) {
  objective.set_active(true);
  // The objective's bar and the pause panel come before the HUD button in no layer order but
  // the hierarchy's; the layers put the HUD lowest.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"HudButton", "Objective"}));
  EXPECT_EQ(engine::layer_of(*hud.parent()), UiLayer::world_hud);
  EXPECT_EQ(engine::layer_of(objective), UiLayer::objective);
}

// Which modals are open, in the order they opened, and what is drawn: "~" under the backdrop, "!"
// the top modal that the backdrop is drawn under.
struct StackCase {
  const char* name;
  std::vector<std::string> open;
  std::vector<std::string> drawn;
};

TEST_F(Layers, OnlyTheTopModalShowsOverADimmedScreenAndTheOthersWait) {
  const StackCase cases[] = {
      {"popup alone", {"Popup"}, {"HudButton~", "Popup!"}},
      {"popup over popup", {"Popup", "Other"}, {"HudButton~", "Other!"}},
      {"popup opened under the other", {"Other", "Popup"}, {"HudButton~", "Popup!"}},
      {"pause over a popup", {"Popup", "Pause"}, {"HudButton~", "Pause!"}},
      {"a popup opening under pause waits", {"Pause", "Popup"}, {"HudButton~", "Pause!"}},
      {"objective under a popup", {"Objective", "Popup"}, {"HudButton~", "Objective~", "Popup!"}},
  };
  for (const StackCase& c : cases) {
    for (Object* o : {&pause, &popup, &other, &objective}) o->set_active(false);
    for (const std::string& name : c.open)
      for (Object* o : {&pause, &popup, &other, &objective})
        if (o->name() == name) o->set_active(true);
    EXPECT_EQ(drawn(), c.drawn) << c.name;
  }
}

TEST_F(Layers, AModalTakesEveryTapAndTheOneBelowComesBackWhenItCloses) {
  glm::vec2 middle{640, 360}, beside{100, 360};  // on the HUD button; only the first is on the panels
  popup.set_active(true);
  other.set_active(true);
  EXPECT_EQ(engine::ui().element_at(middle), &other);
  EXPECT_EQ(engine::ui().element_at(beside), &other);  // the backdrop is the modal's
  tap(beside);
  EXPECT_EQ(hud_clicks, 0);
  EXPECT_EQ(engine::scenario::why_not_tappable(hud), "the tap at HudButton's centre lands on Other");

  EXPECT_FALSE(engine::interactive_now(t.world, hud));
  EXPECT_TRUE(engine::interactive_now(t.world, other));
  EXPECT_FALSE(engine::interactive_now(t.world, popup));  // waiting under the other
  other.set_active(false);
  EXPECT_EQ(engine::ui().element_at(middle), &popup);
  popup.set_active(false);
  EXPECT_EQ(engine::ui().element_at(beside), &hud);
  tap(beside);
  EXPECT_EQ(hud_clicks, 1);
}

TEST_F(Layers, WhatTheBackdropDimsDoesNotCountAsOverTheModal) {
  int clicks = 0;
  Object& ok = button(popup, "Ok", {560, 200, 160, 60}, clicks);
  popup.set_active(true);
  EXPECT_EQ(engine::scenario::overlapping(popup), "");
  EXPECT_EQ(engine::scenario::why_not_tappable(ok), "");
  // The HUD under the backdrop is still drawn beneath the popup.
  EXPECT_EQ(engine::scenario::overlapping(hud), "Popup, Ok");
}

}  // namespace
