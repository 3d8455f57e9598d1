#include "content/vehicles.h"

#include <algorithm>
#include <string>

#include "content/city_props.h"
#include "content/craft_flight.h"
#include "content/crop_field.h"
#include "content/kit.h"
#include "content/models.h"
#include "content/vehicle_handling.h"
#include "engine/audio.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/spline_walker.h"
#include "game/gameplay/HandleTyreGrip.h"
#include "game/gameplay/SirenBlink.h"
#include "game/missions/CarComponents.h"
#include "game/shared/vehicle_numbers.h"

namespace content {
namespace {

using engine::Color;
using engine::Object;
using engine::World;
using kit::rgb;

struct Model {
  const char* name;
  glm::vec3 size;  // width, height, length
  Color color;
};

// Vehicle numbers 0 to 9: taxi, heli-car, tractor, bus, cargo plane, mega-stunt car, jeep, stunt
// car, craft, jet.
const Model models[vehicles::count] = {
    {"Taxi", {2.0f, 1.5f, 4.4f}, rgb(240, 200, 30)},     {"HeliCar", {2.0f, 1.6f, 4.6f}, rgb(200, 40, 40)},
    {"Tractor", {2.2f, 2.4f, 4.0f}, rgb(40, 160, 60)},   {"Bus", {2.6f, 3.0f, 10.0f}, rgb(230, 120, 20)},
    {"CargoPlane", {4.0f, 3.0f, 14.0f}, rgb(150, 150, 160)}, {"MegaStuntCar", {2.0f, 1.3f, 4.4f}, rgb(120, 40, 200)},
    {"Jeep", {2.1f, 2.0f, 4.2f}, rgb(90, 110, 60)},      {"StuntCar", {2.0f, 1.3f, 4.3f}, rgb(20, 140, 220)},
    {"Craft", {3.0f, 1.5f, 6.0f}, rgb(220, 220, 230)},   {"Jet", {3.0f, 1.6f, 9.0f}, rgb(60, 60, 70)},
};

engine::AudioClipRef door_open_clip() {
  static engine::AudioClipRef c = engine::make_clip("door open", 0.6f);
  return c;
}
engine::AudioClipRef door_close_clip() {
  static engine::AudioClipRef c = engine::make_clip("door close", 0.4f);
  return c;
}

engine::AudioSource& sound(World& w, Object& parent, const std::string& name, engine::AudioClipRef clip) {
  Object& o = w.create_object(name, &parent);
  auto& s = o.add_component<engine::AudioSource>();
  s.set_clip(std::move(clip));
  return s;
}

/// A path container with its points as children, in the vehicle's own frame.
Object& path(World& w, Object& parent, const std::string& name, std::initializer_list<glm::vec3> points) {
  Object& p = kit::node(w, name, &parent);
  p.add_component<engine::PathContainer>();
  int i = 0;
  for (glm::vec3 at : points) kit::node(w, "Point" + std::to_string(i++), &p, at);
  return p;
}

// The mega-stunt car and the jeep carry a roof light bar.
bool has_siren(int n) { return n == 5 || n == 6; }

// Red and blue lights on the roof. The red one starts dark, so it lights at once and the two
// alternate.
void siren(World& w, Object& root, const Model& m) {
  const struct {
    const char* name;
    float x;
    Color on;
    bool starts_dark;
  } lights[] = {{"SirenRed", -0.35f, {3, 0, 0, 3}, true}, {"SirenBlue", 0.35f, {0, 0, 3, 3}, false}};
  for (const auto& l : lights) {
    Object& light = kit::node(w, l.name, &root, {l.x, m.size.y * 0.5f + 0.15f, 0});
    auto& blink = light.add_component<SirenBlink>();
    engine::Renderer& lamp = kit::draw(light, engine::Renderer::Shape::box, {0.6f, 0.25f, 0.4f}, rgb(60, 60, 70));
    if (l.starts_dark) lamp.shared_material()->set_color("_EmissionColor", blink.offColor);
    blink.rend = engine::Ref<engine::Renderer>(lamp);
    blink.onColor = l.on;
  }
}

// The drivable car: one body collider tagged "Player", the car controller, and what the missions
// use (the bus's drop paths and view, the other cars' passenger paths).
void drivable_car(World& w, Object& root, int n) {
  const Model& m = models[n];
  root.set_tag("Player");
  // Where a car starts unless its level places it: the southbound end of the main street, heading north.
  root.set_local_position({-3, handling::ride_height(n, m.size) + 0.05f, -75});
  kit::draw(root, engine::Renderer::Shape::box, m.size, m.color);
  auto& shell = root.add_component<engine::BoxCollider>();
  shell.set_size(m.size);
  // The tyres hold the road; the body itself slides, so a nose that touches down on a landing
  // scrapes instead of tripping the car over it.
  shell.set_friction(0.1f);
  auto& body = root.add_component<engine::Rigidbody>();
  // Wheels, springs, drive and steering of this vehicle's kind, fitted to its own body.
  engine::CarTuning& tuning = root.add_component<engine::CarController>().tuning;
  handling::apply(n, m.size, tuning);
  body.set_mass(tuning.mass);
  // A tenth of the usual downforce: more pins our springs to their stops at town speeds.
  root.add_component<HandleTyreGrip>().downforce = 5500;
  auto& cc = root.add_component<CarComponents>();
  cc.index = n;

  if (n == 3) {
    // The bus's drop-offs: a path for each of the two passengers who get off, and the view.
    float side = m.size.x * 0.5f + 1.5f;
    Object& first = path(w, root, "DropPath1", {{-side, 0, 0}, {-side - 3, 0, 1}, {-side - 6, 0, 2}});
    Object& view = kit::node(w, "DropView", &root, {0, 6, -10}, {20, 0, 0});
    view.add_component<engine::Camera>();
    view.set_tag(std::string(engine::Camera::main_tag));
    view.set_active(false);
    Object& second = path(w, root, "DropPath2", {{-side, 0, -2}, {-side - 3, 0, -3}, {-side - 6, 0, -4}});
    cc.dropPaths = {first.get_component<engine::PathContainer>(), second.get_component<engine::PathContainer>()};
    cc.dropView = engine::Ref<Object>(view);
  } else {
    // Passenger stops: the way in to the driver-side door, and the way out.
    float door = m.size.x * 0.5f + 0.3f, ground = -(m.size.y * 0.5f + 0.3f);
    cc.getInPath = path(w, root, "GetInPath", {{-door - 8, ground, 1}, {-door - 4, ground, 0.5f}, {-door, ground, 0}})
                       .get_component<engine::PathContainer>();
    cc.getOutPath = path(w, root, "GetOutPath", {{-door, ground, 0}, {-door - 4, ground, -0.5f}, {-door - 8, ground, -1}})
                        .get_component<engine::PathContainer>();
  }
  cc.pick = engine::Ref<engine::AudioSource>(sound(w, root, "PickSound", engine::make_clip("pick", 0.3f)));
  add_ring_chime(root);  // the rings of the city and the stunt courses chime for the car
  if (n == 2) add_farming_tool(root, m.size);  // the tractor works the crop field
  if (has_siren(n)) siren(w, root, m);
  dress_vehicle(root, n, m.size, m.color);
}

// A craft: a plain flying object, kinematic, one collider tagged "Player".
void drivable_craft(World& w, Object& root, int n) {
  const Model& m = models[n];
  root.set_tag("Player");
  root.set_local_position({0, 40, 0});
  kit::draw(root, engine::Renderer::Shape::box, m.size, m.color);
  kit::box(w, "Wings", &root, {0, 0, 0}, {m.size.x * 3, 0.3f, m.size.z * 0.3f}, m.color, false);
  root.add_component<engine::BoxCollider>().set_size(m.size);
  root.add_component<engine::Rigidbody>().set_kinematic(true);
  handling::apply(n, root.add_component<CraftFlight>());
  auto& cc = root.add_component<CarComponents>();
  cc.index = n;
  dress_vehicle(root, n, m.size, m.color);
  if (n == 4) {
    // Parked on its level's strip, the cargo plane lowers its tail ramp for the car it carries.
    Object& ramp = kit::node(w, "CargoRamp", &root, {0, -m.size.y * 0.5f + 0.2f, -m.size.z * 0.5f - 1.5f}, {-15, 0, 0});
    ramp.set_active(false);
    kit::draw(ramp, engine::Renderer::Shape::box, {2.8f, 0.2f, 3.2f}, rgb(110, 110, 120));
    ramp.add_component<CraftParking>();
    cc.Parkobj = engine::Ref<Object>(ramp);
  }
}

// The parked copy: no rigid body, a handle trigger beside the driver's door, the door, the seat.
void parked_copy(World& w, Object& root, int n) {
  const Model& m = models[n];
  kit::draw(root, engine::Renderer::Shape::box, m.size, m.color);
  root.add_component<engine::BoxCollider>().set_size(m.size);
  auto& cc = root.add_component<CarComponents>();
  cc.index = n;

  float half = m.size.x * 0.5f;
  float front = m.size.z * 0.25f;
  // The long ones (bus, cargo plane, jet) board on their right, the side that faces the street the
  // character comes along; a walk round to their far side would be a long way past the next ones.
  const float side = m.size.z > 6 ? 1.0f : -1.0f;
  Object& handle = kit::node(w, "HandleTrigger", &root, {side * (half + 0.9f), -m.size.y * 0.5f + 0.9f, front},
                             {0, -90 * side, 0});
  handle.set_tag("HandleTrigger");
  // The zone reaches out from the door and along the side, so a player walking up to the door is
  // in it before they get there; the handle itself stays where the character opens the door.
  kit::trigger(handle, {std::max(4.0f, m.size.z * 0.7f), 2.2f, 3.2f}, {0, 0.1f, -0.9f});
  Object& door = kit::node(w, "Door", &root, {side * (half + 0.05f), 0.1f, front + 0.6f});
  kit::draw(door, engine::Renderer::Shape::box, {0.1f, m.size.y * 0.6f, 1.2f}, rgb(30, 30, 30)).offset = {0, 0, -0.6f};
  Object& seat = kit::node(w, "SitPoint", &root, {-half + 0.5f, -m.size.y * 0.5f + 0.4f, front});
  cc.handleTrigger = engine::Ref<Object>(handle);
  cc.door = engine::Ref<Object>(door);
  cc.sitPoint = engine::Ref<Object>(seat);
  cc.openDoor = engine::Ref<engine::AudioSource>(sound(w, root, "OpenDoorSound", door_open_clip()));
  cc.closeDoor = engine::Ref<engine::AudioSource>(sound(w, root, "CloseDoorSound", door_close_clip()));
  cc.flipdoor = false;
  if (has_siren(n)) siren(w, root, m);
  dress_vehicle(root, n, m.size, m.color);
}

}  // namespace

void add_vehicle_templates(World& world) {
  for (int n = 0; n < vehicles::count; ++n) {
    std::string name = std::string(models[n].name);
    world.add_template("Cars/" + std::to_string(n) + name, [n](Object& root) {
      World& w = root.world();
      if (vehicles::is_craft(n)) drivable_craft(w, root, n);
      else drivable_car(w, root, n);
    });
  }
  for (int n = 0; n < vehicles::count; ++n) {
    world.add_template("SpawnCar/Parked" + std::to_string(n) + std::string(models[n].name),
                       [n](Object& root) { parked_copy(root.world(), root, n); });
  }
  world.add_template("Traffic/Car", [](Object& root) {
    World& w = root.world();
    root.set_layer(kit::layer_traffic);
    kit::draw(root, engine::Renderer::Shape::box, {2.0f, 1.5f, 4.4f}, rgb(180, 180, 190));
    root.add_component<engine::BoxCollider>().set_size({2.0f, 1.5f, 4.4f});
    root.add_component<engine::Rigidbody>().set_mass(1200);
    root.add_component<engine::CarController>();
    root.add_component<CarComponents>().index = 0;
    Object& handle = kit::node(w, "HandleTraffic", &root, {-1.9f, 0, 0.8f});
    handle.set_tag("HandleTraffic");
    handle.set_layer(kit::layer_traffic);
    kit::trigger(handle, {1.6f, 2.0f, 1.6f});
    // A few paints, in turn, so the traffic isn't one grey car.
    static const Color paints[] = {rgb(180, 180, 190), rgb(40, 70, 140), rgb(150, 30, 35), rgb(230, 230, 225), rgb(30, 30, 35)};
    static int next = 0;
    dress_traffic_car(root, {2.0f, 1.5f, 4.4f}, paints[next++ % 5]);
  });
}

}  // namespace content
