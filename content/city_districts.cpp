// The outer districts between the core and the ring road: an avenue with a planted median across
// the south, a side street down each side, a river across the north with its bridges, a park by
// the river, and blocks, trees and lamps along them. Everything is drawn with the same shapes and
// paints as the core, so it batches with it; the streets join the street graph.
#include "content/city_districts.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/city_edges.h"
#include "content/kit.h"
#include "content/models.h"
#include "content/models_parts.h"
#include "engine/packages/street_graph.h"
#include "engine/physics.h"

namespace content {
namespace {

using engine::Color;
using engine::MaterialRef;
using engine::Object;
using kit::rgb;
using parts::part;
using parts::Shape;

constexpr float ring_inner = edges::ring - 7;  // where the ring road's paving starts

struct Paints {
  MaterialRef asphalt = parts::paint("DistrictAsphalt", rgb(50, 50, 55));
  MaterialRef yellow = parts::paint("DistrictLineYellow", rgb(235, 190, 40));
  MaterialRef white = parts::paint("DistrictLineWhite", rgb(235, 235, 235));
  MaterialRef pavement = parts::paint("DistrictPavement", rgb(165, 162, 155));
  MaterialRef kerb = parts::paint("DistrictKerb", rgb(205, 205, 200));
  MaterialRef verge = parts::paint("Median", rgb(80, 140, 70));
};

}  // namespace

void add_street_strip(Object& env, const std::string& name, bool along_z, float at, float from, float to, float width,
                      const std::vector<Crossing>& crossings, float median) {
  const Paints p;
  Object& s = parts::node(env, name);
  auto piece = [&](const std::string& what, float a, float b, float across, float y, float w, float h, const MaterialRef& m) {
    const float mid = (a + b) * 0.5f, len = b - a;
    const glm::vec3 c = along_z ? glm::vec3{at + across, y, mid} : glm::vec3{mid, y, at + across};
    part(s, what, Shape::box, c, along_z ? glm::vec3{w, h, len} : glm::vec3{len, h, w}, m);
  };
  piece("Road", from, to, 0, 0.01f, width, 0.02f, p.asphalt);
  // Markings, kerbs and pavements stop where another street crosses.
  float a = from;
  auto run = [&](float b) {
    if (b - a < 0.5f) return;
    if (median > 0) {
      piece("Median", a, b, 0, 0.06f, median, 0.12f, p.verge);
      for (float side : {-1.0f, 1.0f}) piece("MedianKerb", a, b, side * median * 0.5f, 0.07f, 0.3f, 0.14f, p.kerb);
    } else {
      piece("CentreLine", a, b, 0, 0.025f, 0.3f, 0.01f, p.yellow);
    }
    for (float side : {-1.0f, 1.0f}) {
      piece("EdgeLine", a, b, side * (width * 0.5f - 0.5f), 0.025f, 0.2f, 0.01f, p.white);
      piece("Pavement", a, b, side * (width * 0.5f + 2), 0.05f, 4, 0.1f, p.pavement);
      piece("Kerb", a, b, side * (width * 0.5f + 0.15f), 0.08f, 0.3f, 0.16f, p.kerb);
    }
  };
  for (const Crossing& c : crossings) {
    if (c.at + c.half < from || c.at - c.half > to) continue;
    run(c.at - c.half);
    a = c.at + c.half;
  }
  run(to);
}

namespace {

// ---- the river and its bridges ------------------------------------------------------------------

constexpr float river_z = 215, river_half = 10;
/// Where streets cross the river: the ring's two sides, the side streets and the main street.
const float bridge_x[] = {-edges::ring, -230, 0, 230, edges::ring};
/// The main street's bridge is the wider.
constexpr float bridge_half(float x) { return x == 0 ? 11.0f : 9.0f; }

void river(Object& env) {
  Object& r = parts::node(env, "River");
  auto water = parts::paint("RiverWater", rgb(55, 105, 150));
  auto bank = parts::paint("RiverBank", rgb(150, 140, 120));
  auto rail = parts::paint("Railing", rgb(90, 95, 100));
  auto deck = parts::paint("BridgeDeck", rgb(120, 118, 112));
  // The water runs out through the country both ways to the horizon.
  part(r, "Water", Shape::box, {0, 0.03f, river_z}, {4000, 0.02f, 2 * river_half}, water);
  for (float side : {-1.0f, 1.0f})
    part(r, "Bank", Shape::box, {0, 0.04f, river_z + side * (river_half + 0.6f)}, {4000, 0.04f, 1.2f}, bank);
  // Railings along both banks inside the ring, broken where a bridge crosses; solid, so nobody
  // drives or walks into the water.
  const float edge = edges::barrier;
  float from = -edge;
  int k = 0;
  auto railing = [&](float a, float b) {
    if (b - a < 0.5f) return;
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 at{(a + b) * 0.5f, 0.5f, river_z + side * (river_half + 0.9f)};
      const glm::vec3 size{b - a, 1, 0.25f};
      part(r, "BankRailing" + std::to_string(k++), Shape::box, at, size, rail).add_component<engine::BoxCollider>().set_size(size);
    }
  };
  for (float x : bridge_x) {
    const float half = bridge_half(x);
    railing(from, x - half);
    from = x + half;
  }
  railing(from, edge);
  // The bridges: a deck flush with the road, parapets either side, a beam and piers under it.
  for (float x : bridge_x) {
    const float half = bridge_half(x);
    Object& b = parts::node(r, "Bridge" + std::to_string(int(x)), {x, 0, river_z});
    part(b, "Deck", Shape::box, {0, 0.04f, 0}, {2 * half, 0.06f, 2 * river_half + 3}, deck);
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 at{side * (half - 0.3f), 0.6f, 0}, size{0.5f, 1.1f, 2 * river_half + 3};
      part(b, "Parapet", Shape::box, at, size, rail).add_component<engine::BoxCollider>().set_size(size);
      part(b, "Beam", Shape::box, {side * (half - 0.3f), 1.3f, 0}, {0.3f, 0.3f, 2 * river_half + 3}, deck);
    }
    for (float z : {-river_half * 0.5f, river_half * 0.5f})
      part(b, "Pier", Shape::box, {0, 0.02f, z}, {2 * half - 2, 0.05f, 1.2f}, deck);
  }
}

