/*
 * Starts a level: moves the driven vehicle if asked, then opens the dialogue bar and types the
 * objective. With `place` false the start list is not read, so it may be empty; the objective is
 * typed either way.
 */
#include "game/missions/level_start.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/TypingText.h"

namespace missions {

void start_level(const std::vector<engine::Ref<engine::Object>>& start_pose, bool place, const std::string& objective) {
  if (place) {
    engine::Object& vehicle = engine::vehicle_manager().active_player_vehicle()->object();
    engine::Object& start = *engine::at(start_pose, 0);
    vehicle.set_position(start.position());
    vehicle.set_rotation(start.rotation());
  }
  // Showing the bar first wakes its typer, which makes it TypingText::ins.
  GameControl::manager->TypingDlgBar2->set_active(true);
  TypingText::ins->ShowDlgBar(objective);
}

}  // namespace missions
