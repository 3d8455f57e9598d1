/*
 * Turns a button press into a rewarded video, and the video's payout into a reward. A request
 * method passes Request the name of a callback, and Request gives the manager a delegate made of
 * this component and that name. When the callback runs, it either changes counters in the
 * preferences itself or, in GiveReward, looks up rewardType among the registered receivers.
 * rewardType is read at payout and not at the request, so a write made while the video plays
 * decides what is granted.
 */
#include "game/services/RewardedVideoAdz.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"
#include "game/shared/keys.h"
#include "game/shared/numbers.h"

namespace {

// Counters of the fixed rewarded videos; no other screen reads them.
constexpr const char* kM2 = "M2";
constexpr const char* kM3 = "M3";
constexpr const char* kM4 = "M4";
// These strings are the names the values are saved under; changing one would leave the player's
// stored amount behind under the old name.
constexpr const char* kCoinAmount = "CoinAmount";
constexpr const char* kVitoryCash = "VitoryCash";
constexpr const char* kVitoryCoins = "VitoryCoins";
constexpr const char* kVitoryTotal = "VitoryTotal";
constexpr const char* kTotalEarnig = "TotalEarnig";

// The receiver is a name for the log text only; nothing is looked up by it.
void LogNotGranted(const std::string& reward, const char* receiver) {
  engine::log_info("Reward " + reward + " not granted: no " + receiver + " to receive it");
}

}  // namespace

void RewardedVideoAdz::register_operations(engine::Operations<RewardedVideoAdz>& ops) {
  // The callback names handed to Request are spelled as they are registered here, so renaming one
  // means changing both places.
  ops.add("ShowRewardVideoOfTruck", &RewardedVideoAdz::ShowRewardVideoOfTruck);
  ops.add("LevelUnlockByReward", &RewardedVideoAdz::LevelUnlockByReward);
  ops.add("Mode2Unlock", &RewardedVideoAdz::Mode2Unlock);
  ops.add("Mode3Unlock", &RewardedVideoAdz::Mode3Unlock);
  ops.add("Mode4Unlock", &RewardedVideoAdz::Mode4Unlock);
  ops.add("SkipLevelReward", &RewardedVideoAdz::SkipLevelReward);
  ops.add("CoinsReward", &RewardedVideoAdz::CoinsReward);
  ops.add("CashReward", &RewardedVideoAdz::CashReward);
  ops.add("VictoryTotal", &RewardedVideoAdz::VictoryTotal);
  ops.add("SpinReward", &RewardedVideoAdz::SpinReward);
  ops.add("ThusandCash", &RewardedVideoAdz::ThusandCash);
  ops.add("GiveReward", &RewardedVideoAdz::GiveReward);
  ops.add("M2Rewad", &RewardedVideoAdz::M2Rewad);
  ops.add("M3Rewad", &RewardedVideoAdz::M3Rewad);
  ops.add("M4Rewad", &RewardedVideoAdz::M4Rewad);
  ops.add("Coins", &RewardedVideoAdz::Coins);
  ops.add("Cash", &RewardedVideoAdz::Cash);
  ops.add("Total", &RewardedVideoAdz::Total);
  ops.add("Cashback", &RewardedVideoAdz::Cashback);
  ops.add("SkipLevel", &RewardedVideoAdz::SkipLevel);
  ops.add("Spin", &RewardedVideoAdz::Spin);
  ops.add("LevelUnlocByReward", &RewardedVideoAdz::LevelUnlocByReward);
  ops.add("TruckAndTrailerReward", &RewardedVideoAdz::TruckAndTrailerReward);
}

void RewardedVideoAdz::awake() {
  Ins = engine::Ref<RewardedVideoAdz>(this);
  // Looked up once, at wake. Request doesn't search again, so with no manager found here it
  // returns false until something else sets the field.
  mediation = world().find_object_of_type<Ads_Manager>();
}

// ---- requests -----------------------------------------------------------------------------------

bool RewardedVideoAdz::Request(const char* callback) {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return false;
  manager->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, callback));
  // True means the request was handed over, not that a video was shown or has paid.
  return true;
}

void RewardedVideoAdz::ShowRewardVideoOfTruck() { Request("GiveReward"); }

// M2Rewad doesn't read rewardType. The name set here is not among the typed rewards either, so a
// GiveReward that runs before the next write grants nothing.
void RewardedVideoAdz::LevelUnlockByReward() {
  rewardType = "Watch_Level_Video";  // set even when no request can be made
  Request("M2Rewad");
}

// Raises the same "M2" counter as LevelUnlockByReward but leaves rewardType alone.
void RewardedVideoAdz::Mode2Unlock() { Request("M2Rewad"); }
void RewardedVideoAdz::Mode3Unlock() { Request("M3Rewad"); }
void RewardedVideoAdz::Mode4Unlock() { Request("M4Rewad"); }

