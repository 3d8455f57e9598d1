/*
 * Runs an endless sweep routine for as long as the component is enabled, starting afresh on each
 * enable.
 */
#include "game/menus/ShiningItem.h"

#include <algorithm>

void ShiningItem::on_enable() {
  sr = get_component<engine::Image>();
  cycle_ = start_routine(Shine());
}

// Disabling the component alone would leave the routine running; one cycle at a time.
void ShiningItem::on_disable() { stop_routine(cycle_); }

engine::Routine ShiningItem::Shine() {
  for (;;) {
    engine::MaterialRef material = sr->material();
    material->set_float("_Width", width);
    float t = 0;
    const float speed = 1 / shiningTime;
    while (t <= shiningTime) {
      t += engine::time().delta;
      // The last step usually overshoots, and the clamp holds it at Max: t 1.02 with shiningTime 1
      // counts as 1.
      material->set_float("_TimeController", Min + (Max - Min) * std::clamp(t * speed, 0.0f, 1.0f));
      co_await engine::next_frame();
    }
    co_await engine::wait_seconds(0.1);
    material->set_float("_Width", 0);
  }
}
