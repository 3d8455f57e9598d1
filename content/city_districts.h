#pragma once
// The outer districts round the mission core, inside the ring road.
#include <string>
#include <vector>

namespace engine {
class Object;
class World;
}  // namespace engine

namespace content {

/// Where another street crosses one: its middle along the street and half its width with pavements.
struct Crossing {
  float at, half;
};

/// A straight street along x (at z = `at`) or along z (at x = `at`) from `from` to `to`, `width`
/// wide, with markings, kerbs and pavements that stop at the crossings; `median` > 0 puts a
/// planted strip that wide down its middle instead of a centre line.
void add_street_strip(engine::Object& env, const std::string& name, bool along_z, float at, float from, float to,
                      float width, const std::vector<Crossing>& crossings, float median = 0);

/// Adds the avenue, the side streets, the river with its bridges, the park and the district
/// blocks under the city's scenery root, and their streets to its street graph.
void add_city_districts(engine::World& world, engine::Object& environment);

}  // namespace content
