/*
 * Requests an interstitial on enable through the shared manager instance, skipping it without one
 * or offline.
 */
#include "game/services/Show_Max_Interstitial.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"

void Show_Max_Interstitial::on_enable() {
  Ads_Manager* manager = Ads_Manager::instance.get().try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowInterstitial();
}