// ---- the park -----------------------------------------------------------------------------------

void park(Object& env) {
  Object& p = parts::node(env, "RiversidePark");
  const float x0 = -222, x1 = -12, z0 = 233, z1 = 258;
  auto lawn = parts::paint("ParkLawn", rgb(95, 160, 75));
  auto path = parts::paint("ParkPath", rgb(200, 185, 150));
  auto pond = parts::paint("ParkPond", rgb(70, 130, 170));
  auto bench = parts::paint("ParkBench", rgb(120, 80, 50));
  part(p, "Lawn", Shape::box, {(x0 + x1) * 0.5f, 0.02f, (z0 + z1) * 0.5f}, {x1 - x0, 0.02f, z1 - z0}, lawn);
  part(p, "Path", Shape::box, {(x0 + x1) * 0.5f, 0.035f, (z0 + z1) * 0.5f}, {x1 - x0, 0.01f, 3}, path);
  for (float x : {-180.0f, -110.0f, -45.0f})
    part(p, "CrossPath", Shape::box, {x, 0.035f, (z0 + z1) * 0.5f}, {3, 0.01f, z1 - z0}, path);
  part(p, "Pond", Shape::cylinder, {-145, 0.04f, 248}, {26, 0.02f, 14}, pond);
  int t = 0;
  for (float x = x0 + 8; x < x1 - 4; x += 14)
    for (float z : {z0 + 4.0f, z1 - 4.0f})
      if (std::abs(x + 145) > 16 || z < 240) street_tree(p, "ParkTree" + std::to_string(t), {x, 0, z}, 1.0f + 0.2f * float(t % 3), t++);
  for (int i = 0; i < 6; ++i)
    part(p, "Bench" + std::to_string(i), Shape::box, {-200.0f + 34 * float(i), 0.25f, (z0 + z1) * 0.5f + 2.5f}, {2, 0.5f, 0.6f}, bench);
}

// ---- blocks -------------------------------------------------------------------------------------

struct Block {
  glm::vec3 at, size;
  int r, g, b;
};

