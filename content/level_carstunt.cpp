#include "content/kit.h"
#include "content/level_parts.h"
#include "content/stunt_parts.h"
#include "game/missions/CarStunt.h"

namespace content {
namespace {

using engine::Object;
using engine::World;
namespace parts = stunt_parts;

// The stunt course of vehicle 7, east along the first cross street: two jumps over pits, rings at
// their tops, cones before the finish arch. The root is the finish and puts the car at the run-up;
// each pit sends it back to the last point before it.
void carstunt_level(World& w, Object& root) {
  root.set_layer(kit::layer_markers);
  const float east = 90, west = -90;
  Object& start = kit::node(w, "StartPoint", &root, {50, 1.0f, 0}, {0, east, 0});
  Object& second = kit::node(w, "SecondJumpPoint", &root, {110, 1.0f, 0}, {0, east, 0});

  parts::ramp(w, root, "Ramp1", {70.2f, 0, 0}, east, 12, 15);
  parts::fail_zone<CarStunt>(w, root, {89, 1, 0}, {14, 2, 12}, start);
  parts::ring(w, root, "Ring1", {89, 5, 0}, east);
  parts::ramp(w, root, "Landing1", {107.6f, 0, 0}, west, 12, 15);

  parts::ramp(w, root, "Ramp2", {116.2f, 0, 0}, east, 12, 15);
  parts::fail_zone<CarStunt>(w, root, {135, 1, 0}, {14, 2, 12}, second);
  parts::ring(w, root, "Ring2", {135, 5, 0}, east);
  parts::ramp(w, root, "Landing2", {153.6f, 0, 0}, west, 12, 15);

  parts::obstacle(w, root, "Cone1", {159, 0.5f, -4}, west);
  parts::obstacle(w, root, "Cone2", {159, 0.5f, 4}, west);

  parts::finish_arch(w, root, {165, 0, 0}, east, 14);
  kit::trigger(root, {4, 4, 14}, {165, 2, 0});
  auto& finish = root.add_component<CarStunt>();
  finish.Position.emplace_back(start);
  finish.ChangePosition = true;
}

}  // namespace

void add_carstunt_level(World& world) {
  world.add_template("Levels/CarStuntlevel1", [](Object& root) { carstunt_level(root.world(), root); });
}

}  // namespace content
