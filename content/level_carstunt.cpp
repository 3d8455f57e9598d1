#include "content/kit.h"
#include "content/level_parts.h"
#include "content/stunt_parts.h"
#include "game/missions/CarStunt.h"

namespace content {
namespace {

using engine::Object;
using engine::World;
namespace parts = stunt_parts;

// The stunt course of vehicle 7, east along the first cross street: a long run-up from the main
// street, two jumps over pits onto landing ramps, rings at their tops, cones before the finish
// arch. The root is the finish and puts the car at the run-up; a pit sends it back there, where
// the run-up gives the speed for the jumps again.
void carstunt_level(World& w, Object& root) {
  root.set_layer(kit::layer_markers);
  const float east = 90, west = -90;
  Object& start = kit::node(w, "StartPoint", &root, {12, 1.1f, 0}, {0, east, 0});

  // Ramps 12 m long at 15 degrees rise 3.1 m over 11.6 m; each pit leaves 12 m between the tops.
  parts::ramp(w, root, "Ramp1", {70.2f, 0, 0}, east, 12, 15);
  parts::fail_zone<CarStunt>(w, root, {87.8f, 1, 0}, {12, 2, 12}, start);
  parts::ring(w, root, "Ring1", {87.8f, 5, 0}, east);
  parts::ramp(w, root, "Landing1", {105.4f, 0, 0}, west, 12, 15);

  parts::ramp(w, root, "Ramp2", {114, 0, 0}, east, 12, 15);
  parts::fail_zone<CarStunt>(w, root, {131.6f, 1, 0}, {12, 2, 12}, start);
  parts::ring(w, root, "Ring2", {131.6f, 5, 0}, east);
  parts::ramp(w, root, "Landing2", {149.2f, 0, 0}, west, 12, 15);

  parts::obstacle(w, root, "Cone1", {155, 0.5f, -4}, west);
  parts::obstacle(w, root, "Cone2", {155, 0.5f, 4}, west);

  parts::finish_arch(w, root, {162, 0, 0}, east, 14);
  kit::trigger(root, {4, 4, 14}, {162, 2, 0});
  auto& finish = root.add_component<CarStunt>();
  finish.Position.emplace_back(start);
  finish.ChangePosition = true;
}

}  // namespace

void add_carstunt_level(World& world) {
  world.add_template("Levels/CarStuntlevel1", [](Object& root) { carstunt_level(root.world(), root); });
}

}  // namespace content
