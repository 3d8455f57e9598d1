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

/// Only one objective bar shows at a time: the one that opens hides the others of the city's HUD.
class DialogueBarSlot : public engine::Behaviour<DialogueBarSlot> {
 public:
  std::vector<engine::Ref<engine::Object>> others;
  void on_enable() override;
};

}  // namespace content
