#include "content/levels.h"

#include <string>
#include <vector>

#include "content/kit.h"
#include "content/level_parts.h"
#include "content/models.h"
#include "engine/packages/minimap.h"

namespace content {
namespace {

using engine::Object;
using engine::World;

/// A stop of a level: a flat marker on the road the minimap can highlight.
Object& stop(World& w, Object& level, const std::string& name, glm::vec3 at, engine::Color color) {
  Object& s = kit::node(w, name, &level, at);
  kit::draw(s, engine::Renderer::Shape::cylinder, {6, 0.2f, 6}, color);
  add_marker_glow(s, 3, -0.1f, color);
  s.add_component<engine::MinimapItem>();
  s.set_layer(kit::layer_markers);
  return s;
}

// A level whose mission script comes with its own work: stops along the city's roads, as many as
// the level table marks on the minimap.
void placeholder_level(World& w, Object& root, int stops) {
  const glm::vec3 along[] = {{0, 0.1f, -20}, {0, 0.1f, 40}, {60, 0.1f, 100}, {-60, 0.1f, 100}};
  for (int i = 0; i < stops; ++i) stop(w, root, "Stop" + std::to_string(i), along[i % 4], kit::rgb(250, 210, 0));
}

}  // namespace

void add_level_templates(World& world) {
  struct Entry {
    const char* path;
    int stops;
  };
  const Entry levels[] = {
      {"Levels/Businesmanlvl", 4}, {"Levels/Helicar_level1", 3}, {"Levels/TractorLevel", 1},
      {"Levels/BusLevel", 3},      {"Levels/CargoLevel", 0},     {"Levels/MegaStuntlvl", 0},
      {"Levels/JeepLevel", 0},     {"Levels/CarStuntlevel1", 0}, {"Levels/CraftLevel", 0},
      {"Levels/JetLevel", 0},
  };
  for (const Entry& e : levels) {
    int stops = e.stops;
    world.add_template(e.path, [stops](Object& root) { placeholder_level(root.world(), root, stops); });
  }
  // The levels whose missions are built replace their placeholders.
  add_bus_level(world);
  add_jeep_level(world);
  add_carstunt_level(world);
  add_megastunt_level(world);
  add_tractor_level(world);
  add_businessman_level(world);
  add_helicar_level(world);
  add_flight_levels(world);
}

}  // namespace content
