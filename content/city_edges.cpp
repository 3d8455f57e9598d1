// The city's edges. The streets run out to a ring road; a concrete barrier and, behind it, a wall
// nobody sees stand along the ring's outer side; beyond them fields, hills and a lake go out to a
// horizon where the ground fades into the sky's own colour.
#include "content/city_edges.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/city_districts.h"
#include "content/craft_flight.h"
#include "content/kit.h"
#include "content/models_parts.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/street_graph.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/gameplay/DriveVehicle.h"

namespace content {

bool CityBounds::hold(engine::Object& mover, float dt) const {
  glm::vec3 p = mover.position();
  bool held = false;
  engine::Rigidbody* rb = mover.get_component<engine::Rigidbody>().try_get();
  for (int axis : {0, 2}) {
    if (std::abs(p[axis]) <= limit) continue;
    const float side = p[axis] > 0 ? 1.0f : -1.0f;
    p[axis] = side * limit;
    held = true;
    if (rb && !rb->is_kinematic()) {
      glm::vec3 v = rb->velocity();
      if (v[axis] * side > 0) v[axis] = 0;
      rb->set_velocity(v);
    }
  }
  if (held) mover.set_position(p);
  // A craft flies on by itself: past the turning line, heading out, it swings round for the middle.
  if (CraftFlight* craft = mover.get_component<CraftFlight>().try_get(); craft && !craft->parked) {
    const glm::vec3 at = mover.position();
    if (std::max(std::abs(at.x), std::abs(at.z)) > turn_back) {
      glm::vec3 home = -at;
      home.y = 0;
      const glm::vec3 f = mover.forward();
      const float side = f.x * home.z - f.z * home.x;  // > 0: the middle lies to the left
      if (glm::dot(glm::vec3(f.x, 0, f.z), home) < glm::length(home) * 0.95f)
        mover.rotate({0, (side > 0 ? -1.0f : 1.0f) * turn_speed * dt, 0});
    }
  }
  return held;
}

void CityBounds::fixed_update() {
  const float dt = engine::time().fixed_delta;
  // What carries the player's tag changes with the missions; looking it up now and then is enough.
  refresh_in_ -= dt;
  if (refresh_in_ <= 0) {
    refresh_in_ = 0.5f;
    movers_ = world().find_all_with_tag("Player");
    if (DriveVehicle* walker = DriveVehicle::ins.get().try_get()) movers_.emplace_back(walker->object());
  }
  if (auto car = engine::vehicle_manager().active_player_vehicle(); car.alive()) hold(car->object(), dt);
  for (const auto& ref : movers_)
    if (engine::Object* o = ref.try_get(); o && o->active_in_hierarchy()) hold(*o, dt);
}

namespace {

using engine::Object;
using engine::World;
using kit::rgb;
using parts::part;
using parts::Shape;

constexpr float road_width = 14;

void ring_road(Object& env, engine::StreetGraph& streets) {
  using edges::barrier;
  using edges::ring;
  Object& roads = parts::node(env, "RingRoad");
  auto asphalt = parts::paint("RingAsphalt", rgb(50, 50, 55));
  auto yellow = parts::paint("RingLineYellow", rgb(235, 190, 40));
  auto white = parts::paint("RingLineWhite", rgb(235, 235, 235));
  auto concrete = parts::paint("Barrier", rgb(200, 198, 190));
  auto stripe = parts::paint("BarrierStripe", rgb(220, 60, 40));
  const float len = 2 * ring + road_width;
  for (int i = 0; i < 4; ++i) {
    // Sides: south, north (along x), west, east (along z).
    const bool along_x = i < 2;
    const float s = (i % 2 == 0) ? -1.0f : 1.0f;
    auto at = [&](float across, float y) {
      return along_x ? glm::vec3{0, y, s * (ring + across)} : glm::vec3{s * (ring + across), y, 0};
    };
    auto size = [&](float w, float h, float l) { return along_x ? glm::vec3{l, h, w} : glm::vec3{w, h, l}; };
    const std::string n = std::to_string(i);
    part(roads, "RingRoad" + n, Shape::box, at(0, 0.01f), size(road_width, 0.02f, len), asphalt);
    part(roads, "RingRoadCentre" + n, Shape::box, at(0, 0.025f), size(0.35f, 0.01f, len - road_width), yellow);
    for (float e : {-1.0f, 1.0f})
      part(roads, "RingRoadEdge" + n, Shape::box, at(e * (road_width * 0.5f - 0.6f), 0.025f), size(0.2f, 0.01f, len), white);
    // The barrier: a low concrete wall with a red band, solid, on the ring's outer side.
    const float out = barrier - ring;
    const glm::vec3 wall_size = size(0.6f, 0.9f, 2 * barrier + 0.6f);
    part(roads, "RingBarrier" + n, Shape::box, at(out, 0.45f), wall_size, concrete)
        .add_component<engine::BoxCollider>()
        .set_size(wall_size);
    part(roads, "RingBarrierBand" + n, Shape::box, at(out - 0.31f, 0.6f), size(0.02f, 0.2f, 2 * barrier), stripe);
    // Behind it a wall nobody sees, high above anything that flies, for whatever comes at it fast.
    Object& high = parts::node(roads, "EdgeWall" + n, at(out + 1.3f, 150));
    high.add_component<engine::BoxCollider>().set_size(size(2, 300, 2 * barrier + 4));
  }
  // The ring in the street graph, corner to corner, with points where the streets meet it.
  const float r = ring;
  const float meet[] = {-r, -230, -215, -150, 0, 100, 150, 215, 230, r};
  for (float s : {-r, r}) {
    std::vector<glm::vec3> along_x, along_z;
    for (float t : meet) {
      along_x.push_back({t, 0, s});
      along_z.push_back({s, 0, t});
    }
    streets.add_street(along_x);
    streets.add_street(along_z);
  }
}

/// The core's streets carried on out to the ring.
void runs_to_the_ring(Object& env, engine::StreetGraph& streets) {
  using edges::ring;
  Object& roads = parts::node(env, "RunsToTheRing");
  const float from = 160, to = ring - road_width * 0.5f;
  int k = 0;
  auto run = [&](bool along_z, float at, float s) {
    // The main street's runs meet the avenue in the south (in the north it crosses the river on its
    // bridge), the cross streets' the side streets.
    std::vector<Crossing> crossings;
    if (!along_z) crossings.push_back({s * 230, 8.5f});
    else if (s < 0) crossings.push_back({-215, 15});
    add_street_strip(roads, "Run" + std::to_string(k++), along_z, at, s > 0 ? from : -to, s > 0 ? to : -from, road_width,
                     crossings);
    std::vector<glm::vec3> pts;
    for (float t : {150.0f, 215.0f, 230.0f, ring}) pts.push_back(along_z ? glm::vec3{at, 0, s * t} : glm::vec3{s * t, 0, at});
    streets.add_street(pts);
  };
  for (float s : {-1.0f, 1.0f}) {
    run(true, 0, s);     // the main street, north and south
    run(false, 0, s);    // the first cross street, east and west
    run(false, 100, s);  // the second
  }
}

// ---- beyond the ring ----------------------------------------------------------------------------

/// A small random source of its own, so the country looks the same every run.
struct Scatter {
  unsigned state = 12345;
  float next() {
    state = state * 1664525u + 1013904223u;
    return float(state >> 8) / float(1u << 24);
  }
  float between(float a, float b) { return a + (b - a) * next(); }
};

void country(Object& env) {
  Object& land = parts::node(env, "Country");
  // Fields in a patchwork between the barrier and the hills, left clear where the lake lies.
  const engine::Color crops[] = {rgb(200, 180, 90), rgb(120, 160, 70), rgb(150, 120, 80), rgb(95, 140, 60),
                                 rgb(185, 195, 110)};
  Scatter rnd;
  int f = 0;
  const float cell = 90;
  for (float x = -720; x <= 720; x += cell)
    for (float z = -720; z <= 720; z += cell) {
      if (std::max(std::abs(x), std::abs(z)) < edges::barrier + cell * 0.5f + 10) continue;
      if (x > 250 && z > 250 && glm::length(glm::vec2(x - 560, z - 560)) < 260) continue;  // the lake
      const float w = cell - rnd.between(6, 14), d = cell - rnd.between(6, 14);
      part(land, "Field" + std::to_string(f), Shape::box, {x, 0.02f, z}, {w, 0.02f, d}, parts::paint("Field", crops[f % 5]));
      ++f;
    }
  // A lake off the north-east corner.
  part(land, "Lake", Shape::cylinder, {560, 0.04f, 560}, {480, 0.02f, 420}, parts::paint("LakeWater", rgb(60, 110, 160)));
  // Hills round the horizon: flattened domes, paler with distance.
  const int hills = 28;
  for (int i = 0; i < hills; ++i) {
    const float a = 6.2831853f * (float(i) + rnd.between(-0.3f, 0.3f)) / float(hills);
    const float r = rnd.between(900, 1300);
    const float wide = rnd.between(260, 420), high = rnd.between(60, 150);
    const float shade = rnd.between(0.85f, 1.1f);
    part(land, "Hill" + std::to_string(i), Shape::sphere, {std::sin(a) * r, -high * 0.15f, std::cos(a) * r},
         {wide, high, wide * rnd.between(0.7f, 1.0f)},
         parts::paint("Hill", rgb(int(90 * shade), int(125 * shade), int(80 * shade))));
  }
  // Farm sheds and rows of trees along a few of the field edges, to give the distance a scale.
  auto shed = parts::paint("Shed", rgb(150, 60, 50));
  auto roof = parts::paint("ShedRoof", rgb(90, 90, 95));
  for (int i = 0; i < 10; ++i) {
    const float a = 6.2831853f * (float(i) + 0.5f) / 10.0f;
    const float r = rnd.between(380, 620);
    const glm::vec3 at{std::sin(a) * r, 3, std::cos(a) * r};
    if (at.x > 250 && at.z > 250) continue;
    part(land, "Shed" + std::to_string(i), Shape::box, at, {16, 6, 10}, shed);
    part(land, "ShedRoof" + std::to_string(i), Shape::box, at + glm::vec3(0, 3.2f, 0), {17, 0.4f, 11}, roof);
  }
  auto leaves = parts::paint("Hedge", rgb(55, 105, 50));
  for (int i = 0; i < 16; ++i) {
    const float a = 6.2831853f * float(i) / 16.0f;
    const float r = rnd.between(330, 700);
    part(land, "Hedge" + std::to_string(i), Shape::box, {std::sin(a) * r, 1.5f, std::cos(a) * r},
         {rnd.between(40, 90), 3, 3}, leaves, {0, glm::degrees(a), 0});
  }
}

}  // namespace

void add_city_edges(World& w, Object& env) {
  Object& graph_object = *env.find_child("StreetGraph");
  auto& streets = *graph_object.get_component<engine::StreetGraph>();
  ring_road(env, streets);
  runs_to_the_ring(env, streets);
  country(env);
  w.create_object("CityBounds").add_component<CityBounds>();
  // The ground fades into the sky's colour at the horizon.
  engine::RenderSettings& rs = engine::render_settings();
  rs.fog = true;
  rs.fog_color = rgb(192, 217, 240);
  rs.fog_density = 0.0013f;
}

}  // namespace content
