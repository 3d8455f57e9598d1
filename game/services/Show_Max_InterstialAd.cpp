/*
 * Looks the manager up once at wake and requests an interstitial on each enable, if the manager
 * still exists and the app is online.
 */
#include "game/services/Show_Max_InterstialAd.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"

void Show_Max_InterstialAd::awake() { mediation = world().find_object_of_type<Ads_Manager>(); }

void Show_Max_InterstialAd::on_enable() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowInterstitial();
}
