// The city's dressing: lane markings, pavements and crossings, windows and roofs on the blocks,
// more blocks where no mission or traffic passes, trees and street lamps, and the glow of the
// mission markers. Only the new blocks carry colliders; everything else is drawn only.
#include <cmath>
#include <string>

#include "content/models.h"
#include "content/kit.h"
#include "content/models_parts.h"
#include "engine/physics.h"

namespace content {

void MarkerGlow::late_update() {
  engine::Renderer* s = source.try_get();
  const bool on = s && s->enabled();
  for (auto& p : parts)
    if (engine::Renderer* r = p.try_get(); r && r->enabled() != on) r->set_enabled(on);
}

namespace {

using engine::Color;
using engine::MaterialRef;
using engine::Object;
using parts::part;
using parts::Shape;

using kit::rgb;

MarkerGlow& glow_of(Object& marker) {
  auto& glow = marker.add_component<MarkerGlow>();
  glow.source = marker.get_component<engine::Renderer>();
  return glow;
}

void keep(MarkerGlow& glow, Object& o) { glow.parts.push_back(o.get_component<engine::Renderer>()); }

// ---- streets ------------------------------------------------------------------------------------

struct Street {
  bool along_z;  // the main street runs north-south, the cross streets east-west
  float at;      // its middle across
  float from, to;
};
const Street streets[] = {{true, 0, -160, 160}, {false, 0, -160, 160}, {false, 100, -160, 160}};
constexpr float half_width = 7;
// The crossings along each street, where its pavements stop.
const float main_crossings[] = {0, 100};
const float cross_crossings[] = {0};

/// A strip along a street, `offset` across from its middle, between `from` and `to` along it.
Object& strip(Object& parent, const std::string& name, const Street& s, float offset, float from, float to, float width,
              float y, float height, const MaterialRef& m) {
  const float mid = (from + to) * 0.5f, len = to - from;
  glm::vec3 at = s.along_z ? glm::vec3{s.at + offset, y, mid} : glm::vec3{mid, y, s.at + offset};
  glm::vec3 size = s.along_z ? glm::vec3{width, height, len} : glm::vec3{len, height, width};
  return part(parent, name, Shape::box, at, size, m);
}

void streets_and_pavements(Object& city) {
  MaterialRef yellow = parts::paint("LaneYellow", rgb(235, 190, 40));
  MaterialRef white = parts::paint("LaneWhite", rgb(235, 235, 235));
  MaterialRef pavement = parts::paint("Pavement", rgb(165, 162, 155));
  MaterialRef kerb = parts::paint("KerbStone", rgb(205, 205, 200));
  int k = 0;
  for (const Street& s : streets) {
    const std::string id = std::to_string(k++);
    // The road's own pieces stop short of each crossing, so the markings don't run over them.
    std::vector<float> cuts;
    if (s.along_z) cuts.assign(std::begin(main_crossings), std::end(main_crossings));
    else cuts.assign(std::begin(cross_crossings), std::end(cross_crossings));
    float from = s.from;
    int piece = 0;
    auto run = [&](float a, float b) {
      const std::string n = id + "_" + std::to_string(piece++);
      strip(city, "CentreLine" + n, s, 0, a, b, 0.35f, 0.025f, 0.01f, yellow);
      for (float side : {-1.0f, 1.0f}) {
        strip(city, "EdgeLine" + n, s, side * (half_width - 0.6f), a, b, 0.2f, 0.025f, 0.01f, white);
        // The east pavement of the main street is its kerb already.
        if (!(s.along_z && side > 0)) strip(city, "Pavement" + n, s, side * (half_width + 2), a, b, 4, 0.05f, 0.1f, pavement);
        strip(city, "KerbEdge" + n, s, side * (half_width + 0.15f), a, b, 0.3f, 0.08f, 0.16f, kerb);
      }
    };
    for (float c : cuts) {
      if (c - half_width > from) run(from, c - half_width);
      from = c + half_width;
    }
    if (s.to > from) run(from, s.to);
  }
  // Zebra crossings on the main street either side of each crossing.
  MaterialRef zebra = parts::paint("Zebra", rgb(240, 240, 240));
  for (float c : main_crossings)
    for (float side : {-1.0f, 1.0f}) {
      const float z = c + side * (half_width + 1.8f);
      part(city, "Zebra" + std::to_string(int(c)) + (side < 0 ? "S" : "N"), Shape::box, {0, 0.025f, z},
           {12, 0.01f, 2.4f}, zebra);
      // The gaps between the stripes: road-coloured bars across the white.
      MaterialRef road = parts::paint("ZebraGap", rgb(50, 50, 55));
      for (int i = 0; i < 5; ++i)
        part(city, "ZebraGap" + std::to_string(i), Shape::box, {-5 + 2.5f * float(i), 0.03f, z}, {0.9f, 0.01f, 2.5f}, road);
    }
}

// ---- blocks -------------------------------------------------------------------------------------

/// Window rows round a block: one band of glass per floor just proud of every wall, split into
/// windows by a few pillars that run up each face, and a roof with a parapet and a plant room.
void windows_and_roof(Object& block, glm::vec3 size, Color wall, int seed) {
  MaterialRef glass = parts::glow("WindowGlass" + std::to_string(seed % 3),
                                  seed % 3 == 0 ? rgb(70, 100, 140) : seed % 3 == 1 ? rgb(60, 85, 110) : rgb(90, 120, 150),
                                  {0.05f, 0.07f, 0.1f, 1});
  MaterialRef frame = parts::paint("WallFrame", parts::shade(wall, 0.85f));
  MaterialRef roof = parts::paint("RoofTop", parts::shade(wall, 0.6f));
  const float bottom = -size.y * 0.5f;
  const int floors = std::max(1, int((size.y - 3.0f) / 3.5f));
  for (int f = 0; f < floors; ++f)
    part(block, "Windows" + std::to_string(f), Shape::box, {0, bottom + 2.6f + 3.5f * float(f), 0},
         {size.x + 0.1f, 1.5f, size.z + 0.1f}, glass);
  const float band_top = bottom + 2.6f + 3.5f * float(floors - 1) + 0.8f, band_bottom = bottom + 1.8f;
  const float h = band_top - band_bottom, y = (band_top + band_bottom) * 0.5f;
  for (int i = 1; i <= 3; ++i) {
    const float t = float(i) / 4.0f - 0.5f;
    part(block, "PillarX" + std::to_string(i), Shape::box, {t * size.x, y, 0}, {0.5f, h, size.z + 0.2f}, frame);
    part(block, "PillarZ" + std::to_string(i), Shape::box, {0, y, t * size.z}, {size.x + 0.2f, h, 0.5f}, frame);
  }
  // A door-high band of darker stone at street level.
  part(block, "Plinth", Shape::box, {0, bottom + 0.6f, 0}, {size.x + 0.14f, 1.2f, size.z + 0.14f}, roof);
  // Kept low: the roof fan of one block turns just above it.
  part(block, "Parapet", Shape::box, {0, size.y * 0.5f + 0.12f, 0}, {size.x + 0.3f, 0.24f, size.z + 0.3f}, frame);
  part(block, "Roof", Shape::box, {0, size.y * 0.5f + 0.26f, 0}, {size.x - 0.4f, 0.04f, size.z - 0.4f}, roof);
  part(block, "PlantRoom", Shape::box, {-size.x * 0.25f, size.y * 0.5f + 1.3f, size.z * 0.25f},
       {size.x * 0.3f, 2.2f, size.z * 0.25f}, parts::paint("PlantRoom", rgb(150, 150, 150)));
}

// Blocks away from the streets, the traffic's loop, the levels' courses and the flight paths.
const struct {
  glm::vec3 at, size;
  int r, g, b;
} more_blocks[] = {
    {{-75, 10, 25}, {24, 20, 24}, 180, 150, 130}, {{-75, 13, 72}, {24, 26, 24}, 150, 160, 175},
    {{125, 9, 30}, {24, 18, 30}, 200, 185, 160},  {{125, 12, 75}, {20, 24, 20}, 140, 135, 150},
    {{-75, 8, -110}, {24, 16, 30}, 175, 165, 140}, {{-50, 9, -85}, {16, 18, 18}, 160, 150, 165},
};

// ---- trees and lamps ----------------------------------------------------------------------------

void tree(Object& parent, const std::string& name, glm::vec3 at, float scale, const MaterialRef& bark,
          const MaterialRef& leaves) {
  Object& t = parts::node(parent, name, at);
  part(t, "Trunk", Shape::cylinder, {0, 1.2f * scale, 0}, {0.35f * scale, 2.4f * scale, 0.35f * scale}, bark);
  part(t, "Crown", Shape::sphere, {0, 3.4f * scale, 0}, {2.8f * scale, 3.0f * scale, 2.8f * scale}, leaves);
}

void lamp(Object& parent, const std::string& name, glm::vec3 at, float towards_x, const MaterialRef& pole,
          const MaterialRef& light) {
  Object& l = parts::node(parent, name, at);
  // Nothing bumps into it (it stands where people walk), but a camera comes in in front of it.
  Object& p = part(l, "Pole", Shape::cylinder, {0, 3, 0}, {0.18f, 6, 0.18f}, pole);
  p.set_layer(kit::layer_view_blockers);
  kit::trigger(p, {0.18f, 6, 0.18f});
  // The arm and its lamp in one lit bar, out over the road (lamps along the cross streets face it
  // along z).
  const bool along_z = towards_x == 0;
  part(l, "Lamp", Shape::box, along_z ? glm::vec3{0, 5.85f, 0.9f} : glm::vec3{towards_x * 0.9f, 5.85f, 0},
       along_z ? glm::vec3{0.3f, 0.16f, 1.8f} : glm::vec3{1.8f, 0.16f, 0.3f}, light);
}

bool near_any(float z, std::initializer_list<float> spots, float reach) {
  for (float s : spots)
    if (std::abs(z - s) < reach) return true;
  return false;
}

void trees_and_lamps(Object& city) {
  MaterialRef bark = parts::paint("Bark", rgb(100, 70, 45));
  MaterialRef leaves[] = {parts::paint("Leaves0", rgb(60, 130, 55)), parts::paint("Leaves1", rgb(80, 150, 60)),
                          parts::paint("Leaves2", rgb(50, 115, 70))};
  MaterialRef pole = parts::paint("LampPole", rgb(70, 75, 80));
  MaterialRef light = parts::glow("LampLight", rgb(255, 240, 200), {1.3f, 1.2f, 0.9f, 1});
  Object& trees = parts::node(city, "Trees");
  Object& lamps = parts::node(city, "StreetLamps");
  int t = 0, l = 0;
  // Along the main street: trees on the west verge and east beyond the parked cars, lamps on the
  // pavements.
  for (float z = -150; z <= 150; z += 20) {
    if (near_any(z, {0, 100}, 12)) continue;
    tree(trees, "Tree" + std::to_string(t), {-13.5f, 0, z}, 1.0f + 0.15f * float(t % 3), bark, leaves[t % 3]);
    ++t;
    if (!near_any(z, {-75, 120}, 10)) {
      tree(trees, "Tree" + std::to_string(t), {20, 0, z + 6}, 0.9f + 0.15f * float(t % 3), bark, leaves[t % 3]);
      ++t;
    }
  }
  for (float z = -145; z <= 150; z += 30) {
    if (near_any(z, {0, 100}, 10)) continue;
    lamp(lamps, "Lamp" + std::to_string(l++), {-8.2f, 0, z}, 1, pole, light);
    lamp(lamps, "Lamp" + std::to_string(l++), {8.2f, 0, z + 15}, -1, pole, light);
  }
  // Along the cross streets, both sides, clear of the main street and the crossings' corners.
  for (float zc : {0.0f, 100.0f})
    for (float x = -150; x <= 150; x += 30) {
      if (std::abs(x) < 15) continue;
      lamp(lamps, "Lamp" + std::to_string(l++), {x, 0, zc - 8.2f}, 0, pole, light);
      if (!near_any(x, {80}, 8) && !(zc == 100 && x > 0 && x < 30))
      {
        tree(trees, "Tree" + std::to_string(t), {x + 15, 0, zc + 12.5f}, 1.0f, bark, leaves[t % 3]);
        ++t;
      }
    }
}

}  // namespace

Object& city_block(Object& parent, const std::string& name, glm::vec3 at, glm::vec3 size, Color wall, int seed) {
  Object& o = part(parent, name, Shape::box, at, size, parts::paint("BlockWall", wall));
  o.add_component<engine::BoxCollider>().set_size(size);
  windows_and_roof(o, size, wall, seed);
  return o;
}

void street_tree(Object& parent, const std::string& name, glm::vec3 at, float scale, int shade) {
  const MaterialRef bark = parts::paint("Bark", rgb(100, 70, 45));
  const MaterialRef leaves[] = {parts::paint("Leaves0", rgb(60, 130, 55)), parts::paint("Leaves1", rgb(80, 150, 60)),
                                       parts::paint("Leaves2", rgb(50, 115, 70))};
  tree(parent, name, at, scale, bark, leaves[((shade % 3) + 3) % 3]);
}

void street_lamp(Object& parent, const std::string& name, glm::vec3 at, float towards_x) {
  const MaterialRef pole = parts::paint("LampPole", rgb(70, 75, 80));
  const MaterialRef light = parts::glow("LampLight", rgb(255, 240, 200), {1.3f, 1.2f, 0.9f, 1});
  lamp(parent, name, at, towards_x, pole, light);
}

void add_marker_glow(Object& marker, float radius, float ground, Color color, float pillar) {
  MarkerGlow& glow = glow_of(marker);
  Color bright = color;
  MaterialRef ring = parts::glow(marker.name() + "Ring", bright, {color.r * 1.5f, color.g * 1.5f, color.b * 1.5f, 1});
  MaterialRef inner = parts::see_through(marker.name() + "Inner", parts::shade(color, 0.6f), 0.35f);
  MaterialRef light = parts::see_through(marker.name() + "Light", color, 0.22f);
  light->set_color("_EmissionColor", {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, 1});
  keep(glow, part(marker, "GlowRing", Shape::cylinder, {0, ground + 0.08f, 0}, {2 * radius + 0.6f, 0.06f, 2 * radius + 0.6f}, ring));
  keep(glow, part(marker, "GlowInner", Shape::cylinder, {0, ground + 0.1f, 0}, {2 * radius - 0.4f, 0.06f, 2 * radius - 0.4f}, inner));
  keep(glow, part(marker, "LightPillar", Shape::cylinder, {0, ground + pillar * 0.5f, 0}, {radius * 1.2f, pillar, radius * 1.2f}, light));
  // A bright band floating over the pillar's foot, easy to spot between cars.
  keep(glow, part(marker, "GlowBand", Shape::cylinder, {0, ground + 2.5f, 0}, {radius * 1.25f, 0.25f, radius * 1.25f}, ring));
}

void add_ring_glow(Object& ring, float diameter, Color color) {
  // The ring object is a disc on its edge (its local y along the road): a see-through glowing face
  // inside a frame of eight bright bars.
  MarkerGlow& glow = glow_of(ring);
  if (auto r = ring.get_component<engine::Renderer>(); !r.empty()) {
    auto face = parts::see_through(ring.name() + "Face", color, 0.3f);
    face->set_color("_EmissionColor", {color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, 1});
    r->set_shared_material(face);
  }
  MaterialRef rim = parts::glow(ring.name() + "Rim", color, {color.r * 1.6f, color.g * 1.6f, color.b * 1.6f, 1});
  const float rr = diameter * 0.5f, side = 2 * rr * std::tan(3.14159265f / 8) + 0.05f;
  for (int i = 0; i < 8; ++i) {
    const float a = (float(i) + 0.5f) * 3.14159265f / 4;
    keep(glow, part(ring, "RimBar" + std::to_string(i), Shape::box, {std::cos(a) * rr, 0, std::sin(a) * rr},
                    {0.3f, 0.3f, side}, rim, {0, -glm::degrees(a), 0}));
  }
}

void dress_city(engine::World& w, Object& env) {
  Object& city = parts::node(env, "CityDressing");
  streets_and_pavements(city);
  // Windows and roofs on the blocks the city already has.
  int seed = 0;
  for (Object* c : env.children()) {
    if (c->name().rfind("Building", 0) != 0) continue;
    auto box = c->get_component<engine::BoxCollider>();
    auto r = c->get_component<engine::Renderer>();
    if (box.empty() || r.empty()) continue;
    windows_and_roof(*c, box->size(), r->shared_material()->color(), seed++);
  }
  Object& blocks = parts::node(city, "Blocks");
  for (const auto& b : more_blocks) {
    city_block(blocks, "Block" + std::to_string(seed), b.at, b.size, rgb(b.r, b.g, b.b), seed);
    ++seed;
  }
  trees_and_lamps(city);
  (void)w;
}

}  // namespace content
