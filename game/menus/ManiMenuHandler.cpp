/*
 * Keeps the player's outfit choices and "Dollar" balance in the stored preferences and redraws the
 * screen from them. Choosing a locked slot or clothing texture first records its number in a
 * field, then opens the unlock panel; the video's reward handler later reads that field, stores a
 * 1 for it and applies the choice. Slot unlocks are paid through the broker by a reward name
 * registered in start(), while textures and free cash go through the ads manager with a named
 * operation.
 */
#include "game/menus/ManiMenuHandler.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RewardedVideoAdz.h"
#include "game/shared/keys.h"

// "ChangeMaterial" and "FreeCash" are also written out in the reward delegates further down, so
// renaming one means changing both places.
void ManiMenuHandler::register_operations(engine::Operations<ManiMenuHandler>& ops) {
  ops.add("Item", &ManiMenuHandler::Item);
  ops.add("WatchVideoUnlockItems", &ManiMenuHandler::WatchVideoUnlockItems);
  ops.add("UnlockItem", &ManiMenuHandler::UnlockItem);
  ops.add("None_CapItems", &ManiMenuHandler::None_CapItems);
  ops.add("None_GlassesItems", &ManiMenuHandler::None_GlassesItems);
  ops.add("None_BagItems", &ManiMenuHandler::None_BagItems);
  ops.add("ChnagePentshit", &ManiMenuHandler::ChnagePentshit);
  ops.add("WatchVideoChangeMaterial", &ManiMenuHandler::WatchVideoChangeMaterial);
  ops.add("ChangeMaterial", &ManiMenuHandler::ChangeMaterial);
  ops.add("ChangeCap", &ManiMenuHandler::ChangeCap);
  ops.add("ChangeGlasses", &ManiMenuHandler::ChangeGlasses);
  ops.add("ChangeBag", &ManiMenuHandler::ChangeBag);
  ops.add("ShowRewarded", &ManiMenuHandler::ShowRewarded);
  ops.add("FreeCash", &ManiMenuHandler::FreeCash);
  ops.add("UpdateDollar", &ManiMenuHandler::UpdateDollar);
  ops.add("PlayClick", &ManiMenuHandler::PlayClick);
  ops.add("Rate", &ManiMenuHandler::Rate);
  ops.add("More", &ManiMenuHandler::More);
  ops.add("Exit", &ManiMenuHandler::Exit);
  ops.add("Setting", &ManiMenuHandler::Setting);
  ops.add("Play", &ManiMenuHandler::Play);
}

void ManiMenuHandler::start() {
  mediation = world().find_object_of_type<Ads_Manager>();
  Ins = engine::Ref<ManiMenuHandler>(this);
  // The video rewards this screen grants.
  engine::Ref<engine::Component> self(this);
  RewardedVideoAdz::SetReceiver("Dollar", self, [this] {
    engine::prefs().set_int(keys::Dollar, 100);  // a set, not an addition; stored before the screen shows it
    UpdateDollar();
  });
  // The name must equal the rewardType that WatchVideoUnlockItems sets.
  RewardedVideoAdz::SetReceiver("Item", self, [this] { UnlockItem(); });  // it stores the slot's key itself
  ShowDollar();
  // Slots 0 and 1 have no lock to look up, so the loop covers 2 to 4 and takes the lock icon off
  // those stored as 1.
  for (int n = 2; n <= 4; ++n)
    if (engine::prefs().get_int(keys::Item(n)) == 1) engine::at(Invectories, n)->child(1).set_active(false);
}

// No copy of the balance is kept here, so code that changes the stored value must call this
// afterwards for the label to follow.
void ManiMenuHandler::ShowDollar() { DollarText->set_text(std::to_string(engine::prefs().get_int(keys::Dollar))); }

// ---- slots --------------------------------------------------------------------------------------

