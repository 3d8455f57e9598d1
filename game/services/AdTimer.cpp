#include "game/services/AdTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/application.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"

namespace {
// "1e-45", not the "0.000000" of std::to_string: the line must show what came.
std::string seconds_text(float s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", double(s));
  return buf;
}
}  // namespace

void AlternateInterstitial(Ads_Manager& manager, const RemoteConfigurationSetting& remote, int& counter) {
  if (counter == 0) {
    counter = 1;
    if (remote.admobinterstitial)
      manager.ShowAdmobInterstitial();
    else
      manager.ShowInterstitial();
  } else {
    counter = 0;
    manager.ShowInterstitial();
  }
}

void AdTimer::register_operations(engine::Operations<AdTimer>& ops) {
  ops.add("ShowPanels", &AdTimer::ShowPanels);
  ops.add("ShowAd", &AdTimer::ShowAd);
  ops.add("CloseInapp", &AdTimer::CloseInapp);
  ops.add("ResetTimer", &AdTimer::ResetTimer);
}

void AdTimer::start() {
  mediation = world().find_object_of_type<Ads_Manager>();
  remote = world().find_object_of_type<RemoteConfigurationSetting>();
  RemoteConfigurationSetting* switches = remote.try_get();
  if (!switches) {
    engine::log_info("AdTimer: no remote switches, the in-game ad break is off");
    hide_countdown();
    return;
  }
  adTime = switches->ingameadTime;  // a later fetch does not change a running timer
  // An interval of 0 or less, or not finite, would reopen the panel in the frame after CLOSE (or
  // never count): the break is off.
  if (!(adTime > 0) || !std::isfinite(adTime)) {
    engine::log_warning("AdTimer: the in-game ad interval is " + seconds_text(adTime) +
                        " seconds, the in-game ad break is off");
    adTime = 0;
    hide_countdown();
    return;
  }
  // A tiny positive interval is the same trap one frame later: no break comes sooner than this.
  if (adTime < kShortestInterval) {
    engine::log_warning("AdTimer: the in-game ad interval of " + seconds_text(adTime) +
                        " seconds is raised to " + std::to_string(int(kShortestInterval)) + " seconds");
    adTime = kShortestInterval;
  }
  counting_ = true;
}

// With the break off there is nothing to count down to.
void AdTimer::hide_countdown() {
  if (engine::Text* text = timerText.try_get()) text->object().set_active(false);
}

void AdTimer::update() {
  if (!counting_) return;
  timer += engine::time().delta;
  if (engine::Text* text = timerText.try_get()) {
    // Up to the next whole second, except that the last hundredth already reads 0.
    // Capped before the cast: an interval beyond an int's range would make it undefined.
    const float left = std::min(std::max(0.0f, adTime - timer) + 0.99f, 2.0e9f);
    text->set_text(std::to_string(static_cast<int>(left)));
  }
  if (timer >= adTime) ShowPanels();
}

void AdTimer::ShowPanels() {
  timer = 0;
  panelads->set_active(true);
}

void AdTimer::ShowAd() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager) return;
  AlternateInterstitial(*manager, *remote, counter);
}

void AdTimer::CloseInapp() {
  panelads->set_active(false);
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  if (remote->admobinterstitial)
    manager->ShowAdmobInterstitial();
  else
    manager->ShowInterstitial();
}

void AdTimer::ResetTimer() { timer = 0; }
