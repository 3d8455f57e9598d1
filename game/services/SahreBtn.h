#pragma once
// The screenshot button: captures the drawn frame into "shared img.png" in the cache folder,
// shows it in an image and, a second of game time later, opens the canvas over the paused game.
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"

class SahreBtn : public engine::Behaviour<SahreBtn> {
 public:
  static constexpr const char* FileName = "shared img.png";

  engine::Ref<engine::Image> ss1;
  engine::Ref<engine::Object> ScreenCanvex;
  std::string filePath;  // the last capture

  void ClickSahreBtn();
  void CloseButton();
  void PlayGame();
  void functionclose();

  static void register_operations(engine::Operations<SahreBtn>& ops);

 private:
  engine::Routine Capture();
};