void ManiMenuHandler::Item(int num) {
  Constant = num;  // remembered even when locked: the unlock video pays for this slot
  // With slot 3 not yet unlocked, Item(3) leaves Constant at 3, opens the panel and returns, so
  // the previous highlight and worn items stay as they were.
  if (num != 0 && num != 1 && engine::prefs().get_int(keys::Item(num)) != 1) {
    unlockpanel->set_active(true);
    return;
  }
  // Clears every slot before lighting one, which leaves a single highlight and bar on. MiniBar is
  // walked with the same index, so it needs at least as many entries as Invectories.
  for (std::size_t i = 0; i < Invectories.size(); ++i) {
    Invectories[i]->child(0).set_active(false);
    unlockpanel->set_active(false);
    engine::at(MiniBar, i)->set_active(false);
  }
  engine::at(Invectories, num)->child(0).set_active(true);
  engine::at(MiniBar, num)->set_active(true);
  // Other slots' items stay on, so cap, glasses and bag can be worn together.
  engine::at(PlayerItems, num)->set_active(true);
}

void ManiMenuHandler::WatchVideoUnlockItems() {
  RewardedVideoAdz* broker = RewardedVideoAdz::Ins.get().try_get();
  if (!broker) return;
  broker->rewardType = "Item";
  broker->ShowRewardVideoOfTruck();
}

void ManiMenuHandler::UnlockItem() {
  // Stored before Item() runs, because Item() tests this same flag and would otherwise open the
  // unlock panel again.
  engine::prefs().set_int(keys::Item(Constant), 1);
  engine::at(Invectories, Constant)->child(1).set_active(false);
  Item(Constant);
}

// Takes off the worn object only; the slot's highlight and its stored unlock stay.
void ManiMenuHandler::None_CapItems() { engine::at(PlayerItems, 2)->set_active(false); }
void ManiMenuHandler::None_GlassesItems() { engine::at(PlayerItems, 3)->set_active(false); }
void ManiMenuHandler::None_BagItems() { engine::at(PlayerItems, 4)->set_active(false); }

// ---- textures -----------------------------------------------------------------------------------

void ManiMenuHandler::ChnagePentshit(int numvle) {
  matNo = numvle;
  // Texture 0 is free. For a locked texture 2, matNo becomes 2, the select button gives way to the
  // unlock panel, and the material keeps its current texture.
  if (engine::prefs().get_int(keys::Texture(numvle)) != 1 && numvle != 0) {
    selectbutton->set_active(false);
    unlockpanel->set_active(true);
    return;
  }
  selectbutton->set_active(true);
  unlockpanel->set_active(false);
  PlayerMaterial->set_main_texture(engine::at(PlayerTextures, numvle));
}

// No reachability test here: the manager makes it.
void ManiMenuHandler::WatchVideoChangeMaterial() {
  if (Ads_Manager* manager = mediation.try_get())
    manager->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, "ChangeMaterial"));
}

// Runs as the video's reward and works on matNo, the texture last asked for.
void ManiMenuHandler::ChangeMaterial() {
  engine::prefs().set_int(keys::Texture(matNo), 1);
  selectbutton->set_active(true);
  unlockpanel->set_active(false);
  PlayerMaterial->set_main_texture(engine::at(PlayerTextures, matNo));
}

// Cap, glasses and bag textures have no lock of their own, so the choice applies at once.
void ManiMenuHandler::ChangeCap(int numvle) { CapMaterial->set_main_texture(engine::at(capTexture, numvle)); }
void ManiMenuHandler::ChangeGlasses(int numvle) { GlassesMaterial->set_main_texture(engine::at(GlassesTexture, numvle)); }
void ManiMenuHandler::ChangeBag(int numvle) { BagMaterial->set_main_texture(engine::at(BagTextures, numvle)); }

// ---- the balance --------------------------------------------------------------------------------

void ManiMenuHandler::ShowRewarded() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, "FreeCash"));
}

// A set, not an addition.
void ManiMenuHandler::FreeCash() {
  engine::prefs().set_int(keys::Dollar, 1000);
  ShowDollar();
}

void ManiMenuHandler::UpdateDollar() { ShowDollar(); }

// ---- small buttons ------------------------------------------------------------------------------

void ManiMenuHandler::PlayClick(int value) { audiosource->play_one_shot(engine::at(audio, value)); }
void ManiMenuHandler::Rate() { engine::app().open_url(rateLink); }
void ManiMenuHandler::More() { engine::app().open_url(moreLink); }
void ManiMenuHandler::Exit() { engine::app().quit(); }
void ManiMenuHandler::Setting() {}
void ManiMenuHandler::Play() {}
