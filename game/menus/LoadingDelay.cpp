/*
 * Fills a loading bar a little each frame, then resets it and hides its own object.
 */
#include "game/menus/LoadingDelay.h"

#include <cmath>
#include <string>

#include "game/services/Ads_Manager.h"
#include "game/services/RewardedVideoAdz.h"

void LoadingDelay::awake() {
  Ins = engine::Ref<LoadingDelay>(this);
  engine::time().scale = 1;
}

void LoadingDelay::on_enable() {
  engine::time().scale = 1;
  mediation = world().find_object_of_type<Ads_Manager>();
  // Lets the bar finish again each time the object is shown.
  once = false;
}

void LoadingDelay::late_update() {
  engine::Slider& bar = *SliderBar;
  // With a factor of 1.2 the bar gains 0.12 per game second, so it takes about 8.3 s to fill.
  bar.set_value(bar.value() + engine::time().delta * 0.1f * Loading_Time);
  loadingText->set_text("<size=25>" + std::to_string(std::lround(bar.value() * 100)) + "%</size>");
  if (bar.value() == 1.0f && !once) {
    once = true;
    bar.set_value(0);
    loadingText->set_text("0");
    Loading_Time = 1.2f;  // a factor from the scene holds for the first fill only
    object().set_active(false);
  }
}

void LoadingDelay::on_disable() { engine::time().scale = 1; }

void LoadingDelay::GiveRewar() {
  if (RewardedVideoAdz* broker = RewardedVideoAdz::Ins.get().try_get()) broker->GiveReward();
}
