/*
 * Both calls fetch the current manager first and are dropped when there is none or the app is
 * offline.
 */
#include "game/services/Show_Max_Banner.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"

void Show_Max_Banner::on_enable() {
  Ads_Manager* manager = Ads_Manager::instance.get().try_get();
  if (!manager || !engine::app().online()) return;
  manager->ShowSmallBanner();
}

void Show_Max_Banner::on_disable() {
  Ads_Manager* manager = Ads_Manager::instance.get().try_get();
  if (!manager || !engine::app().online()) return;
  manager->HideSmallBanner();
}
