#include "game/services/ShowMediumRectangle.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"

void ShowMediumRectangle::awake() { mediation = world().find_object_of_type<Ads_Manager>(); }

void ShowMediumRectangle::on_enable() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowMediumBanner();
}

void ShowMediumRectangle::on_disable() {
  // Hidden even offline, so a rectangle shown before the network dropped doesn't stay up.
  if (Ads_Manager* manager = mediation.try_get()) manager->HideMediumBanner();
}
