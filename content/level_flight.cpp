// The flight levels of the craft (vehicles 4, 8 and 9): the craft starts in the air outside the
// city, passes a lake beside its way, and lands on an airstrip; touching down on the strip
// completes the level, touching the lake fails it.
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "content/kit.h"
#include "content/level_parts.h"
#include "engine/animator.h"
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
  float lake_side;      // and to the right of the line (left when negative): off the straight way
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

  const float r = glm::radians(s.heading);
  const glm::vec3 right{std::cos(r), 0, -std::sin(r)};
  Object& lake = kit::node(w, "WaterPlane", &root, along(s, s.lake_at, 0.05f) + right * s.lake_side, {0, s.heading, 0});
  lake.set_layer(kit::layer_markers);
  kit::draw(lake, engine::Renderer::Shape::box, {70, 0.1f, 60}, rgb(30, 90, 170));
  kit::trigger(lake, {70, 8, 60}, {0, 3, 0});  // the craft flies no lower than 2 units
  lake.add_component<engine::AudioSource>();
  auto& water = lake.add_component<PlanLevel>();
  water.SoundClicp = engine::make_clip("splash", 1.2f);

  Object& strip = kit::node(w, "Airstrip", &root, along(s, s.strip_at + 70, 0.05f), {0, s.heading, 0});
  strip.set_layer(kit::layer_markers);
  // Pale concrete edged in yellow with white markings, so it reads against the dark streets and
  // the grass from the air.
  kit::draw(strip, engine::Renderer::Shape::box, {24, 0.1f, 140}, rgb(196, 192, 182));
  kit::trigger(strip, {24, 8, 140}, {0, 3, 0});
  Object& lights = kit::node(w, "StripLights", &strip);
  for (int i = 0; i < 8; ++i)
    for (float x : {-12.0f, 12.0f})
      kit::box(w, "Light" + std::to_string(i), &lights, {x, 0.3f, -70.0f + 20 * float(i)}, {0.6f, 0.6f, 0.6f},
               rgb(255, 230, 90), false);
  Object& paint = kit::node(w, "StripMarkings", &strip);
  for (float x : {-12.5f, 12.5f})
    kit::box(w, "Border", &paint, {x, 0.06f, 0}, {1.2f, 0.02f, 141}, rgb(250, 200, 30), false);
  for (float x : {-10.0f, 10.0f})
    kit::box(w, "EdgeLine", &paint, {x, 0.07f, 0}, {0.5f, 0.02f, 136}, rgb(250, 250, 250), false);
  for (int i = 0; i < 9; ++i)
    kit::box(w, "CentreDash", &paint, {0, 0.07f, -48.0f + 12 * float(i)}, {0.6f, 0.02f, 6}, rgb(250, 250, 250), false);
  // Threshold bars at both ends.
  for (float z : {-66.0f, 66.0f})
    for (int i = 0; i < 6; ++i)
      kit::box(w, "Threshold", &paint, {-8.75f + 3.5f * float(i), 0.07f, z}, {1.6f, 0.02f, 6}, rgb(250, 250, 250), false);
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

// The apron gate's boom: up while the gate animation is open.
class GateBoom : public engine::Behaviour<GateBoom> {
 public:
  engine::Ref<engine::Animator> gate;
  void late_update() override {
    const bool open = gate->is_in_state("Open");
    object().set_local_euler_angles({0, 0, open ? 80.0f : 0.0f});
  }
};

