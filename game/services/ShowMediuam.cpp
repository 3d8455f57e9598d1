/*
 * Ties the small banner to the panel: requested on enable and hidden on disable, each only with a
 * live manager and a network connection.
 */
#include "game/services/ShowMediuam.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"

void ShowMediuam::awake() { mediation = world().find_object_of_type<Ads_Manager>(); }

void ShowMediuam::on_enable() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowSmallBanner();
}

void ShowMediuam::on_disable() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  manager->HideSmallBanner();
}
