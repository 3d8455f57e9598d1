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
// a jump onto a raised deck with crates to knock off, a steeper jump onto a second deck, a run down
// to the finish arch. The root is the finish; each pit sends the car back to the last point
// before it.
void megastunt_level(World& w, Object& root) {
  root.set_layer(kit::layer_markers);
  const float x = -3, north = 0, south = 180;
  Object& start = kit::node(w, "StartPoint", &root, {x, 1.0f, -60}, {0, north, 0});
  Object& deck = kit::node(w, "DeckPoint", &root, {x, 5.8f, 20}, {0, north, 0});

  parts::ramp(w, root, "Ramp1", {x, 0, -15}, north, 14, 20);
  parts::fail_zone<JeepLevel>(w, root, {x, 1, 7.3f}, {14, 2, 18.2f}, start);
  parts::ring(w, root, "Ring1", {x, 7, 7.3f}, north);
  kit::box(w, "Deck1", &root, {x, 2.4f, 26.4f}, {10, 4.8f, 20}, kit::rgb(120, 120, 130));
  parts::obstacle(w, root, "DeckCrate1", {x - 2, 5.3f, 31}, south);
  parts::obstacle(w, root, "DeckCrate2", {x + 2, 5.3f, 31}, south);

  parts::ramp(w, root, "Ramp2", {x, 4.8f, 36.4f}, north, 14, 20);
  parts::fail_zone<JeepLevel>(w, root, {x, 1, 62}, {14, 2, 24.8f}, deck);
  parts::ring(w, root, "Ring2", {x, 11, 62}, north);
  kit::box(w, "Deck2", &root, {x, 3, 82.9f}, {10, 6, 17}, kit::rgb(120, 120, 130));
  parts::ramp(w, root, "RunDown", {x, 0, 107.84f}, south, 17.5f, 20);

  parts::finish_arch(w, root, {x, 0, 116}, north, 14);
  kit::trigger(root, {14, 4, 4}, {x, 2, 116});
  // The car starts where it is spawned, at the south end of the run-up.
  root.add_component<JeepLevel>().Position.emplace_back(start);
}

}  // namespace

void add_megastunt_level(World& world) {
  world.add_template("Levels/MegaStuntlvl", [](Object& root) { megastunt_level(root.world(), root); });
}

}  // namespace content
