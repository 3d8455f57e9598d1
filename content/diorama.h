#pragma once
// A corner of the city built small for the menu screens to show behind their panels: a street
// with its kerbs, a row of buildings, trees, the sun and a camera, and the city's vehicles parked
// on the street, one shown at a time.
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace content {

struct Diorama {
  engine::Object* camera = nullptr;
  std::vector<engine::Object*> vehicles;  ///< vehicle n of the city (dressed as it), hidden but the first
};

/// The street in front of the camera with `vehicles` of the city's vehicles (0 ...) parked at
/// `spot` (x along the street, metres from the middle of the view).
Diorama add_diorama(engine::World& w, const std::vector<int>& vehicles, float spot);

/// Shows the diorama's vehicle for the chapter that is open: the one whose panel is active.
class StoryStage : public engine::Behaviour<StoryStage> {
 public:
  std::vector<engine::Ref<engine::Object>> panels;
  std::vector<engine::Ref<engine::Object>> vehicles;
  void late_update() override;
};

}  // namespace content