engine::AnimatorControllerRef gate_controller() {
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("CargoGate");
    c->add_bool("gateopen").add_bool("Back").add_bool("fly");
    c->add_state("Closed", 1.0f, true);
    c->add_state("Open", 1.0f, true);
    c->add_state("Shut", 1.0f, true);  // the hangar takes the car back
    c->add_state("Away", 1.0f, true);  // and the cargo run is over
    c->set_default_state("Closed");
    c->add_transition("Closed", "Open", {{"gateopen", engine::Condition::is_true}});
    c->add_transition("Open", "Shut", {{"Back", engine::Condition::is_true}});
    c->add_transition("Shut", "Away", {{"fly", engine::Condition::is_true}});
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

/// A zone on the apron road that the cargo car's mover reacts to, painted on the ground.
Object& apron_zone(World& w, Object& level, const std::string& name, const std::string& tag, glm::vec3 at,
                   glm::vec3 size, engine::Color c) {
  Object& z = kit::node(w, name, &level, at);
  z.set_tag(tag);
  z.set_layer(kit::layer_markers);
  kit::trigger(z, size);
  kit::draw(z, engine::Renderer::Shape::box, {size.x, 0.05f, size.z}, c).offset = {0, 0.05f - at.y, 0};
  return z;
}

// What the cargo plane's level adds after its strip: the plane parks on the strip ("PlanPark",
// met as it rolls out low after the touchdown) and lowers its ramp; the car it brought waits on
// the apron north of the strip's far half. Driven north, the car stops at the gate ("Drop"),
// which opens, and drives on into the hangar ("Land"), which takes it back and ends the run.
void cargo_parts(World& w, Object& root, const FlightLayout& s) {
  Object& park = kit::node(w, "PlanPark", &root, along(s, s.strip_at + 70, 1.5f), {0, s.heading, 0});
  park.set_tag("PlanPark");
  park.set_layer(kit::layer_markers);
  kit::trigger(park, {24, 3, 140});  // only a craft rolling on the strip reaches down into it
  root.get_component<PlanLevel>()->CarSpot = engine::Ref<Object>(kit::node(w, "CarSpot", &park));
  Object& lines = kit::node(w, "ParkLines", &park);
  for (int i = 0; i < 4; ++i)
    kit::box(w, "Line" + std::to_string(i), &lines, {0, -1.42f, 20.0f + 10 * float(i)}, {20, 0.04f, 0.5f},
             rgb(250, 210, 0), false);

  // The apron and its road, painted on the ground, x 150 from z -135 to -70.
  kit::box(w, "Apron", &root, {150, 0.03f, -128}, {12, 0.04f, 14}, rgb(150, 150, 150), false);
  kit::box(w, "ApronRoad", &root, {150, 0.03f, -96}, {8, 0.04f, 50}, rgb(60, 60, 65), false);
  apron_zone(w, root, "GateZone", "Drop", {150, 1.5f, -111}, {8, 3, 4}, rgb(250, 120, 0));

  Object& gate = kit::node(w, "CargoGate", &root, {150, 0, -107});
  kit::box(w, "PostLeft", &gate, {-4.5f, 1.2f, 0}, {0.5f, 2.4f, 0.5f}, rgb(230, 230, 230), false);
  kit::box(w, "PostRight", &gate, {4.5f, 1.2f, 0}, {0.5f, 2.4f, 0.5f}, rgb(230, 230, 230), false);
  auto& anim = gate.add_component<engine::Animator>();
  anim.set_controller(gate_controller());
  Object& boom = kit::node(w, "Boom", &gate, {-4.5f, 2.2f, 0});
  kit::draw(boom, engine::Renderer::Shape::box, {9, 0.25f, 0.25f}, rgb(220, 30, 30)).offset = {4.5f, 0, 0};
  boom.add_component<GateBoom>().gate = engine::Ref<engine::Animator>(anim);

  apron_zone(w, root, "HangarZone", "Land", {150, 1.5f, -80}, {8, 3, 6}, rgb(0, 180, 90));
  Object& hangar = kit::node(w, "Hangar", &root, {150, 0, -76});
  kit::box(w, "WallLeft", &hangar, {-6, 3, 0}, {0.4f, 6, 14}, rgb(140, 150, 160), false);
  kit::box(w, "WallRight", &hangar, {6, 3, 0}, {0.4f, 6, 14}, rgb(140, 150, 160), false);
  kit::box(w, "Roof", &hangar, {0, 6.2f, 0}, {12.4f, 0.4f, 14}, rgb(120, 130, 140), false);
  kit::box(w, "Back", &hangar, {0, 3, 7}, {12, 6, 0.4f}, rgb(140, 150, 160), false);

  // The level's last copy: the gate and the hangar run their sequences on it.
  gate.add_component<PlanLevel>().Anima = engine::Ref<engine::Animator>(anim);
}

}  // namespace

void add_flight_levels(World& world) {
  static const FlightLayout layouts[] = {
      {"Levels/CargoLevel", {-150, 40, -150}, 90, 90, -55, 210,
       "Fly the cargo plane east past the lake and land it on the airstrip. Then drive the car it brought "
       "through the gate into the hangar."},
      {"Levels/CraftLevel", {0, 40, -160}, 0, 90, 60, 210,
       "Take the craft north past the city's lake and set it down on the far airstrip."},
      {"Levels/JetLevel", {160, 50, 150}, 270, 110, -55, 230,
       "Bring the jet in from the east, stay clear of the lake and land on the airstrip."},
  };
  for (const FlightLayout& s : layouts)
    world.add_template(s.path, [&s](Object& root) {
      flight_level(root.world(), root, s);
      if (std::string_view(s.path) == "Levels/CargoLevel") cargo_parts(root.world(), root, s);
    });
}

}  // namespace content
