#include "content/kit.h"
#include "content/level_parts.h"

namespace content {
namespace {

using engine::Object;
using engine::World;

// The jeep level: parking markers along the route; the last one is named "Final".
void jeep_level(World& w, Object& root) {
  const char* names[] = {"ParkA", "ParkB", "ParkC", "Final"};
  for (int i = 0; i < 4; ++i)
    marker(w, root, names[i], "JeepPark", {3, 1.5f, -30.0f + 25 * i}, kit::rgb(255, 150, 0));
}

}  // namespace

void add_jeep_level(World& world) {
  world.add_template("Levels/JeepLevel", [](Object& root) { jeep_level(root.world(), root); });
}

}  // namespace content
