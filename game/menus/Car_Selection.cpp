/*
 * Runs the vehicle showroom around one index, c_no, which picks the shown model, its price, its
 * three bars and its unlock flag. Paging changes the index and then redraws the bars, the model
 * and the lock display. Buying and video rewards write the flag and the coin balance straight to
 * the preferences, and CarCheck reads the flag back to choose between the buy and select controls.
 * Leaving raises the loading panel first and changes the scene by a delayed call.
 */
#include "game/menus/Car_Selection.h"

#include <algorithm>
#include <string>

#include "engine/application.h"
#include "game/menus/menu_sounds.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"
#include "game/shared/keys.h"
#include "game/shared/numbers.h"

// Delayed calls and video rewards find their methods by these names, so a rename here must be
// matched in the invoke and RequestVideo calls that use the same string.
void Car_Selection::register_operations(engine::Operations<Car_Selection>& ops) {
  ops.add("NextModelBtn", &Car_Selection::NextModelBtn);
  ops.add("PreviousModelBtn", &Car_Selection::PreviousModelBtn);
  ops.add("buy_Cars", &Car_Selection::buy_Cars);
  ops.add("UnlockCar", &Car_Selection::UnlockCar);
  ops.add("LoadVideoCar", &Car_Selection::LoadVideoCar);
  ops.add("CarUnlockRewardedVideo", &Car_Selection::CarUnlockRewardedVideo);
  ops.add("LoadVideo", &Car_Selection::LoadVideo);
  ops.add("RewardedVideoCycle", &Car_Selection::RewardedVideoCycle);
  ops.add("UnlockCurrentCarRewarded", &Car_Selection::UnlockCurrentCarRewarded);
  ops.add("RewardedVideoWithTimer", &Car_Selection::RewardedVideoWithTimer);
  ops.add("Cars_Selected", &Car_Selection::Cars_Selected);
  ops.add("selectmode", &Car_Selection::selectmode);
  ops.add("back", &Car_Selection::back);
  ops.add("Delayselectmode", &Car_Selection::Delayselectmode);
  ops.add("Mainmode", &Car_Selection::Mainmode);
  ops.add("SetControlPanel", &Car_Selection::SetControlPanel);
  ops.add("ActiveControlPanel", &Car_Selection::ActiveControlPanel);
  ops.add("GetControll", &Car_Selection::GetControll);
  ops.add("AdsCalling", &Car_Selection::AdsCalling);
  ops.add("StartRewardedVideoCycle", &Car_Selection::StartRewardedVideoCycle);
  ops.add("NoThanks", &Car_Selection::NoThanks);
}

// ---- opening ------------------------------------------------------------------------------------

void Car_Selection::on_enable() {
  mediation = world().find_object_of_type<Ads_Manager>();
  remote = {};
  // Filled only from the manager's own object, which is why AdsCalling tests the manager before it
  // reads remote.
  if (Ads_Manager* m = mediation.try_get()) remote = m->object().get_component<RemoteConfigurationSetting>();
  // A stored choice from a longer list than this scene's stays on the list.
  c_no = std::clamp(engine::prefs().get_int(keys::selectcar), 0, std::max(0, int(Cars_Model.size()) - 1));
  cash->set_text("$ " + std::to_string(engine::prefs().get_int(keys::coinsreward)));
  CarCheck();
}

void Car_Selection::start() {
  instance = engine::Ref<Car_Selection>(this);
  UpdateSpecifications();
  engine::time().scale = 1;
  // Model 0 is free: after a showroom visit the city's vehicle 1 needs no video either.
  if (engine::prefs().get_int(keys::Car(1)) == 0) engine::prefs().set_int(keys::Car(1), 1);
  for (auto& model : Cars_Model) model->set_active(false);
  UpdateCarDisplay();
}

// ---- the shown model ----------------------------------------------------------------------------

void Car_Selection::UpdateCarDisplay() {
  // Hides every model first, so just one is left showing whatever index was shown before.
  for (auto& model : Cars_Model) model->set_active(false);
  engine::at(Cars_Model, c_no)->set_active(true);
  demandcoins->set_active(true);
  CarCheck();
}

// The three value lists run parallel to Cars_Model: a new model needs an entry at the same index
// in each of them, and in prices too.
void Car_Selection::UpdateSpecifications() {
  const int steering = engine::at(steeringWheelValues, c_no);
  const int handling = engine::at(handlingValues, c_no);
  const int braking = engine::at(brakingValues, c_no);
  steeringWheelSlider->set_value(float(steering));
  handlingSlider->set_value(float(handling));
  brakingSlider->set_value(float(braking));
  steeringWheelText->set_text(std::to_string(steering) + "%");
  handlingText->set_text(std::to_string(handling) + "%");
  brakingText->set_text(std::to_string(braking) + "%");
}

// The flag's number is one above the index: model 0 reads Car(1), model 3 reads Car(4). The price
// has to be written before the branch, because the unlocked display replaces it with "0".
void Car_Selection::CarCheck() {
  CashRequired->set_text(std::to_string(engine::at(prices, c_no)));
  if (engine::prefs().get_int(keys::Car(c_no + 1)) != 0)
    HideCarUnlockUI();
  else
    ShowCarUnlockUI();
}

void Car_Selection::ShowCarUnlockUI() {
  CarsBuy->set_active(true);
  Selectbtn->set_active(false);
  LockImage->set_active(true);
  watchVideoToBuy->set_active(true);
}

void Car_Selection::HideCarUnlockUI() {
  CarsBuy->set_active(false);
  Selectbtn->set_active(true);
  LockImage->set_active(false);
  CashRequired->set_text("0");
  watchVideoToBuy->set_active(false);
}

