/*
 * Finds the ad manager on waking and, at each enable, requests two banners if it is alive and
 * online.
 */
#include "game/services/ShowBannerAd.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"

void ShowBannerAd::awake() { mediation = world().find_object_of_type<Ads_Manager>(); }

void ShowBannerAd::on_enable() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowSmallBanner();
  manager->ShowSmallBanner2();
}
