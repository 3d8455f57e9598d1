// The heli-car level (vehicle 1): a passenger waits on the south cross street east of the main
// street and gets out on the north cross street; then the next stop is offered further east.
#include "content/kit.h"
#include "content/level_parts.h"
#include "content/passenger_stop.h"
#include "game/missions/HeliCar.h"
#include "game/missions/PickPassenger.h"

namespace content {
namespace {

using engine::Object;
using engine::World;

// Children by position: 0 the next stop (shown after the drop-off), 1 the pick-up stop, 2 the
// drop-off stop (hidden until the pick-up); 0 to 2 are marked on the minimap when the level
// starts. 3 is the passenger, 4 the start pose.
void helicar_level(World& w, Object& root) {
  Object& next = next_pick(w, root, {120, 0, 97});
  PickPassenger& pick_up = passenger_stop(w, root, {"PickUpStop", "PickUp", {30, 0, -3}, 90, true, true});
  PickPassenger& drop = passenger_stop(w, root, {"DropStop", "Drop", {60, 0, 97}, 90, false, false});
  Object& rider = passenger(w, root, "Passenger", {31, 0, 6.3f}, kit::rgb(160, 60, 160));
  wire_passenger(pick_up, drop, rider, next);
  pick_up.PickedObjective = "Passenger aboard. Take them to the drop-off marked on the map, on the north cross street.";
  drop.Objective = "Passenger delivered. Drive on to the next marked stop.";

  Object& start = kit::node(w, "HeliCarStart", &root, {-40, 1.15f, -3}, {0, 90, 0});
  auto& level = root.add_component<HeliCar>();
  level.Position.emplace_back(start);
  level.ChangePosition = true;
  level.objective = "Your passenger waits on the cross street ahead. Pick them up at the marked stop.";
}

}  // namespace

void add_helicar_level(World& world) {
  world.add_template("Levels/Helicar_level1", [](Object& root) { helicar_level(root.world(), root); });
  add_flying_car_parts(world);  // the pads and the heli-car's flight parts (content/level_helicar_fly.cpp)
}

}  // namespace content
