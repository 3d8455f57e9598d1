/*
 * Plays the character selection screen by calling its operations by name, then checks the stored
 * values, the texts and which objects are active. Each test calls open() first: it writes the
 * given keys to the store, loads the showroom and runs a frame, after which screen() can reach the
 * live instance. Timed steps are checked by letting world time run just past, or just short of,
 * the delay.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/menu_scenes.h"
#include "engine/engine.h"
#include "game/menus/Charactor_Selection.h"
#include "game/shared/keys.h"

namespace {

struct CharacterShowroom : ::testing::Test {
  engine::World world;
  CharacterShowroom() {
    // Empty scenes that only take up indices 0 to 2. The showroom must land on 3, the menu on 1
    // and Loader on 4, because the tests compare scene indices.
    for (const char* name : {"Launch", "mainmenu", "Two"}) world.add_scene(name, [](engine::World&) {});
    content::add_character_showroom(world);  // index 3
    world.add_scene("Loader", [](engine::World&) {});
  }
  void open(std::initializer_list<std::pair<std::string, int>> keys = {}) {
    for (auto& [k, v] : keys) world.prefs().set_int(k, v);
    world.load_scene_now(3);
    world.run_frames(1);
  }
  Charactor_Selection& screen() { return *Charactor_Selection::instancee.get(); }
  bool active(const char* name) { return world.find(name).alive(); }
};

TEST_F(CharacterShowroom, NextWrapsWithThePriceShownPreviousStopsAtZeroWithoutIt) {
  open();
  EXPECT_EQ(world.prefs().get_int(keys::Reward), 1);
  const int last = int(screen().Charactor_Model.size()) - 1;
  for (int k = 0; k < last; ++k) screen().call("NextModleBtn");
  EXPECT_EQ(screen().c_no, last);
  EXPECT_TRUE(active("LockImage"));
  EXPECT_EQ(screen().powerText->text(), std::to_string(screen().powerValues[last]) + "%");
  // One step past the last character returns to index 0, with its price on display.
  screen().call("NextModleBtn");
  EXPECT_EQ(screen().c_no, 0);
  EXPECT_TRUE(active("demandcon"));
  EXPECT_EQ(screen().CashRequired->text(), std::to_string(screen().prices[0]));
  // At index 0 this does not wrap to the end, but it does refresh the view: the price goes and the
  // select button is there.
  screen().call("PreviousModleBtn");
  EXPECT_EQ(screen().c_no, 0);
  EXPECT_TRUE(screen().Charactor_Model[0]->active_self());
  EXPECT_FALSE(active("demandcon"));
  EXPECT_FALSE(active("LockImage"));
  EXPECT_FALSE(active("CharactorBuy"));
  EXPECT_TRUE(active("Selectbtn"));
}

TEST_F(CharacterShowroom, BuyingExactlyThePriceUnlocksAndLeavesZero) {
  open();
  for (int k = 0; k < 3; ++k) screen().call("NextModleBtn");
  const int price = screen().prices[3];
  // One coin short must be refused; the exact price, set further down, must be enough and leave 0.
  world.prefs().set_int(keys::coinsreward, price - 1);
  screen().call("buy_Charactor");
  EXPECT_TRUE(active("LowCashText"));
  screen().call("textoff");
  EXPECT_FALSE(active("LowCashText"));
  world.prefs().set_int(keys::coinsreward, price);
  screen().call("buy_Charactor");
  EXPECT_EQ(world.prefs().get_int(keys::Charactor(3)), 1);
  EXPECT_EQ(world.prefs().get_int(keys::coinsreward), 0);
  EXPECT_EQ(screen().cash->text(), "$ 0");
  EXPECT_FALSE(active("LockImage"));
}

TEST_F(CharacterShowroom, IndicesFromSixOnAreAlwaysUnlocked) {
  open({{keys::Charactor(6), 0}});
  // Makes prices[6] a valid element before the index is set by hand. The stored 0 would otherwise
  // mean locked.
  screen().prices.resize(7, 0);
  screen().c_no = 6;
  screen().CharactorCheck();
  EXPECT_FALSE(active("LockImage"));
  EXPECT_TRUE(active("Selectbtn"));
}

TEST_F(CharacterShowroom, CoinVideoWaitsSevenSecondsThenWithoutManagerOnlyHidesThePanel) {
  open();
  screen().call("LoadVideo");
  EXPECT_TRUE(active("loading2"));
  world.run_seconds(7.1);
  EXPECT_FALSE(active("loading2"));
  EXPECT_EQ(world.prefs().get_int(keys::coinsreward), 0);
  // The 500 coins come from this operation; the wait above gave none.
  screen().call("RewardedVideoWithTime");
  EXPECT_EQ(world.prefs().get_int(keys::coinsreward), 500);
  EXPECT_EQ(screen().cash->text(), "500");
}

TEST_F(CharacterShowroom, SelectLoadsTheLoaderSixSecondsLaterAndBackTheMenuAfterThree) {
  open();
  screen().call("Charactor_Selected");
  screen().call("selectmode");
  EXPECT_TRUE(active("loading"));
  world.run_seconds(5.9);
  EXPECT_EQ(world.active_scene().index, 3);
  world.run_seconds(0.2);
  EXPECT_EQ(world.active_scene().index, 4);
  // The selection has left the showroom, so it is loaded again before trying the way back.
  open();
  screen().call("back");
  world.run_seconds(3.1);
  EXPECT_EQ(world.active_scene().index, 1);
}

}  // namespace
