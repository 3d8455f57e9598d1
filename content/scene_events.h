#pragma once
// The city's animation events: an animator calls operations on the components of its own object,
// so the objects whose animations mark a moment of the city (the character reaching the door, the
// craft controls sliding in) carry this, which hands the moment to the city's controller.
#include "engine/engine.h"

namespace content {

class SceneEvents : public engine::Behaviour<SceneEvents> {
 public:
  void SinInCar();
  void ActiveCraftControl();
  void PlayClips(int clip);

  static void register_operations(engine::Operations<SceneEvents>& ops);
};

/// The objective bars share one place on the city's HUD: the one that opens hides the others, but
/// the first visit's bar stays up until its own OK (which marks the cut scene as seen), and a bar
/// that opens meanwhile takes the place below it.
class DialogueBarSlot : public engine::Behaviour<DialogueBarSlot> {
 public:
  std::vector<engine::Ref<engine::Object>> others;
  engine::Ref<engine::Object> first_visit;
  float y = 0, y_below = 0;  ///< the bar's place from the top, alone and under the first visit's bar
  void on_enable() override;
};

}  // namespace content
