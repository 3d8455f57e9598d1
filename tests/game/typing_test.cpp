/*
 * Steps three text-typing components frame by frame and checks how much text is visible and when
 * their buttons respond. TypingText goes through a shared fixture that wires a complete bar, while
 * the other two are built inside their tests. Exact frame counts matter, because the first unit
 * can appear before any frame has run.
 */
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/gameplay/SimpleTextTyping.h"
#include "game/gameplay/TypingText.h"
#include "game/gameplay/texttyper.h"
#include "tests/support/fixtures.h"

namespace {

// One dialogue bar with its label, OK button and click source.
struct Bar : ::testing::Test {
  engine::World world;
  TypingText* typing = nullptr;
  engine::Text* label = nullptr;
  engine::Object* ok = nullptr;
  engine::AudioSource* source = nullptr;
  Bar() {
    world.add_scene("S", [this](engine::World& w) {
      auto& bar = w.create_object("Bar");
      source = &bar.add_component<engine::AudioSource>();
      typing = &bar.add_component<TypingText>();
      label = &w.create_object("Text", &bar).add_component<engine::Text>();
      ok = &w.create_object("OK", &bar);
      typing->DlgBar = engine::Ref<engine::Object>(bar);
      typing->DlgBar_Text = engine::Ref<engine::Text>(*label);
      typing->okButton = engine::Ref<engine::Object>(*ok);
      typing->_AudioClip = engine::make_clip("click", 0.05f);
    });
    world.load_scene_now(0);
  }
  int clicks() const {
    int n = 0;
    // Adds one for each one-shot in the audio history, so looped or ordinary playback is not
    // counted as a click.
    for (auto& s : engine::audio().history()) n += s.one_shot;
    return n;
  }
};

TEST_F(Bar, TypesOneUnitPerFrameWithAClickEachAndShowsOkAfterTheLastWait) {
  EXPECT_FALSE(ok->active_self());  // hidden when the bar wakes
  typing->ShowDlgBar("0123456789");
  // The first unit is typed inside ShowDlgBar itself, so after i frames i + 1 units are visible.
  EXPECT_EQ(label->text(), "0");
  for (int i = 1; i < 10; ++i) {
    world.step_frame();
    EXPECT_EQ(label->length16(), i + 1);
  }
  world.step_frame();  // the tenth wait ends; the eleventh begins
  EXPECT_FALSE(ok->active_self());
  world.step_frame();
  EXPECT_TRUE(ok->active_self());
  EXPECT_EQ(clicks(), 10);
}

TEST_F(Bar, TypesSixteenBitUnitsAndAnEmptyMessageShowsOkAfterOneWait) {
  typing->isOK = false;
  // The second character takes a surrogate pair, hence 1 + 2 units. A message of n units shows OK
  // after n + 1 frames: four here, and one for an empty message.
  typing->ShowDlgBar("a\xF0\x9F\x9A\x97");  // 'a' and a character outside the basic plane: 3 units
  world.run_frames(3);
  EXPECT_EQ(label->length16(), 3);
  world.step_frame();
  EXPECT_TRUE(ok->active_self());
  EXPECT_EQ(clicks(), 0);
  // Hidden by hand, so that its next appearance can only come from the empty message.
  ok->set_active(false);
  typing->ShowDlgBar("");
  EXPECT_FALSE(ok->active_self());
  world.step_frame();
  EXPECT_TRUE(ok->active_self());
}

TEST_F(Bar, PausedGameStopsTheTypingAndTwoOverlappingMessagesNeverMatch) {
  typing->ShowDlgBar("abcdef");
  // With the time scale at 0 the wait between units never ends, so only the unit typed at once is
  // visible.
  world.time().scale = 0;
  world.run_frames(10);
  EXPECT_EQ(label->length16(), 1);
  world.time().scale = 1;
  world.run_frames(2);
  EXPECT_EQ(label->length16(), 3);
  // A second message while the first still types: both append to one text, no OK.
  typing->ShowDlgBar("xyz");
  // Ten frames are more than either message needs to finish, so the missing OK comes from the
  // mixed text and not from lack of time.
  world.run_frames(10);
  EXPECT_FALSE(ok->active_self());
}

TEST(Typewriters, TexttyperTypesInRealTimeWhilePausedAndUnlocksItsButtonAtTheEnd) {
  engine::World world;
  texttyper* typer = nullptr;
  engine::Text* label = nullptr;
  engine::Button* button = nullptr;
  world.add_scene("S", [&](engine::World& w) {
    auto& o = w.create_object("Typer");
    o.add_component<engine::AudioSource>();
    typer = &o.add_component<texttyper>();
    label = &w.create_object("Label").add_component<engine::Text>();
    auto& b = w.create_object("OkBtn");
    button = &b.add_component<engine::Button>();
    typer->missionbottom = engine::Ref<engine::Text>(*label);
    typer->OkBtn = engine::Ref<engine::Object>(b);
    typer->Txt = "GO!";
    typer->TxtFx = engine::make_clip("typing", 1);
  });
  world.load_scene_now(0);
  // The scaled clock stops here, yet the text still advances, because this typewriter waits in
  // real time.
  world.time().scale = 0;
  world.step_frame();
  EXPECT_FALSE(button->interactable());
  world.run_seconds(0.2);
  world.run_frames(2);
  EXPECT_EQ(label->text(), "GO");
  EXPECT_FALSE(button->interactable());
  // The last letter and the button's unlocking come in the same frame, with no closing wait like
  // the one in TypingText.
  world.step_frame();
  EXPECT_EQ(label->text(), "GO!");
  EXPECT_TRUE(button->interactable());
  EXPECT_FALSE(typer->get_component<engine::AudioSource>()->is_playing());
}

TEST(Typewriters, SimpleTextTypingRestartsFromEmptyOnEveryEnable) {
  engine::World world;
  SimpleTextTyping* typing = nullptr;
  engine::Text* label = nullptr;
  world.add_scene("S", [&](engine::World& w) {
    auto& o = w.create_object("Typer");
    typing = &o.add_component<SimpleTextTyping>();
    label = &w.create_object("Label").add_component<engine::Text>();
    typing->textUI = engine::Ref<engine::Text>(*label);
    typing->message = "hello";
  });
  world.load_scene_now(0);
  EXPECT_EQ(label->text(), "h");
  world.run_seconds(0.1);
  EXPECT_EQ(label->text(), "hel");
  // Switched off and on with no frame between, so the return from "hel" to "h" comes from enabling
  // alone.
  typing->object().set_active(false);
  typing->object().set_active(true);
  EXPECT_EQ(label->text(), "h");
}

}  // namespace