void RewardedVideoAdz::SkipLevelReward() {
  if (Request("SkipLevel")) engine::log_info("0000000000");
}
// The log line marks the request going out; the coins themselves are added later, in Coins.
void RewardedVideoAdz::CoinsReward() {
  if (Request("Coins")) engine::log_info("CoinsReward");
}
void RewardedVideoAdz::CashReward() {
  if (Request("Cash")) engine::log_info("CashReward");
}
void RewardedVideoAdz::VictoryTotal() {
  if (Request("Total")) engine::log_info("VitoryTotal");
}
void RewardedVideoAdz::SpinReward() {
  if (Request("Spin")) engine::log_info("SpinReward");
}
void RewardedVideoAdz::ThusandCash() {
  if (Request("Cashback")) engine::log_info("Cashback");
}

// ---- callbacks ----------------------------------------------------------------------------------

void RewardedVideoAdz::SetReceiver(const std::string& reward, engine::Ref<engine::Component> owner,
                                   std::function<void()> grant) {
  // Adds the name or overwrites its entry. Entries are not removed when their owner dies, which is
  // why GiveReward checks the owner before it runs a grant.
  receivers.get()[reward] = {std::move(owner), std::move(grant)};
}

void RewardedVideoAdz::GiveReward() {
  engine::log_info("Idr Aya?");
  engine::log_info("Rewardtype" + rewardType);
  // The typed rewards, in the order they are told apart, and who grants each (for the log line
  // when nobody is there to).
  static const std::pair<const char*, const char*> typed[] = {{"Dollar", "ManiMenuHandler"},
                                                               {"Car", "GameControl"},
                                                               {"Car2", "GameControl"},
                                                               {"Fly", "GameControl"},
                                                               {"Item", "ManiMenuHandler"}};
  for (const auto& [name, who] : typed) {
    // Whole names are compared, so "Car2" doesn't match "Car": the loop passes "Dollar" and "Car",
    // then stops at "Car2" and uses only that receiver.
    if (rewardType != name) continue;
    auto it = receivers.get().find(name);
    // The test for a missing entry must come first, since the iterator can't be dereferenced at
    // the end of the map.
    if (it == receivers.get().end() || !it->second.owner.alive()) return LogNotGranted(rewardType, who);
    std::function<void()> grant = it->second.grant;  // a grant may register again
    // Run from the copy, because registering under the same name assigns over the function in the
    // map, which must not be replaced while it is running.
    grant();
    return;
  }
  // "Material" and any other name grant nothing.
}

void RewardedVideoAdz::M2Rewad() {
  // wrap_add keeps the counter defined at its limit: 2147483647 plus 1 is stored as -2147483648.
  const int value = numbers::wrap_add(engine::prefs().get_int(kM2), 1);
  engine::prefs().set_int(kM2, value);
  engine::log_info("m2 ki vlaue?" + std::to_string(value));
}

void RewardedVideoAdz::M3Rewad() { engine::prefs().set_int(kM3, numbers::wrap_add(engine::prefs().get_int(kM3), 1)); }

void RewardedVideoAdz::M4Rewad() {
  const int value = numbers::wrap_add(engine::prefs().get_int(kM4), 1);
  engine::prefs().set_int(kM4, value);
  engine::log_info("m4 ki vlaue?" + std::to_string(value));
}

void RewardedVideoAdz::Coins() {
  engine::prefs().set_int(kCoinAmount, numbers::wrap_add(engine::prefs().get_int(kCoinAmount), 100));
}

// Doubles the cash part and rebuilds the total from both parts. With cash 300 and coins 50, it
// stores cash 600, then total 650, then earnings 650.
void RewardedVideoAdz::Cash() {
  engine::PrefsStore& prefs = engine::prefs();
  prefs.set_int(kVitoryCash, numbers::wrap_mul(prefs.get_int(kVitoryCash), 2));
  // Reads the cash back after the doubled amount is stored, so this line has to follow the one
  // above.
  prefs.set_int(kVitoryTotal, numbers::wrap_add(prefs.get_int(kVitoryCash), prefs.get_int(kVitoryCoins)));
  // The earnings are set to the new total, not increased by it.
  prefs.set_int(kTotalEarnig, prefs.get_int(kVitoryTotal));
}

// Doubles the stored total as a whole and leaves the cash and coins keys as they were: a total of
// 650 becomes 1300, and so do the earnings.
void RewardedVideoAdz::Total() {
  engine::PrefsStore& prefs = engine::prefs();
  prefs.set_int(kVitoryTotal, numbers::wrap_mul(prefs.get_int(kVitoryTotal), 2));
  prefs.set_int(kTotalEarnig, prefs.get_int(kVitoryTotal));
}

// Adds to the earnings alone, so 1300 becomes 2300 while the victory total stays.
void RewardedVideoAdz::Cashback() {
  engine::prefs().set_int(kTotalEarnig, numbers::wrap_add(engine::prefs().get_int(kTotalEarnig), 1000));
}

void RewardedVideoAdz::SkipLevel() {}
void RewardedVideoAdz::Spin() {}

// ---- setters ------------------------------------------------------------------------------------

void RewardedVideoAdz::LevelUnlocByReward(std::string type) { rewardType = std::move(type); }
// Does the same write as LevelUnlocByReward. The name isn't checked here; one that GiveReward
// doesn't know simply grants nothing when the video pays.
void RewardedVideoAdz::TruckAndTrailerReward(std::string type) { rewardType = std::move(type); }
