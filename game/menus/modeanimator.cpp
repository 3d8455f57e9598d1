/*
 * Stores the chosen card number and leaves only that card's animator enabled.
 */
#include "game/menus/modeanimator.h"

#include "engine/animator.h"
#include "game/shared/keys.h"

void modeanimator::mode_select(int anim) {
  engine::prefs().set_int(keys::animatorpref, anim);
  const int n = engine::prefs().get_int(keys::animatorpref);
  // Numbers outside 1 to 7 are stored but leave the animators as they were.
  if (n < 1 || n > 7) return;
  engine::Ref<engine::Object> cards[] = {mode1, mode2, mode3, mode4, mode5, mode6, mode7};
  for (int i = 0; i < 7; ++i) cards[i]->get_component<engine::Animator>()->set_enabled(i + 1 == n);
}
