/*
 * Runs the character showroom around one index, c_no, which picks the model, price, bars and
 * unlock flag. Paging moves the index and then redraws the lock display and the bars. Coins and
 * unlock flags live in the preferences, so buying and rewards write there and CharactorCheck reads
 * the result back. Videos and scene changes go through delayed calls, each started behind a
 * loading panel.
 */
#include "game/menus/Charactor_Selection.h"

#include <string>

#include "engine/application.h"
#include "game/menus/menu_sounds.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "game/shared/keys.h"
#include "game/shared/numbers.h"

// The invoke calls and the video rewards look methods up by these names, so each string must stay
// the same in both places.
void Charactor_Selection::register_operations(engine::Operations<Charactor_Selection>& ops) {
  ops.add("NextModleBtn", &Charactor_Selection::NextModleBtn);
  ops.add("PreviousModleBtn", &Charactor_Selection::PreviousModleBtn);
  ops.add("buy_Charactor", &Charactor_Selection::buy_Charactor);
  ops.add("textoff", &Charactor_Selection::textoff);
  ops.add("LoadVideoCharactor", &Charactor_Selection::LoadVideoCharactor);
  ops.add("ShowVideoCharactor", &Charactor_Selection::ShowVideoCharactor);
  ops.add("RewardedVideoCharactor", &Charactor_Selection::RewardedVideoCharactor);
  ops.add("LoadVideo", &Charactor_Selection::LoadVideo);
  ops.add("ShowVideo", &Charactor_Selection::ShowVideo);
  ops.add("RewardedVideoWithTime", &Charactor_Selection::RewardedVideoWithTime);
  ops.add("Charactor_Selected", &Charactor_Selection::Charactor_Selected);
  ops.add("selectmode", &Charactor_Selection::selectmode);
  ops.add("AdsCalling", &Charactor_Selection::AdsCalling);
  ops.add("Delayselectmode", &Charactor_Selection::Delayselectmode);
  ops.add("back", &Charactor_Selection::back);
  ops.add("Mainmode", &Charactor_Selection::Mainmode);
  ops.add("unifoam_PanelSelect", &Charactor_Selection::unifoam_PanelSelect);
  ops.add("ActivePanel", &Charactor_Selection::ActivePanel);
  ops.add("NoThanks", &Charactor_Selection::NoThanks);
}

void Charactor_Selection::on_enable() {
  mediation = world().find_object_of_type<Ads_Manager>();
  remote = {};
  if (Ads_Manager* m = mediation.try_get()) remote = m->object().get_component<RemoteConfigurationSetting>();
  c_no = engine::prefs().get_int(keys::selectCharactor);
  cash->set_text("$ " + std::to_string(engine::prefs().get_int(keys::coinsreward)));
  CharactorCheck();
}

// Which model and bars show before the first page change is the scene's affair.
void Charactor_Selection::start() {
  instancee = engine::Ref<Charactor_Selection>(this);
  engine::time().scale = 1;
  // Written only while it is 0, so a value set earlier survives a new visit.
  if (engine::prefs().get_int(keys::Reward) == 0) engine::prefs().set_int(keys::Reward, 1);
}

void Charactor_Selection::CharactorCheck() {
  // The range test comes first, so the flag is read for 1 to 5 only. Index 3 with a flag of 0 is
  // locked; index 0 or 6 is free whatever is stored.
  const bool locked = c_no >= 1 && c_no <= 5 && engine::prefs().get_int(keys::Charactor(c_no)) == 0;
  CharactorBuy->set_active(locked);
  Selectbtn->set_active(!locked);
  LockImage->set_active(locked);
  watchVideoToBuy->set_active(locked);
  // The price is shown for free and unlocked characters too.
  CashRequired->set_text(std::to_string(engine::at(prices, c_no)));
}

// The three value lists are parallel to Charactor_Model, so a new character needs an entry at the
// same index in each.
void Charactor_Selection::UpdateSpecifications() {
  const int damage = engine::at(damageValues, c_no);
  const int power = engine::at(powerValues, c_no);
  const int strength = engine::at(StrengthValues, c_no);
  damageSlider->set_value(float(damage));
  powerSlider->set_value(float(power));
  StrengthSlider->set_value(float(strength));
  damageText->set_text(std::to_string(damage) + "%");
  powerText->set_text(std::to_string(power) + "%");
  StrengthText->set_text(std::to_string(strength) + "%");
}

// ---- paging -------------------------------------------------------------------------------------

void Charactor_Selection::NextModleBtn() {
  menus::play_sound("Click");
  // Brings an index beyond the bar values back to 0 before it is used to look up a model.
  if (c_no >= int(damageValues.size())) c_no = 0;
  engine::at(Charactor_Model, c_no)->set_active(false);
  ++c_no;
  // The old model is already hidden, so the wrap needs no loop. With 6 models and 6 bar values,
  // index 5 becomes 6 and then 0.
  if (c_no >= int(Charactor_Model.size()))
    c_no = 0;
  else
    for (auto& model : Charactor_Model) model->set_active(false);
  engine::at(Charactor_Model, c_no)->set_active(true);
  demandcon->set_active(true);
  CharactorCheck();
  UpdateSpecifications();
}

