// The flight levels of the craft (vehicles 4, 8 and 9): the craft starts in the air outside the
// city, passes over a lake, and lands on an airstrip; touching down on the strip completes the
// level, touching the lake fails it.
#include <cmath>
#include <string>

#include "content/kit.h"
#include "content/level_parts.h"
#include "engine/audio.h"
#include "game/missions/PlanLevel.h"

namespace content {
namespace {

using engine::Object;
using engine::World;
using kit::rgb;

struct FlightLayout {
  const char* path;
  glm::vec3 start;      // in the air
  float heading;        // degrees about the vertical, 0 = north
  float lake_at;        // metres along the heading from the start
  float strip_at;       // where the airstrip begins
  const char* objective;
};

glm::vec3 along(const FlightLayout& s, float metres, float height) {
  const float r = glm::radians(s.heading);
  return {s.start.x + std::sin(r) * metres, height, s.start.z + std::cos(r) * metres};
}

// Children by position: 0 the start point, 1 the lake ("WaterPlane"), 2 the airstrip (the stage
// trigger) with its lights on child 0 of the strip.
void flight_level(World& w, Object& root, const FlightLayout& s) {
  Object& start = kit::node(w, "StartPoint", &root, s.start, {0, s.heading, 0});

  Object& lake = kit::node(w, "WaterPlane", &root, along(s, s.lake_at, 0.05f), {0, s.heading, 0});
  lake.set_layer(kit::layer_markers);
  kit::draw(lake, engine::Renderer::Shape::box, {70, 0.1f, 60}, rgb(30, 90, 170));
  kit::trigger(lake, {70, 8, 60}, {0, 3, 0});  // the craft flies no lower than 2 units
  lake.add_component<engine::AudioSource>();
  auto& water = lake.add_component<PlanLevel>();
  water.SoundClicp = engine::make_clip("splash", 1.2f);

  Object& strip = kit::node(w, "Airstrip", &root, along(s, s.strip_at + 70, 0.05f), {0, s.heading, 0});
  strip.set_layer(kit::layer_markers);
  kit::draw(strip, engine::Renderer::Shape::box, {24, 0.1f, 140}, rgb(60, 60, 65));
  kit::trigger(strip, {24, 8, 140}, {0, 3, 0});
  Object& lights = kit::node(w, "StripLights", &strip);
  for (int i = 0; i < 8; ++i)
    for (float x : {-12.0f, 12.0f})
      kit::box(w, "Light" + std::to_string(i), &lights, {x, 0.3f, -70.0f + 20 * float(i)}, {0.6f, 0.6f, 0.6f},
               rgb(255, 230, 90), false);
  auto& stage = strip.add_component<PlanLevel>();
  stage.TriggerObject = engine::Ref<Object>(lights);

  // The level's own copy on the root: places the craft and types the objective.
  auto& level = root.add_component<PlanLevel>();
  level.Position.emplace_back(start);
  level.ChangePosition = true;
  level.ShowMsg = true;
  level.AddFectore = s.heading;
  level.objective = s.objective;
}

}  // namespace

void add_flight_levels(World& world) {
  static const FlightLayout layouts[] = {
      {"Levels/CargoLevel", {-150, 40, -150}, 90, 90, 210,
       "Fly the cargo plane east past the lake and land it on the airstrip. Hold the dive to touch down."},
      {"Levels/CraftLevel", {0, 40, -160}, 0, 90, 210,
       "Take the craft north over the city's lake and set it down on the far airstrip."},
      {"Levels/JetLevel", {160, 50, 150}, 270, 110, 230,
       "Bring the jet in from the east, stay clear of the lake and land on the airstrip."},
  };
  for (const FlightLayout& s : layouts)
    world.add_template(s.path, [&s](Object& root) { flight_level(root.world(), root, s); });
}

}  // namespace content
