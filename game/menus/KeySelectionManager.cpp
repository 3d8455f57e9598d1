/*
 * Each handler stores its key's name and sets KeyChanged to 1, even when the same key is picked
 * again.
 */
#include "game/menus/KeySelectionManager.h"

#include "game/shared/keys.h"

void KeySelectionManager::SelectKeyA() {
  engine::prefs().set_string(keys::SelectedKey, "KeyA");
  engine::prefs().set_int(keys::KeyChanged, 1);
}

void KeySelectionManager::SelectKeyB() {
  engine::prefs().set_string(keys::SelectedKey, "KeyB");
  engine::prefs().set_int(keys::KeyChanged, 1);
}
