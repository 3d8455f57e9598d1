#include "game/menus/AdsConsentFirstController.h"

#include "game/services/Ads_Manager.h"
#include "game/services/GDPRS.h"
#include "game/shared/keys.h"
#include "sdk/services.h"

void AdsConsentFirstController::register_operations(engine::Operations<AdsConsentFirstController>& ops) {
  ops.add("UserSplashScreen", &AdsConsentFirstController::UserSplashScreen);
  ops.add("LoadConsent", &AdsConsentFirstController::LoadConsent);
  ops.add("Okbutton", &AdsConsentFirstController::Okbutton);
  ops.add("On_consentokMainbutton", &AdsConsentFirstController::On_consentokMainbutton);
  ops.add("On_withdraw", &AdsConsentFirstController::On_withdraw);
  ops.add("MoreApps", &AdsConsentFirstController::MoreApps);
  ops.add("PrivacyOpen", &AdsConsentFirstController::PrivacyOpen);
}

void AdsConsentFirstController::start() {
  // The wait runs on game time, so a scale of 0 kept from an earlier scene would hold the splash
  // for good.
  engine::time().scale = 1;
  UserSplashScreen();
}

void AdsConsentFirstController::UserSplashScreen() {
  userSplash->set_active(true);
  // A second call starts a second wait; the first to end changes the scene, which ends the other.
  start_routine(WaitAndLoadMenu());
}

engine::Routine AdsConsentFirstController::WaitAndLoadMenu() {
  co_await engine::wait_seconds(5);
  // A player still reading the consent form keeps the screen until the form is done with.
  for (;;) {
    GDPRS* form = engine::world().find_object_of_type<GDPRS>().try_get();
    if (!form || !form->flow_running()) break;
    co_await engine::next_frame();
  }
  engine::world().load_scene(1);
}

// Only hides the splash; a wait already running still changes the scene.
void AdsConsentFirstController::LoadConsent() { userSplash->set_active(false); }

namespace {

// A recorded answer goes to the ad networks at once.
void record(int answer) {
  // Stored before ReportConsent, which is not passed the answer.
  engine::prefs().set_int(keys::ConsentAd, answer);
  if (!sdk::services()) return;
  if (Ads_Manager* ads = engine::world().find_object_of_type<Ads_Manager>().try_get()) ads->ReportConsent();
}

}  // namespace

void AdsConsentFirstController::Okbutton() {
  record(1);
  UserSplashScreen();
}

void AdsConsentFirstController::On_consentokMainbutton() { record(1); }

void AdsConsentFirstController::On_withdraw() { record(0); }
