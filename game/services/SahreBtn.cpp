#include "game/services/SahreBtn.h"

#include <filesystem>

#include "engine/application.h"
#include "engine/capture.h"

void SahreBtn::register_operations(engine::Operations<SahreBtn>& ops) {
  ops.add("ClickSahreBtn", &SahreBtn::ClickSahreBtn);
  ops.add("CloseButton", &SahreBtn::CloseButton);
  ops.add("PlayGame", &SahreBtn::PlayGame);
  ops.add("functionclose", &SahreBtn::functionclose);
}

void SahreBtn::ClickSahreBtn() {
  start_routine(Capture());
  invoke("CloseButton", 1.0);  // game time: a press while paused waits for the game to run again
}

engine::Routine SahreBtn::Capture() {
  co_await engine::end_of_frame();
  filePath = (std::filesystem::path(engine::app().temporary_cache_path()) / FileName).string();
  // Throws when the file can't be written: the routine ends before the picture reaches ss1.
  engine::ScreenCapture shot = engine::capture().capture_to_file(filePath);
  ss1->set_sprite(shot.sprite);
}

void SahreBtn::CloseButton() {
  ScreenCanvex->set_active(true);
  engine::time().scale = 0;
}

void SahreBtn::PlayGame() {
  ScreenCanvex->set_active(false);
  engine::time().scale = 1;
}

void SahreBtn::functionclose() {}
