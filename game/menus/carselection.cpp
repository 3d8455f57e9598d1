/*
 * Runs the garage: paging swaps the shown model and passes the new index to gunselected, which
 * reads the stored price to pick the buy state or the owned state. Zero means owned, and landing
 * on an owned car also stores it as the choice in Carz. buygun pays from Cash, writes that zero
 * and runs gunselected again so the screen follows. Meanwhile update redraws the balances and
 * eases the doors of the shown car each frame. Timed steps and the video reward come back through
 * operation names.
 */
#include "game/menus/carselection.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "game/menus/CameraRotation.h"
#include "game/services/Ads_Manager.h"
#include "game/shared/keys.h"
#include "game/shared/numbers.h"

// The strings given to invoke and to the reward delegate below, such as "Particles_Off",
// "ActiveScene" and "WatchVideoGetCoin", are names from this table, so a rename has to be made in
// both places.
void carselection::register_operations(engine::Operations<carselection>& ops) {
  ops.add("NextVehicle", &carselection::NextVehicle);
  ops.add("PreviousVehicle", &carselection::PreviousVehicle);
  ops.add("gunselected", &carselection::gunselected);
  ops.add("buygun", &carselection::buygun);
  ops.add("offmoney", &carselection::offmoney);
  ops.add("CollectCoin", &carselection::CollectCoin);
  ops.add("WatchVideoGetCoin", &carselection::WatchVideoGetCoin);
  ops.add("CarDoors", &carselection::CarDoors);
  ops.add("CarLights", &carselection::CarLights);
  ops.add("Customize_Button_Func", &carselection::Customize_Button_Func);
  ops.add("ActiveBodyColor", &carselection::ActiveBodyColor);
  ops.add("ActiveWheelColor", &carselection::ActiveWheelColor);
  ops.add("Skip", &carselection::Skip);
  ops.add("Skip_Panel_Off", &carselection::Skip_Panel_Off);
  ops.add("Particles_On", &carselection::Particles_On);
  ops.add("Particles_Off", &carselection::Particles_Off);
  ops.add("Next", &carselection::Next);
  ops.add("ActiveScene", &carselection::ActiveScene);
  ops.add("Back", &carselection::Back);
}

// ---- opening ------------------------------------------------------------------------------------

void carselection::awake() {
  ins = engine::Ref<carselection>(this);
  mediation = world().find_object_of_type<Ads_Manager>();
}

void carselection::on_enable() {
  engine::time().scale = 1;
  gunselected(0);
}

void carselection::start() {
  engine::PrefsStore& prefs = engine::prefs();
  i = 0;
  const int first = engine::at(cost, 0);
  guncost->set_text(first != 0 ? "$" + numbers::with_thousands(first) : "");
  prefs.set_int(keys::Carz, 0);
  for (int s = 0; s < 3; ++s) {
    const std::vector<int>& values = s == 0 ? Damage : s == 1 ? Range : Stability;
    engine::at(specs, s)->set_value(float(engine::at(values, 0)));
  }
  guntext->set_text(engine::at(gunnames, 0));
  // The price table is written once per installation; later price changes reach only new cars.
  if (prefs.get_int(keys::firsttimezcar) < 0) prefs.set_int(keys::firsttimezcar, 0);
  // Writing the table again would set bought cars back to their full price, so the flag goes to 1
  // right after the loop.
  if (prefs.get_int(keys::firsttimezcar) == 0) {
    for (std::size_t n = 0; n < cost.size(); ++n) prefs.set_int(keys::costcarz(int(n)), cost[n]);
    prefs.set_int(keys::firsttimezcar, 1);
  }
  buybutton->set_active(false);  // the first car is free, whatever its key says
  // Sets bodyActiveUI, which ActiveWheelColor later uses without testing it.
  ActiveBodyColor(Active_Image);
  Particles_On();
}

// ---- the shown car ------------------------------------------------------------------------------

void carselection::gunselected(int index) {
  get_component<engine::AudioSource>()->play_one_shot(buttonSound);
  engine::PrefsStore& prefs = engine::prefs();
  // The stored price decides, not the cost table, which still holds the full price of a bought
  // car. A locked car leaves Carz alone: paging from owned car 0 to locked car 1 keeps 0 as the
  // choice.
  if (prefs.get_int(keys::costcarz(index)) != 0) {
    guncost->set_text(numbers::with_thousands(engine::at(cost, index)));
    buybutton->set_active(true);
    Select_Button->set_active(false);
    Customize_Panel->set_active(false);
    Customize_Button->set_active(false);
  } else {
    // Showing an owned car is enough to choose it; no separate confirmation follows.
    prefs.set_int(keys::Carz, index);
    guncost->set_text("");
    buybutton->set_active(false);
    Select_Button->set_active(true);
    Customize_Button->set_active(false);
    Customize_Panel->set_active(false);
  }
  i = index;
  guntext->set_text(engine::at(gunnames, index));
  engine::at(specs, 0)->set_value(float(engine::at(Damage, index)));
  engine::at(specs, 1)->set_value(float(engine::at(Range, index)));
  engine::at(specs, 2)->set_value(float(engine::at(Stability, index)));
}

