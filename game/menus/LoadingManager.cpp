/*
 * Runs one routine that adds 0.01 every 0.05 s and writes the rounded percentage to the label.
 */
#include "game/menus/LoadingManager.h"

#include <cmath>
#include <string>

void LoadingManager::start() { start_routine(Count()); }

engine::Routine LoadingManager::Count() {
  float progress = 0;
  while (progress < 1) {
    progress += 0.01f;
    percentageText->set_text(std::to_string(std::lround(progress * 100)) + "%");
    co_await engine::wait_seconds(0.05);
  }
  percentageText->set_text("100%");
}
