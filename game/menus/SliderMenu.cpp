/*
 * Draws the lock state of the level cards from the stored UnlockedLevels counter. On waking it
 * does so only in mode 1, while CheckUI does it in any mode.
 */
#include "game/menus/SliderMenu.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/application.h"
#include "engine/log.h"
#include "game/shared/keys.h"

namespace {
int counter() { return engine::prefs().get_int(keys::UnlockedLevels); }
void log_counter() { engine::log_info(std::to_string(counter())); }
}  // namespace

void SliderMenu::awake() {
  engine::app().set_sleep_timeout(engine::sleep_timeout::never_sleep);
  instance = engine::Ref<SliderMenu>(this);
  log_counter();
  if (engine::prefs().get_int(keys::Mode_Select) != 1) return;
  log_counter();
  apply_locks();
}

void SliderMenu::CheckUI() {
  log_counter();
  apply_locks();
}

void SliderMenu::apply_locks() {
  const int u = counter();
  // Locking everything first lets the counter alone decide what is open.
  for (auto& lock : Slide_Locks) lock->set_active(true);
  // Up to |u| inclusive, never past the last lock.
  const long long last = std::llabs((long long)u);
  // A counter of 2 opens locks 0, 1 and 2.
  for (long long i = 0; i <= last && i < (long long)Slide_Locks.size(); ++i) {
    engine::log_info(std::to_string(u));
    Slide_Locks[std::size_t(i)]->set_active(false);
  }
  // A counter beyond the list marks the last card: 20 with 10 slides gives card 9.
  const long long card = std::clamp<long long>(u, 0, std::max<long long>((long long)Slides.size() - 1, 0));
  engine::at(Slides, std::size_t(card))->child(1).set_active(true);
}