// ---- paging -------------------------------------------------------------------------------------

void Car_Selection::NextModelBtn() {
  menus::play_sound("Click");
  ++c_no;
  // Wraps past the end: with 4 models, index 3 becomes 4 and then 0.
  if (c_no >= int(Cars_Model.size())) c_no = 0;
  UpdateSpecifications();
  UpdateCarDisplay();
}

void Car_Selection::PreviousModelBtn() {
  menus::play_sound("Click");
  std::vector<std::string> names;
  for (auto& model : Cars_Model) names.push_back(model.alive() ? model->name() : "null");
  engine::log_info("Car no" + std::to_string(c_no));
  engine::log_info("Car model" + numbers::list_text(names));
  engine::log_info("Car no or model" + engine::at(Cars_Model, c_no)->name());
  --c_no;
  // Wraps the other way: with 4 models, index 0 becomes -1 and then 3.
  if (c_no < 0) c_no = int(Cars_Model.size()) - 1;
  UpdateSpecifications();
  UpdateCarDisplay();
}

// ---- buying and unlocking -----------------------------------------------------------------------

void Car_Selection::buy_Cars() {
  menus::play_sound("Click Sound");
  const int price = engine::at(prices, c_no);
  const int balance = engine::prefs().get_int(keys::coinsreward);
  // A balance equal to the price is enough. With 1200 coins and a price of 500, 700 are stored and
  // shown before the unlock; with 400 the method returns before any preference is written.
  if (balance < price) {
    LowCashText->set_active(true);  // stays up; this screen never hides it
    return;
  }
  const int left = numbers::wrap_add(balance, -price);
  engine::prefs().set_int(keys::coinsreward, left);
  cash->set_text("$ " + std::to_string(left));
  UnlockCar();
}

// Uses the index at the time of the call, so a reward that arrives later unlocks the model shown
// at that moment. It does not touch the display; callers that want the buttons updated run
// CarCheck afterwards.
void Car_Selection::StoreUnlocked() { engine::prefs().set_int(keys::Car(c_no + 1), 1); }

void Car_Selection::UnlockCar() {
  StoreUnlocked();
  CarCheck();
}

// Reward for the video asked for by LoadVideoCar; it reaches this method by name.
void Car_Selection::RewardedVideoCycle() {
  StoreUnlocked();
  CarCheck();
}

// The lock display catches up at the next page change.
void Car_Selection::UnlockCurrentCarRewarded() { StoreUnlocked(); }

// Pays 500 coins for the video asked for by LoadVideo, so a stored balance of 250 becomes 750. No
// model is unlocked.
void Car_Selection::RewardedVideoWithTimer() {
  const int balance = numbers::wrap_add(engine::prefs().get_int(keys::coinsreward), 500);
  engine::prefs().set_int(keys::coinsreward, balance);
  cash->set_text(std::to_string(balance));
}

// ---- ads ----------------------------------------------------------------------------------------

void Car_Selection::RequestVideo(const char* callback) {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, callback));
}

void Car_Selection::LoadVideoCar() {
  menus::play_sound("Click Sound");
  RequestVideo("RewardedVideoCycle");
}

void Car_Selection::CarUnlockRewardedVideo() { RequestVideo("UnlockCurrentCarRewarded"); }

void Car_Selection::LoadVideo() {
  loading->set_active(true);  // not hidden again by this screen
  menus::play_sound("Click Sound");
  RequestVideo("RewardedVideoWithTimer");
}

void Car_Selection::AdsCalling() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  // The remote setting chooses which of the manager's two interstitial calls is used.
  if (remote->admobinterstitial)
    manager->ShowAdmobInterstitial();
  else
    manager->ShowInterstitial();
}

engine::Routine Car_Selection::RewardedVideoCycleWait() { co_await engine::wait_seconds(1); }

void Car_Selection::StartRewardedVideoCycle() { start_routine(RewardedVideoCycleWait()); }

// Pending delayed calls go on.
void Car_Selection::NoThanks() { stop_all_routines(); }

// ---- leaving and the control layout -------------------------------------------------------------

void Car_Selection::Cars_Selected() {
  engine::prefs().set_int(keys::selectcar, c_no);
  loading->set_active(true);
}

void Car_Selection::selectmode() {
  menus::play_sound("Click Sound");
  loading->set_active(true);
  // The 3 s delay keeps the loading panel up before the scene changes. The model is hidden at
  // once, while c_no still points at it.
  invoke("Delayselectmode", 3);
  engine::at(Cars_Model, c_no)->set_active(false);
}

void Car_Selection::back() {
  loading->set_active(true);
  invoke("Mainmode", 3);
  engine::at(Cars_Model, c_no)->set_active(false);
  menus::play_sound("Click Sound");
}

void Car_Selection::Delayselectmode() { world().load_scene(3); }
void Car_Selection::Mainmode() { world().load_scene(1); }

// Shows the loading panel for 5 s, after which ActiveControlPanel swaps it for the control panel.
void Car_Selection::SetControlPanel() {
  loading->set_active(true);
  invoke("ActiveControlPanel", 5);
}

void Car_Selection::ActiveControlPanel() {
  control_Panel->set_active(true);
  loading->set_active(false);
}

void Car_Selection::GetControll(int c) {
  // Clears every highlight before lighting one, so the earlier choice needs no lookup. The
  // argument must be a valid index into controllBtn.
  for (auto& button : controllBtn) button->child(0).set_active(false);
  controll = c;
  engine::at(controllBtn, c)->child(0).set_active(true);
}
