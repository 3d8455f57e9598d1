#include "content/kit.h"
#include "content/level_parts.h"
#include "content/stunt_parts.h"
#include "game/missions/JeepLevel.h"

namespace content {
namespace {

using engine::Object;
using engine::World;
namespace parts = stunt_parts;

// The mega-stunt course of vehicle 5, north along the main street from where the car is spawned:
// a jump onto a raised deck with crates to knock off, a steeper jump from the deck onto a second
// deck, a run down to the finish arch. The root is the finish; a pit sends the car back to the
// start, where the run-up gives the speed for the jumps again.
void megastunt_level(World& w, Object& root) {
  root.set_layer(kit::layer_markers);
  const float x = -3, north = 0, south = 180;
  Object& start = kit::node(w, "StartPoint", &root, {x, 1.1f, -75}, {0, north, 0});

  // Ramp1 rises 4.8 m to z -1.8; the pit leaves 10.5 m to the deck, which is long enough to pick
  // the speed up again after the landing.
  parts::ramp(w, root, "Ramp1", {x, 0, -15}, north, 14, 20);
  parts::fail_zone<JeepLevel>(w, root, {x, 1, 3.45f}, {14, 2, 10.5f}, start);
  parts::ring(w, root, "Ring1", {x, 7, 3.45f}, north);
  kit::box(w, "Deck1", &root, {x, 2.4f, 24.35f}, {10, 4.8f, 31.3f}, kit::rgb(120, 120, 130));
  // Off the line: the crates are there to knock off, not to stop the run-up.
  parts::obstacle(w, root, "DeckCrate1", {x - 3.8f, 5.3f, 30}, south);
  parts::obstacle(w, root, "DeckCrate2", {x + 3.8f, 5.3f, 30}, south);

  // Ramp2 climbs from the deck's end to 7.4 m at z 49.7; the pit leaves 10 m to the lower deck.
  parts::ramp(w, root, "Ramp2", {x, 4.8f, 40}, north, 10, 15);
  parts::fail_zone<JeepLevel>(w, root, {x, 1, 54.66f}, {14, 2, 10}, start);
  parts::ring(w, root, "Ring2", {x, 10, 54.66f}, north);
  kit::box(w, "Deck2", &root, {x, 3, 68.16f}, {10, 6, 17}, kit::rgb(120, 120, 130));
  parts::ramp(w, root, "RunDown", {x, 0, 93.14f}, south, 17.54f, 20);

  parts::finish_arch(w, root, {x, 0, 110}, north, 14);
  kit::trigger(root, {14, 4, 4}, {x, 2, 110});
  // The car starts where it is spawned, at the south end of the run-up.
  root.add_component<JeepLevel>().Position.emplace_back(start);
}

}  // namespace

void add_megastunt_level(World& world) {
  world.add_template("Levels/MegaStuntlvl", [](Object& root) { megastunt_level(root.world(), root); });
}

}  // namespace content
