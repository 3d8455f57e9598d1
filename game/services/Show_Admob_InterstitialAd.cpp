#include "game/services/Show_Admob_InterstitialAd.h"

#include "engine/application.h"
#include "game/services/AdTimer.h"
#include "game/services/Ads_Manager.h"
#include "game/services/RemoteConfigurationSetting.h"

void Show_Admob_InterstitialAd::awake() {
  mediation = world().find_object_of_type<Ads_Manager>();
  // The switches live on the manager's own object; without a manager there are none.
  if (Ads_Manager* manager = mediation.try_get()) remote = manager->object().get_component<RemoteConfigurationSetting>();
}

void Show_Admob_InterstitialAd::on_enable() {
  Ads_Manager* manager = mediation.try_get();
  if (!manager || !engine::app().online()) return;
  AlternateInterstitial(*manager, *remote, counter);
}
