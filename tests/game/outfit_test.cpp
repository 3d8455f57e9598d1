/*
 * Exercises the real outfit screen: wearing items, unlocking slots and clothing textures through
 * rewards, and the dollar balance. Tests invoke the screen's methods by name through call().
 * Choosing something locked opens the unlock panel and remembers the choice, and a later reward
 * unlocks what was remembered. Item rewards and one of the dollar rewards arrive through the
 * broker's GiveReward. Unlocks and balance are kept in the preferences.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/menu_scenes.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menus/ManiMenuHandler.h"
#include "game/services/RewardedVideoAdz.h"
#include "game/shared/keys.h"

namespace {

/// The real outfit screen (with its broker), and an empty scene to leave it for.
struct Outfit : ::testing::Test {
  engine::World world;

  Outfit() {
    content::add_outfit_scene(world);
    world.add_scene("Elsewhere", [](engine::World& w) { w.create_object("Elsewhere"); });
  }
  // The keys are stored before the scene loads, because the screen reads them as it starts. They
  // stay in the world, so a second open() in one test still sees earlier values.
  void open(std::initializer_list<std::pair<std::string, int>> keys = {}) {
    for (auto& [k, v] : keys) world.prefs().set_int(k, v);
    world.load_scene_now("Outfit");
    world.run_frames(1);
  }
  // Goes through the static reference at each call and so finds the current screen after a reload;
  // valid only while an outfit screen exists.
  ManiMenuHandler& screen() { return *ManiMenuHandler::Ins.get(); }
  RewardedVideoAdz& broker() { return *RewardedVideoAdz::Ins.get(); }
  // In an inventory slot child 0 is the highlight and child 1 the lock icon.
  bool highlighted(int slot) { return screen().Invectories[slot]->child(0).active_self(); }
  bool lock_shown(int slot) { return screen().Invectories[slot]->child(1).active_self(); }
  bool worn(int slot) { return screen().PlayerItems[slot]->active_self(); }
  bool unlock_panel() { return screen().unlockpanel->active_self(); }
  /// The broker paying `reward`, as it does when the ad network reports the video's reward.
  void pay(const char* reward) {
    // Must be set before the call, since GiveReward decides by this text what to grant.
    broker().rewardType = reward;
    ASSERT_TRUE(broker().call("GiveReward"));
  }
};

TEST_F(Outfit, FreeSlotsOpenAndALockedSlotOnlyOffersTheVideo) {
  open();
  // Nothing is stored here, so slots 0 and 1 open without an unlock.
  for (int slot : {0, 1}) {
    screen().call("Item", slot);
    EXPECT_TRUE(highlighted(slot));
    EXPECT_TRUE(screen().MiniBar[slot]->active_self());
    EXPECT_TRUE(worn(slot));
  }
  EXPECT_FALSE(highlighted(0)) << "one highlight at a time";
  EXPECT_TRUE(worn(0)) << "items of other slots stay on";
  screen().call("Item", 2);
  EXPECT_TRUE(unlock_panel());
  // Constant holds the locked slot that was asked for, which the item reward unlocks later.
  EXPECT_EQ(screen().Constant, 2);
  EXPECT_TRUE(highlighted(1)) << "the highlights stay as they were";
  EXPECT_FALSE(highlighted(2));
  EXPECT_FALSE(worn(2));
}

TEST_F(Outfit, TheItemRewardUnlocksTheSlotOpenedLast) {
  open();
  screen().call("Item", 3);
  // Replaces slot 3 as the pending choice, so the single reward goes to 4 and 3 stays locked.
  screen().call("Item", 4);
  pay("Item");
  EXPECT_EQ(world.prefs().get_int(keys::Item(4)), 1);
  EXPECT_EQ(world.prefs().get_int(keys::Item(3)), 0);
  EXPECT_FALSE(lock_shown(4));
  EXPECT_TRUE(lock_shown(3));
  EXPECT_TRUE(highlighted(4));
  EXPECT_TRUE(worn(4));
  EXPECT_FALSE(unlock_panel());
}

TEST_F(Outfit, LockIconsAtStartFollowTheStoredItems) {
  // Slot 3 is left out between two unlocked ones, so the icons must follow the key of their own
  // slot.
  open({{keys::Item(2), 1}, {keys::Item(4), 1}});
  EXPECT_FALSE(lock_shown(2));
  EXPECT_TRUE(lock_shown(3));
  EXPECT_FALSE(lock_shown(4));
  screen().call("Item", 4);
  EXPECT_TRUE(worn(4));
  EXPECT_FALSE(unlock_panel());
}

TEST_F(Outfit, BothDollarRewardsSetTheBalanceRatherThanAdd) {
  struct Case {
    const char* how;
    int before, after;
  };
  // Starting balances above zero tell setting from adding: 5000 becomes 1000, not 6000, and 150
  // becomes 100, not 250.
  for (Case c : {Case{"FreeCash", 0, 1000}, Case{"FreeCash", 5000, 1000}, Case{"Dollar", 150, 100},
                 Case{"Dollar", 0, 100}}) {
    SCOPED_TRACE(std::string(c.how) + " from " + std::to_string(c.before));
    // Overwrites the balance left by the previous case and reloads the screen, so the text starts
    // from the new value.
    open({{keys::Dollar, c.before}});
    EXPECT_EQ(screen().DollarText->text(), std::to_string(c.before));
    // The std::string makes this compare the text; two const char pointers would compare
    // addresses.
    if (c.how == std::string("Dollar"))
      pay("Dollar");
    else
      ASSERT_TRUE(screen().call("FreeCash"));
    EXPECT_EQ(world.prefs().get_int(keys::Dollar), c.after);
    EXPECT_EQ(screen().DollarText->text(), std::to_string(c.after));
  }
}

TEST_F(Outfit, ClothingTextureZeroIsFreeAndALockedOneWaitsForItsVideo) {
  open();
  auto& shirt = *screen().PlayerMaterial;
  screen().call("ChnagePentshit", 1);
  EXPECT_TRUE(unlock_panel());
  // Choosing the free texture also closes the panel that the locked texture 1 had opened.
  screen().call("ChnagePentshit", 0);
  EXPECT_EQ(shirt.main_texture(), screen().PlayerTextures[0]);
  EXPECT_TRUE(screen().selectbutton->active_self());
  EXPECT_FALSE(unlock_panel());

  screen().call("ChnagePentshit", 2);
  EXPECT_TRUE(unlock_panel());
  EXPECT_FALSE(screen().selectbutton->active_self());
  EXPECT_EQ(shirt.main_texture(), screen().PlayerTextures[0]) << "nothing applied while locked";
  // Takes no index: it unlocks and applies the texture asked for last, here 2.
  ASSERT_TRUE(screen().call("ChangeMaterial"));  // the clothing video's reward
  EXPECT_EQ(world.prefs().get_int(keys::Texture(2)), 1);
  EXPECT_EQ(shirt.main_texture(), screen().PlayerTextures[2]);
  EXPECT_TRUE(screen().selectbutton->active_self());
  EXPECT_FALSE(unlock_panel());
}

TEST_F(Outfit, ItemTexturesAndTakeOffButtons) {
  // Only item 2 needs an unlock here, so that there is something worn for None_CapItems to take
  // off; the cap, glasses and bag textures change without one.
  open({{keys::Item(2), 1}});
  screen().call("ChangeCap", 1);
  screen().call("ChangeGlasses", 1);
  screen().call("ChangeBag", 0);
  EXPECT_EQ(screen().CapMaterial->main_texture(), screen().capTexture[1]);
  EXPECT_EQ(screen().GlassesMaterial->main_texture(), screen().GlassesTexture[1]);
  EXPECT_EQ(screen().BagMaterial->main_texture(), screen().BagTextures[0]);
  screen().call("Item", 2);
  ASSERT_TRUE(worn(2));
  screen().call("None_CapItems");
  EXPECT_FALSE(worn(2));
}

TEST_F(Outfit, RewardsArrivingAfterTheScreenIsGoneGrantNothing) {
  open({{keys::Dollar, 150}});
  screen().call("Item", 3);
  world.load_scene_now("Elsewhere");  // the video ended after the outfit screen unloaded
  // Made in the new scene, so a broker is there to pay out although no ManiMenuHandler is left to
  // receive the reward.
  RewardedVideoAdz& b = world.create_object("Broker").add_component<RewardedVideoAdz>();
  for (const char* reward : {"Item", "Dollar"}) {
    b.rewardType = reward;
    // A new capture per reward, so the message for the first cannot satisfy the check for the
    // second.
    engine::LogCapture log;
    ASSERT_TRUE(b.call("GiveReward"));
    EXPECT_TRUE(log.contains(std::string("Reward ") + reward + " not granted: no ManiMenuHandler"));
  }
  // has_key() tells a key that was never written from one stored as 0.
  EXPECT_FALSE(world.prefs().has_key(keys::Item(3)));
  EXPECT_EQ(world.prefs().get_int(keys::Dollar), 150);
}

TEST_F(Outfit, WithoutAnAdvertisingManagerTheVideoButtonsDoNothing) {
  open();
  screen().call("Item", 2);
  // The first call needs a pending slot, which Item 2 above provides; without an advertising
  // manager none of the three stores an unlock or a balance.
  for (const char* op : {"WatchVideoUnlockItems", "WatchVideoChangeMaterial", "ShowRewarded"})
    ASSERT_TRUE(screen().call(op)) << op;
  EXPECT_FALSE(world.prefs().has_key(keys::Item(2)));
  EXPECT_FALSE(world.prefs().has_key(keys::Dollar));
}

}  // namespace