// Stops at character 0, which arrives with the free display and no price.
void Charactor_Selection::PreviousModleBtn() {
  menus::play_sound("Click");
  engine::at(Charactor_Model, c_no)->set_active(false);
  demandcon->set_active(true);
  --c_no;
  // Index 2 goes to 1 and takes the normal path. Both 1 and 0 end in the other branch, which
  // resets the index to 0 and sets the lock display by hand instead of through CharactorCheck.
  if (c_no >= 1) {
    for (auto& model : Charactor_Model) model->set_active(false);
    engine::at(Charactor_Model, c_no)->set_active(true);
    demandcon->set_active(true);
    CharactorCheck();
  } else {
    c_no = 0;
    engine::at(Charactor_Model, 0)->set_active(true);
    demandcon->set_active(false);
    LockImage->set_active(false);
    CharactorBuy->set_active(false);
    watchVideoToBuy->set_active(false);
    Selectbtn->set_active(true);
  }
  UpdateSpecifications();
}

// ---- buying -------------------------------------------------------------------------------------

void Charactor_Selection::buy_Charactor() {
  menus::play_sound("Click Sound");
  const int price = engine::at(prices, c_no);
  const int balance = engine::prefs().get_int(keys::coinsreward);
  // Returns before anything is written when coins are short; a balance equal to the price passes
  // and leaves 0.
  if (balance < price) {
    LowCashText->set_active(true);
    return;
  }
  const int left = numbers::wrap_add(balance, -price);
  engine::prefs().set_int(keys::coinsreward, left);
  cash->set_text("$ " + std::to_string(left));
  if (c_no >= 1 && c_no <= 5) engine::prefs().set_int(keys::Charactor(c_no), 1);
  CharactorCheck();
}

// Takes down the message that a failed purchase puts up; nothing else on this screen hides it.
void Charactor_Selection::textoff() { LowCashText->set_active(false); }

// ---- rewarded videos, each after a 7 s waiting panel ----------------------------------------------

bool Charactor_Selection::VideoAllowed() const { return mediation.alive() && engine::app().online(); }

// Only shows the panel and sets the delay; ShowVideoCharactor hides the panel first, so it goes
// away even when no video can be shown.
void Charactor_Selection::LoadVideoCharactor() {
  loading2->set_active(true);
  menus::play_sound("Click Sound");
  invoke("ShowVideoCharactor", 7);
}

void Charactor_Selection::ShowVideoCharactor() {
  loading2->set_active(false);
  if (!VideoAllowed()) return;
  mediation->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, "RewardedVideoCharactor"));
  engine::log_info("my video");
}

// Unlocks whatever index is shown, also 0 or 6 and above.
void Charactor_Selection::RewardedVideoCharactor() {
  engine::log_info("my reward");
  engine::prefs().set_int(keys::Charactor(c_no), 1);
  CharactorCheck();
}

void Charactor_Selection::LoadVideo() {
  loading2->set_active(true);
  menus::play_sound("Click Sound");
  invoke("ShowVideo", 7);
}

void Charactor_Selection::ShowVideo() {
  loading2->set_active(false);
  if (!VideoAllowed()) return;
  mediation->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, "RewardedVideoWithTime"));
}

// Adds 500 coins: a stored 250 becomes 750. The shown character's lock is not affected.
void Charactor_Selection::RewardedVideoWithTime() {
  const int balance = numbers::wrap_add(engine::prefs().get_int(keys::coinsreward), 500);
  engine::prefs().set_int(keys::coinsreward, balance);
  cash->set_text(std::to_string(balance));
}

void Charactor_Selection::AdsCalling() {
  // Must come before the reads below: it proves the manager is alive, and remote was taken from
  // that manager's object.
  if (!VideoAllowed()) return;
  if (remote->admobinterstitial)
    mediation->ShowAdmobInterstitial();
  else
    mediation->ShowInterstitial();
}

// ---- leaving and the uniform panel ----------------------------------------------------------------

void Charactor_Selection::Charactor_Selected() { engine::prefs().set_int(keys::selectCharactor, c_no); }

void Charactor_Selection::selectmode() {
  loading->set_active(true);
  // The ad is asked for after 2 s and the city's loader opens at 6 s, which leaves 4 s between
  // them. The scene changes whether or not an ad was shown.
  invoke("AdsCalling", 2);
  invoke("Delayselectmode", 6);
  engine::at(Charactor_Model, c_no)->set_active(false);
}

void Charactor_Selection::Delayselectmode() { world().load_scene(4); }

// Leaves after 3 s without asking for an ad, unlike selectmode.
void Charactor_Selection::back() {
  loading->set_active(true);
  invoke("Mainmode", 3);
  engine::at(Charactor_Model, c_no)->set_active(false);
  menus::play_sound("Click Sound");
}

void Charactor_Selection::Mainmode() { world().load_scene(1); }

void Charactor_Selection::unifoam_PanelSelect() {
  loading->set_active(true);
  engine::at(Charactor_Model, c_no)->set_active(false);
  // ActivePanel replaces the loading panel 5 s later; the model hidden above stays hidden until a
  // page change shows one again.
  invoke("ActivePanel", 5);
}

void Charactor_Selection::ActivePanel() {
  unifoam_Panel->set_active(true);
  loading->set_active(false);
}

// The screen runs no routines and its delayed calls go on.
void Charactor_Selection::NoThanks() { stop_all_routines(); }
