/*
 * Places the vehicle if asked and then has the objective typed, so the text starts with the
 * vehicle already in position.
 */
#include "game/missions/level_start.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "game/missions/MissionControl.h"

namespace missions {

void start_level(const std::vector<engine::Ref<engine::Object>>& start_pose, bool place, const std::string& objective) {
  if (place) {
    engine::Object& vehicle = engine::vehicle_manager().active_player_vehicle()->object();
    // start_pose is read only here and may be empty when place is false.
    engine::Object& start = *engine::at(start_pose, 0);
    vehicle.set_position(start.position());
    vehicle.set_rotation(start.rotation());
  }
  MissionControl::get().ShowObjective(objective);
}

}  // namespace missions
