/*
 * Checks how the mode buttons open the level lists, how a stored counter decides which locks and
 * current marks show, and how the mode cards and the key choice store their result. The scene
 * builder makes two lists of the same layout around different components and records their cards
 * and locks, which state() turns into a short string to compare. Input and result both pass
 * through the world's preferences, so a counter has to be stored before the list opens or
 * CheckUI() runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "game/menus/KeySelectionManager.h"
#include "game/menus/SliderMenu.h"
#include "game/menus/latestlevels.h"
#include "game/menus/modeanimator.h"
#include "game/menus/modeselect.h"
#include "game/shared/keys.h"
#include "tests/support/fixtures.h"

namespace {

constexpr int kCards = 6;

// Two hidden level lists of six cards (caption, then the current mark) and six locks each, and the
// mode buttons that open them.
struct Lists : ::testing::Test {
  // Declared before the world, so it is already capturing when the world is built and outlives it.
  engine::LogCapture log;
  engine::World world;
  modeselect* modes = nullptr;
  modeanimator* anim = nullptr;
  engine::Object* list0 = nullptr;
  engine::Object* list1 = nullptr;
  std::vector<engine::Object*> cards0, locks0, cards1, locks1;

  // L is the list component under test; it needs the fields Slides and Slide_Locks.
  template <class L>
  engine::Object& list(engine::World& w, const char* name, std::vector<engine::Object*>& cards,
                       std::vector<engine::Object*>& locks) {
    engine::Object& o = w.create_object(name);
    auto& l = o.add_component<L>();
    for (int k = 0; k < kCards; ++k) {
      engine::Object& card = w.create_object("Card" + std::to_string(k), &o);
      // Creation order matters: the caption becomes child 0 and the mark child 1, which state()
      // reads.
      w.create_object("Caption", &card);
      w.create_object("Current", &card).set_active(false);
      engine::Object& lock = w.create_object("Lock" + std::to_string(k), &o);
      l.Slides.emplace_back(card);
      l.Slide_Locks.emplace_back(lock);
      cards.push_back(&card);
      locks.push_back(&lock);
    }
    // Hidden once filled, so an active list later means a mode button opened it.
    o.set_active(false);
    return o;
  }

  Lists() {
    world.add_scene("Menu", [this](engine::World& w) {
      auto& root = w.create_object("Mode");
      modes = &root.add_component<modeselect>();
      anim = &root.add_component<modeanimator>();
      auto controller = std::make_shared<engine::AnimatorController>("Card");
      controller->add_state("Pulse", 1, true);
      // Pointers to the seven separate fields let the loop below fill them by index.
      engine::Ref<engine::Object>* fields[] = {&anim->mode1, &anim->mode2, &anim->mode3, &anim->mode4,
                                               &anim->mode5, &anim->mode6, &anim->mode7};
      for (int m = 0; m < 7; ++m) {
        engine::Object& c = w.create_object("mode" + std::to_string(m + 1), &root);
        c.add_component<engine::Animator>().set_controller(controller);
        *fields[m] = engine::Ref<engine::Object>(c);
      }
      list0 = &list<latestlevels>(w, "List0", cards0, locks0);
      list1 = &list<SliderMenu>(w, "List1", cards1, locks1);
      modes->levelselection_mode1 = engine::Ref<engine::Object>(*list0);
      modes->levelselection_mode2 = engine::Ref<engine::Object>(*list1);
    });
  }
  void open() {
    world.load_scene_now(0);
    world.step_frame();
  }
  // One character per entry, locks first: "....LL ---*--" means locks 4 and 5 are shown and card 3
  // is marked.
  static std::string state(const std::vector<engine::Object*>& locks, const std::vector<engine::Object*>& cards) {
    std::string s;  // "L" a lock shown, "." hidden; "*" the marked card
    for (auto* l : locks) s += l->active_self() ? 'L' : '.';
    s += ' ';
    for (auto* c : cards) s += c->child(1).active_self() ? '*' : '-';
    return s;
  }
};

TEST_F(Lists, ModeZeroListUnlocksUpToItsCounterCountedFromTwenty) {
  // The counter less 20 gives the last open slot: 23 opens locks 0 to 3 and marks card 3. Unset
  // acts as 20, so slot 0 is open. 15 falls below the range and still leaves slot 0 open; 99 runs
  // past the end, so everything opens and the last card is marked.
  struct Case {
    int counter;  // -1: unset
    const char* expected;
  } cases[] = {
      {-1, ".LLLLL *-----"},
      {23, "....LL ---*--"},
      {15, ".LLLLL *-----"},
      {99, "...... -----*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    // The builder appends to these vectors, so without clearing them the cards of the previous
    // scene would stay in front and state() would read those.
    cards0.clear();
    locks0.clear();
    cards1.clear();
    locks1.clear();
    // Drops the counter of the previous case, which the unset case depends on.
    world.prefs().delete_all();
    if (c.counter >= 0) world.prefs().set_int(keys::UnlockedLevels1, c.counter);
    open();
    modes->mode_select(0);
    EXPECT_EQ(world.prefs().get_int(keys::Mode_Select), 0);
    EXPECT_TRUE(list0->active_self());
    EXPECT_EQ(state(locks0, cards0), c.expected);
    EXPECT_EQ(latestlevels::instanc->object().name(), "List0");
  }
}

TEST_F(Lists, ModeOneListUnlocksZeroToItsCounterAndLogsIt) {
  open();
  modes->mode_select(1);
  EXPECT_TRUE(list1->active_self());
  EXPECT_FALSE(list0->active_self());
  EXPECT_EQ(state(locks1, cards1), ".LLLLL *-----");
  int zeros = 0;
  for (const auto& line : log.lines()) zeros += line.text == "0";
  EXPECT_EQ(zeros, 3);  // twice before the loop, once for lock 0

  // This list counts from zero, without the offset of 20: 4 opens locks 0 to 4 and marks card 4.
  world.prefs().set_int(keys::UnlockedLevels, 4);
  SliderMenu::instance->CheckUI();
  EXPECT_EQ(state(locks1, cards1), ".....L *---*-");  // the earlier mark stays
  // With -3, locks 0 to 3 are open and lock 4 is shown again, while no further card is marked.
  world.prefs().set_int(keys::UnlockedLevels, -3);
  SliderMenu::instance->CheckUI();
  EXPECT_EQ(state(locks1, cards1), "....LL *---*-");
}

TEST_F(Lists, ModeOneDoesNotCloseTheModeZeroListAndOtherModesOpenNothing) {
  open();
  modes->mode_select(0);
  modes->mode_select(1);
  EXPECT_TRUE(list0->active_self());
  EXPECT_TRUE(list1->active_self());
  // No list is wired to mode 2 here, yet its number is still stored.
  modes->mode_select(2);
  EXPECT_EQ(world.prefs().get_int(keys::Mode_Select), 2);
}

TEST_F(Lists, ModeAnimatorRunsOnlyTheChosenCard) {
  open();
  anim->mode_select(3);
  EXPECT_EQ(world.prefs().get_int(keys::animatorpref), 3);
  // One digit per card from mode1 to mode7. mode_select(3) gives "0010000", so this component
  // counts cards from one, unlike modeselect, which counts from zero.
  std::string on;
  for (auto* r : {&anim->mode1, &anim->mode2, &anim->mode3, &anim->mode4, &anim->mode5, &anim->mode6, &anim->mode7})
    on += (*r)->get_component<engine::Animator>()->enabled() ? '1' : '0';
  EXPECT_EQ(on, "0010000");
  // There is no ninth card: the number is stored, but the animators keep their state and card 3
  // goes on running.
  anim->mode_select(9);
  EXPECT_EQ(world.prefs().get_int(keys::animatorpref), 9);
  EXPECT_TRUE(anim->mode3->get_component<engine::Animator>()->enabled());
}

TEST_F(Lists, KeyChoiceStoresTheKeyTextAndTheChangedFlag) {
  open();
  auto& keys_ = world.create_object("Keys").add_component<KeySelectionManager>();
  keys_.SelectKeyB();
  EXPECT_EQ(world.prefs().get_string(keys::SelectedKey), "KeyB");
  EXPECT_EQ(world.prefs().get_int(keys::KeyChanged), 1);
  // A second choice replaces the stored key.
  keys_.SelectKeyA();
  EXPECT_EQ(world.prefs().get_string(keys::SelectedKey), "KeyA");
}

}  // namespace