void carselection::Page(int step) {
  if (wheelActiveUI.alive()) {
    wheelActiveUI->object().set_active(false);
    bodyActiveUI->object().set_active(false);
  }
  const int count = int(vehicleSetting.size());
  // The index wraps at both ends: with 5 cars, 4 + 1 = 5 becomes 0 and 0 - 1 = -1 becomes 4. i
  // takes the same step and wrap because it indexes prices, names and bars, while
  // currentVehicleNumber indexes the models.
  currentVehicleNumber += step;
  if (currentVehicleNumber >= count) currentVehicleNumber = 0;
  if (currentVehicleNumber < 0) currentVehicleNumber = count - 1;
  for (int n = 0; n < count; ++n) vehicleSetting[n].vehicle->set_active(n == currentVehicleNumber);
  i += step;
  if (i >= count) i = 0;
  if (i < 0) i = count - 1;
  gunselected(i);
  Particles_On();
}

void carselection::NextVehicle() { Page(1); }
void carselection::PreviousVehicle() { Page(-1); }

// ---- buying -------------------------------------------------------------------------------------

void carselection::buygun() {
  get_component<engine::AudioSource>()->play_one_shot(buttonSound);
  engine::PrefsStore& prefs = engine::prefs();
  const int price = prefs.get_int(keys::costcarz(i));
  const int balance = prefs.get_int(keys::Cash);
  // An exact balance is enough: 500 against a price of 500 buys and leaves 0. On a refusal the
  // stored values stay as they are.
  if (balance < price) {
    Buy_PoPUP->set_active(false);
    Select_Button->set_active(false);
    Customize_Panel->set_active(false);
    engine::log_info("Don'tdddd have enough money!!!");
    enoughmoney->set_active(true);
    return;
  }
  prefs.set_int(keys::Cash, numbers::wrap_add(balance, -price));
  // The zero has to be stored before gunselected runs, as that call reads it back to show the car
  // as owned and store it in Carz.
  prefs.set_int(keys::costcarz(i), 0);
  gunselected(i);
  engine::log_info("you have money!!!");
}

void carselection::offmoney() { enoughmoney->set_active(false); }

// No reachability test here: the manager refuses the request offline.
void carselection::CollectCoin() {
  if (Ads_Manager* manager = mediation.try_get())
    manager->ShowRewardedVideo(Ads_Manager::RewardUserDelegate(*this, "WatchVideoGetCoin"));
}

void carselection::WatchVideoGetCoin() {
  const int balance = numbers::wrap_add(engine::prefs().get_int(keys::Cash), 500);
  engine::prefs().set_int(keys::Cash, balance);
  Cash_Text->set_text(std::to_string(balance));  // the next frame adds the separators again
  enoughmoney->set_active(false);
}

// ---- every frame --------------------------------------------------------------------------------

void carselection::update() {
  const float dt = engine::time().delta;
  Cash_Text->set_text(numbers::with_thousands(engine::prefs().get_int(keys::Cash)));
  Diamond_Text->set_text(numbers::with_thousands(engine::prefs().get_int(keys::Diamond)));

  VehicleSetting& car = engine::at(vehicleSetting, currentVehicleNumber);
  // The share of the remaining angle covered this frame: at 0.02 s it is 0.1, so the doors slow
  // down as they near the target. The cap of 1 keeps a frame longer than 0.2 s from overshooting.
  const float t = std::min(5 * dt, 1.0f);
  // DoorsMode belongs to the garage, not to a car, so a car paged in while it is 1 opens its doors
  // too. With the default axle the left door turns to 45 degrees and the right to -45.
  const glm::vec3 open = DoorsMode == 1 ? car.doorAxle : glm::vec3(0);
  car.leftDoor->set_rotation(glm::slerp(car.leftDoor->rotation(), engine::quat_from_euler(open), t));
  car.rightDoor->set_rotation(glm::slerp(car.rightDoor->rotation(), engine::quat_from_euler(-open), t));
  car.lights->set_active(LightsMode != 0);
  carNameUI->set_text(car.name);

  orbit_camera_step(object(), vehicleRoot->position(), cameraRotateSpeed, x, dt);
}

// ---- doors, lights and the customise panel ------------------------------------------------------

void carselection::CarDoors() { DoorsMode = DoorsMode == 0 ? 1 : 0; }
void carselection::CarLights() { LightsMode = LightsMode == 0 ? 1 : 0; }

void carselection::Customize_Button_Func() {
  Customize_Panel->set_active(true);
  Customize_Button->set_active(false);
  ActiveBodyColor(Active_Image);
}

void carselection::ActiveBodyColor(engine::Ref<engine::Image> activeImage) {
  activeImage->object().set_active(true);
  bodyActiveUI = activeImage;
  // No wheel tab was opened yet on the first frame: nothing to hide then.
  if (engine::Image* wheel = wheelActiveUI.try_get()) wheel->object().set_active(false);
}

void carselection::ActiveWheelColor(engine::Ref<engine::Image> activeImage) {
  activeImage->object().set_active(true);
  wheelActiveUI = activeImage;
  bodyActiveUI->object().set_active(false);
}

void carselection::Skip() {
  Select_Button->set_active(true);
  buybutton->set_active(true);
  Buy_PoPUP->set_active(false);
  Customize_Panel->set_active(true);
}

void carselection::Skip_Panel_Off() {
  Select_Button->set_active(false);
  buybutton->set_active(false);
  Customize_Panel->set_active(false);
}

void carselection::Particles_On() {
  Particles->set_active(true);
  invoke("Particles_Off", 2);
}

void carselection::Particles_Off() { Particles->set_active(false); }

// ---- leaving ------------------------------------------------------------------------------------

void carselection::Next() {
  // The chosen car is already in Carz, so nothing is saved here; the panel covers the 5.5 s until
  // scene 3 is loaded.
  Loading_Panel->set_active(true);
  invoke("ActiveScene", 5.5);
}

void carselection::ActiveScene() { world().load_scene(3); }
void carselection::Back() { world().load_scene("mainmenu"); }
