#include "content/key_actions.h"

#include <initializer_list>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/ui_layers.h"
#include "engine/world.h"

namespace content {
namespace {

/// Clicks the first clickable button that calls one of the operations, in order; false when none.
/// With `shown_only`, a button that is hidden or under a modal's backdrop does not count.
bool press_first(std::initializer_list<const char*> operations, bool shown_only = false) {
  for (const char* op : operations)
    if (engine::Button* b = engine::ui().find_button_calling(op).button.try_get())
      if (!shown_only || engine::interactive_now(engine::World::current(), b->object())) return b->click();
  return false;
}

}  // namespace

void bind_key_actions(engine::World&) {
  engine::Input& in = engine::input();
  // The pause button stays clickable under its panel: RESUME is looked for first, so the same key
  // pauses and resumes.
  in.bind_action("pause", [] { return press_first({"GameControl.Resume", "GameControl.Pause"}); });
  // Getting in or out waits, as the button does, while a panel is up over the HUD.
  in.bind_action("get_in_out", [] {
    return press_first({"GameControl.GetInVehicle", "GameControl.GetOutVehicle"}, true);
  });
}

}  // namespace content
