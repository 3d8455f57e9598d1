#pragma once
// The first scene's controller: the consent panel on the very first launch, then the splash, then
// the next scene of the build list.
#include <string>

#include "engine/animator.h"
#include "engine/engine.h"

class Splash_Script : public engine::Behaviour<Splash_Script> {
 public:
  engine::Ref<engine::Object> Consent_Panel;
  engine::Ref<engine::Object> Splash_Screen;
  std::string privacylink;
  engine::Ref<engine::Animator> loadinganimator;  // unused
  std::string privacyPage;  // the fixed page of the second privacy button

  void start() override;
  void on_destroy() override;

  void Consent_Panel_True();
  /// Also the accept button: the panel is only passed through here.
  void Splash();
  void LoadNextScene();
  void Privacy_Policy();
  void Privacy();

  static void register_operations(engine::Operations<Splash_Script>& ops);
};
