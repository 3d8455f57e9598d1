/*
 * Passes animation events on to the city's controller, looked up afresh at each event and skipped
 * if there is none, and arranges the objective bars as they open.
 */
#include "content/scene_events.h"

#include "game/gameplay/GameControl.h"

namespace content {

void SceneEvents::register_operations(engine::Operations<SceneEvents>& ops) {
  ops.add("SinInCar", &SceneEvents::SinInCar);
  ops.add("ActiveCraftControl", &SceneEvents::ActiveCraftControl);
  ops.add("PlayClips", &SceneEvents::PlayClips);
}

void SceneEvents::SinInCar() {
  if (GameControl* gc = GameControl::manager.get().try_get()) gc->SinInCar();
}

void SceneEvents::ActiveCraftControl() {
  if (GameControl* gc = GameControl::manager.get().try_get()) gc->ActiveCraftControl();
}

void SceneEvents::PlayClips(int clip) {
  if (GameControl* gc = GameControl::manager.get().try_get()) gc->PlayClips(clip);
}

void DialogueBarSlot::on_enable() {
  engine::Object* first = first_visit.try_get();
  // False when this bar is itself the first visit's, so it never moves below itself.
  const bool under_first = first && first != &object() && first->active_self();
  // The list may name this bar or the first visit's; both are left showing.
  for (auto& other : others)
    if (engine::Object* o = other.try_get(); o && o != &object() && o != first) o->set_active(false);
  auto layout = get_component<engine::RectLayout>();
  layout->anchored_position.y = under_first ? y_below : y;
}

}  // namespace content
