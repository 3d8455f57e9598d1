/*
 * Keeps the screen awake and, in mode 0 only, turns the stored level counter into unlocked cards
 * and a marker.
 */
#include "game/menus/latestlevels.h"

#include <algorithm>

#include "engine/application.h"
#include "game/shared/keys.h"

void latestlevels::awake() {
  engine::app().set_sleep_timeout(engine::sleep_timeout::never_sleep);
  instanc = engine::Ref<latestlevels>(this);
  CheckUI2();
}

void latestlevels::CheckUI2() {
  if (engine::prefs().get_int(keys::Mode_Select) != 0) return;
  apply_locks();
}

void latestlevels::apply_locks() {
  const long long a = (long long)engine::prefs().get_int(keys::UnlockedLevels1, 20) - 20;
  for (auto& lock : Slide_Locks) lock->set_active(true);
  if (!Slide_Locks.empty()) {
    // With 5 locks, a counter of 22 gives a = 2 and clears locks 0 to 2; 30 is held at 4, and
    // anything below 20 still frees the first card.
    const long long n = std::clamp<long long>(a, 0, (long long)Slide_Locks.size() - 1);
    for (long long i = 0; i <= n; ++i) Slide_Locks[std::size_t(i)]->set_active(false);
  }
  const long long card = std::clamp<long long>(a, 0, std::max<long long>((long long)Slides.size() - 1, 0));
  engine::at(Slides, std::size_t(card))->child(1).set_active(true);
}
