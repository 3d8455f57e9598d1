#include "game/menus/AdsConsentFirstController.h"

#include "game/shared/keys.h"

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
  engine::world().load_scene(1);
}

void AdsConsentFirstController::LoadConsent() { userSplash->set_active(false); }

void AdsConsentFirstController::Okbutton() {
  engine::prefs().set_int(keys::ConsentAd, 1);
  UserSplashScreen();
}

void AdsConsentFirstController::On_consentokMainbutton() { engine::prefs().set_int(keys::ConsentAd, 1); }

void AdsConsentFirstController::On_withdraw() { engine::prefs().set_int(keys::ConsentAd, 0); }
