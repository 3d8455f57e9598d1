#include "game/menus/Splash_Script.h"

#include "engine/application.h"
#include "game/services/Ads_Manager.h"
#include "game/shared/keys.h"
#include "sdk/services.h"

void Splash_Script::register_operations(engine::Operations<Splash_Script>& ops) {
  ops.add("Consent_Panel_True", &Splash_Script::Consent_Panel_True);
  ops.add("Splash", &Splash_Script::Splash);
  ops.add("LoadNextScene", &Splash_Script::LoadNextScene);
  ops.add("Privacy_Policy", &Splash_Script::Privacy_Policy);
  ops.add("Privacy", &Splash_Script::Privacy);
}

void Splash_Script::start() {
  if (engine::prefs().get_int(keys::Consent_Check) != 0)
    Splash();
  else
    Consent_Panel_True();
}

// The hold belongs to the panel: it ends with the launch screen, answered or not.
void Splash_Script::on_destroy() {
  if (Ads_Manager* ads = engine::world().find_object_of_type<Ads_Manager>().try_get()) ads->HoldFullScreenAds(false);
}

void Splash_Script::Consent_Panel_True() {
  // Nothing full-screen may cover the panel before the player has answered it.
  if (Ads_Manager* ads = engine::world().find_object_of_type<Ads_Manager>().try_get()) ads->HoldFullScreenAds(true);
  Consent_Panel->set_active(true);
  Splash_Screen->set_active(false);
}

void Splash_Script::Splash() {
  Consent_Panel->set_active(false);
  Splash_Screen->set_active(true);
  engine::prefs().set_int(keys::Consent_Check, 1);
  // The answer goes to the ad networks now, not at the next focus change.
  if (Ads_Manager* ads = engine::world().find_object_of_type<Ads_Manager>().try_get()) {
    if (sdk::services()) ads->ReportConsent();
    ads->ReleaseFullScreenAds();  // after the answer, so the held ad is asked for with it
  }
  invoke("LoadNextScene", 5);
}

void Splash_Script::LoadNextScene() {
  engine::world().load_scene(engine::world().active_scene().index + 1);
  cancel_invoke("LoadNextScene");
}

void Splash_Script::Privacy_Policy() { engine::app().open_url(privacylink); }

void Splash_Script::Privacy() { engine::app().open_url(privacyPage); }
