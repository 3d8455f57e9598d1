#pragma once
// A first-scene controller that shows its splash at once and goes on to the main menu 5 s later,
// or once the scene's consent form is done with; its consent buttons only record the player's
// answer.
#include "engine/engine.h"

class AdsConsentFirstController : public engine::Behaviour<AdsConsentFirstController> {
 public:
  engine::Ref<engine::Object> userSplash;

  void start() override;

  void UserSplashScreen();
  void LoadConsent();
  void Okbutton();
  void On_consentokMainbutton();
  void On_withdraw();
  void MoreApps() {}
  void PrivacyOpen() {}

  static void register_operations(engine::Operations<AdsConsentFirstController>& ops);

 private:
  engine::Routine WaitAndLoadMenu();
};
