// The businessman level (vehicle 0, the taxi): the businessman waits on the main street's west
// pavement, gets in at the stop beside him and gets out on the north cross street; then the next
// fare is offered further west.
#include "content/kit.h"
#include "content/level_parts.h"
#include "content/passenger_stop.h"
#include "engine/packages/minimap.h"
#include "game/missions/Businesmanlvl.h"
#include "game/missions/PickPassenger.h"

namespace content {
namespace {

using engine::Object;
using engine::World;

// Children by position: 0 the next fare (shown after the drop-off, marked then), 1 the pick-up
// stop, 2 the drop-off stop (hidden until the pick-up), 3 the businessman; 1 to 3 are marked on the
// minimap when the level starts.
void businessman_level(World& w, Object& root) {
  Object& next = next_pick(w, root, {-110, 0, 97});
  PickPassenger& pick_up = passenger_stop(w, root, {"PickUpStop", "PickUp", {-4, 0, -25}, 0, true, true});
  PickPassenger& drop = passenger_stop(w, root, {"DropStop", "Drop", {-60, 0, 97}, -90, false, false});
  Object& businessman = passenger(w, root, "Businessman", {-13, 0, -24}, kit::rgb(40, 40, 60));
  wire_passenger(pick_up, drop, businessman, next);
  drop.Businesman = true;  // the next fare shows before the objective is typed
  pick_up.PickedObjective = "He's in. Take him to the drop-off marked on the map, on the north cross street.";
  drop.Objective = "Fare delivered. Another fare waits at the next marked stop, further west.";

  Object& start = kit::node(w, "BusinessmanStart", &root, {-3, 1.1f, -62});
  auto& level = root.add_component<Businesmanlvl>();
  level.Position.emplace_back(start);
  level.ChangePosition = true;
  level.location1 = pick_up.get_component<engine::MinimapItem>();
  level.location2 = drop.get_component<engine::MinimapItem>();
  level.location3 = businessman.get_component<engine::MinimapItem>();
  level.objective = "A businessman waits on the main street. Pick him up at the marked stop.";
}

}  // namespace

void add_businessman_level(World& world) {
  world.add_template("Levels/Businesmanlvl", [](Object& root) { businessman_level(root.world(), root); });
}

}  // namespace content
