#include "content/kit.h"
#include "content/level_parts.h"
#include "content/stunt_parts.h"
#include "game/missions/JeepLevel.h"

namespace content {
namespace {

using engine::Object;
using engine::World;

// The jeep level: parking markers along the route; the last one is named "Final". Leaving the main
// street sends the jeep back: on the east side to short of the first marker, on the west side to
// between the second and the third.
void jeep_level(World& w, Object& root) {
  const char* names[] = {"ParkA", "ParkB", "ParkC", "Final"};
  for (int i = 0; i < 4; ++i)
    marker(w, root, names[i], "JeepPark", {3, 1.5f, -30.0f + 25 * i}, kit::rgb(255, 150, 0));

  Object& start = kit::node(w, "JeepStart", &root, {3, 1.55f, -50});
  Object& midway = kit::node(w, "JeepMidway", &root, {3, 1.55f, 8});
  root.add_component<JeepLevel>();  // counts the parking markers
  stunt_parts::fail_zone<JeepLevel>(w, root, {9.5f, 1, 10}, {2, 2, 100}, start);
  stunt_parts::fail_zone<JeepLevel>(w, root, {-8.5f, 1, 10}, {2, 2, 100}, midway);
}

}  // namespace

void add_jeep_level(World& world) {
  world.add_template("Levels/JeepLevel", [](Object& root) { jeep_level(root.world(), root); });
}

}  // namespace content
