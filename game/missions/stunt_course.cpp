#include "game/missions/stunt_course.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/missions/MissionControl.h"

namespace stunt {

engine::Rigidbody& player_body() { return *engine::vehicle_manager().active_player_vehicle()->rigidbody(); }

void place_at_start(const std::vector<engine::Ref<engine::Object>>& Position) {
  engine::Object& vehicle = engine::vehicle_manager().active_player_vehicle()->object();
  engine::Object& start = *engine::at(Position, 0);
  vehicle.set_position(start.position());
  vehicle.set_rotation(start.rotation());
}

void touch_fail_zone(engine::Component& zone, int& Chances, const std::vector<engine::Ref<engine::Object>>& Position) {
  if (Chances <= 0) {
    MissionControl::get().Failed();  // the vehicle stays where it is; every later touch fails again
    return;
  }
  --Chances;
  player_body().set_drag(held_drag);  // brakes whatever speed the vehicle keeps at the start point
  place_at_start(Position);
  zone.invoke("ResetDrag", hold_seconds);
}

}  // namespace stunt