// Clear of the flight levels' airstrips and their approaches (the jet's strip ends at x -210 on
// z 150, the cargo plane's at x 200 on z -150), of the courses on the core's streets, and low
// where the craft come in.
const Block district_blocks[] = {
    // South, between the core and the avenue.
    {{-40, 9, -187}, {30, 18, 20}, 170, 160, 150},   {{-95, 7, -187}, {34, 14, 20}, 150, 160, 175},
    {{-150, 10, -187}, {30, 20, 20}, 185, 170, 145}, {{40, 8, -187}, {30, 16, 20}, 160, 150, 165},
    {{95, 11, -187}, {34, 22, 20}, 175, 165, 140},   {{150, 7, -187}, {30, 14, 20}, 140, 150, 160},
    // South, between the avenue and the ring.
    {{-40, 12, -244}, {34, 24, 22}, 150, 150, 165},  {{-110, 9, -244}, {40, 18, 22}, 180, 165, 150},
    {{-180, 8, -244}, {40, 16, 22}, 160, 170, 150},  {{40, 10, -244}, {34, 20, 22}, 190, 175, 155},
    {{110, 13, -244}, {40, 26, 22}, 145, 155, 170},  {{180, 9, -244}, {40, 18, 22}, 170, 150, 150},
    // East, between the core and the east side street.
    {{197, 10, -95}, {30, 20, 40}, 165, 160, 170},   {{197, 8, -40}, {30, 16, 40}, 185, 175, 150},
    {{197, 12, 50}, {30, 24, 60}, 150, 160, 170},    {{197, 9, 150}, {30, 18, 60}, 175, 160, 145},
    // West, between the core and the west side street (none near the jet's strip).
    {{-197, 9, -95}, {30, 18, 40}, 160, 165, 150},   {{-197, 11, -40}, {30, 22, 40}, 150, 150, 170},
    {{-197, 8, 50}, {30, 16, 60}, 180, 170, 150},
    // North, between the core and the river.
    {{40, 7, 187}, {30, 14, 18}, 175, 165, 150},     {{100, 9, 187}, {40, 18, 18}, 155, 160, 175},
    {{165, 8, 187}, {40, 16, 18}, 185, 170, 145},    {{-60, 5, 187}, {30, 10, 18}, 165, 155, 160},
    // North-east, between the river and the ring.
    {{40, 10, 245}, {30, 20, 20}, 150, 160, 170},    {{100, 13, 245}, {40, 26, 20}, 175, 160, 150},
    {{170, 9, 245}, {40, 18, 20}, 160, 150, 165},
    // Warehouses between the side streets and the ring.
    {{250, 4, -150}, {14, 8, 60}, 140, 140, 135},    {{250, 4, 60}, {14, 8, 60}, 150, 145, 135},
    {{-250, 4, -120}, {14, 8, 60}, 145, 140, 140},   {{-250, 4, 40}, {14, 8, 60}, 150, 150, 140},
};

void blocks(Object& env) {
  Object& b = parts::node(env, "DistrictBlocks");
  int seed = 100;
  for (const Block& k : district_blocks) {
    city_block(b, "DistrictBlock" + std::to_string(seed), k.at, k.size, rgb(k.r, k.g, k.b), seed);
    ++seed;
  }
}

// ---- trees and lamps ----------------------------------------------------------------------------

void trees_and_lamps(Object& env) {
  Object& t = parts::node(env, "DistrictTrees");
  Object& l = parts::node(env, "DistrictLamps");
  int nt = 0, nl = 0;
  // The avenue's median: a row of trees, lamps on both pavements.
  for (float x = -250; x <= 250; x += 20) {
    if (std::abs(x) < 14 || std::abs(std::abs(x) - 230) < 10) continue;
    street_tree(t, "AvenueTree" + std::to_string(nt), {x, 0.12f, -215}, 1.1f, nt);
    ++nt;
  }
  for (float x = -245; x <= 245; x += 35) {
    if (std::abs(x) < 14 || std::abs(std::abs(x) - 230) < 10) continue;
    street_lamp(l, "AvenueLamp" + std::to_string(nl++), {x, 0, -215 - 12.2f}, 0);
    street_lamp(l, "AvenueLamp" + std::to_string(nl++), {x + 17, 0, -215 + 12.2f}, 0);
  }
  // The side streets: lamps on the inner pavement.
  for (float s : {-1.0f, 1.0f})
    for (float z = -245; z <= 245; z += 35) {
      if (std::abs(z - river_z) < 20 || std::abs(z + 215) < 16 || std::abs(z) < 10 || std::abs(z - 100) < 10) continue;
      street_lamp(l, "SideLamp" + std::to_string(nl++), {s * (230 - 6.7f), 0, z}, s);
    }
  // Trees along the ring's inner verge.
  for (float x = -240; x <= 240; x += 30) {
    if (std::abs(x) < 15 || std::abs(std::abs(x) - 230) < 10) continue;
    street_tree(t, "RingTree" + std::to_string(nt), {x, 0, -ring_inner + 4}, 1.0f, nt);
    ++nt;
  }
}

}  // namespace

void add_city_districts(engine::World&, Object& env) {
  auto& streets = *env.find_child("StreetGraph")->get_component<engine::StreetGraph>();
  // The avenue across the south, joining the ring's two sides.
  add_street_strip(env, "Avenue", false, -215, -ring_inner, ring_inner, 22, {{-230, 9}, {0, 11}, {230, 9}}, 4);
  streets.add_street({{-edges::ring, 0, -215}, {-230, 0, -215}, {-150, 0, -215}, {0, 0, -215}, {150, 0, -215}, {230, 0, -215},
                      {edges::ring, 0, -215}});
  // A side street down each side, from the ring in the south to the ring in the north.
  for (float x : {-230.0f, 230.0f}) {
    add_street_strip(env, x < 0 ? "WestSideStreet" : "EastSideStreet", true, x, -ring_inner, ring_inner, 9,
                     {{-215, 15}, {0, 11}, {100, 11}});
    streets.add_street({{x, 0, -edges::ring}, {x, 0, -215}, {x, 0, -100}, {x, 0, 0}, {x, 0, 100}, {x, 0, river_z},
                        {x, 0, edges::ring}});
  }
  river(env);
  park(env);
  blocks(env);
  trees_and_lamps(env);
}

}  // namespace content
