#include "game/menus/modeselect.h"

#include "game/shared/keys.h"

void modeselect::mode_select(int mode) {
  engine::prefs().set_int(keys::Mode_Select, mode);
  // The other list stays as it is: opening one never closes the other.
  switch (engine::prefs().get_int(keys::Mode_Select)) {
    case 0: levelselection_mode1->set_active(true); break;
    case 1: levelselection_mode2->set_active(true); break;
    default: break;
  }
}
