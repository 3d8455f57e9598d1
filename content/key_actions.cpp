#include "content/key_actions.h"

#include <initializer_list>

#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace content {
namespace {

/// Clicks the first clickable button that calls one of the operations, in order; false when none.
bool press_first(std::initializer_list<const char*> operations) {
  for (const char* op : operations)
    if (engine::Button* b = engine::ui().find_button_calling(op).button.try_get()) return b->click();
  return false;
}

}  // namespace

void bind_key_actions(engine::World&) {
  engine::Input& in = engine::input();
  // The pause button stays clickable under its panel: RESUME is looked for first, so the same key
  // pauses and resumes.
  in.bind_action("pause", [] { return press_first({"GameControl.Resume", "GameControl.Pause"}); });
  in.bind_action("get_in_out", [] { return press_first({"GameControl.GetInVehicle", "GameControl.GetOutVehicle"}); });
}

}  // namespace content
