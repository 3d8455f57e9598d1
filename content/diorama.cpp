/*
 * Builds a small street scene for the menus and keeps the visible vehicle in step with the menu
 * panel. add_diorama places the sun, the street with its blocks and trees, the requested vehicles
 * and the camera, then returns pointers to the camera and the vehicles in request order. With
 * those vehicles and the matching panels in its lists, StoryStage copies each panel's active state
 * to its vehicle in late_update. None of the boxes built here has a collider.
 */
#include "content/diorama.h"

#include <string>

#include "content/kit.h"
#include "content/models.h"
#include "engine/rendering.h"

namespace content {

using engine::Object;
using kit::rgb;

namespace {

struct Body {
  glm::vec3 size;
  engine::Color paint;
};

// The city's vehicles as the menus show them: 0 the taxi, then the mission vehicles.
Body body(int n) {
  static const Body bodies[] = {
      {{1.9f, 1.4f, 4.2f}, rgb(240, 200, 30)}, {{2.2f, 1.4f, 4.4f}, rgb(220, 60, 60)}, {{2.0f, 2.2f, 3.6f}, rgb(60, 160, 60)},
      {{2.6f, 3.0f, 8.0f}, rgb(240, 200, 40)}, {{6.0f, 1.6f, 7.0f}, rgb(170, 170, 180)}, {{2.0f, 1.2f, 4.2f}, rgb(250, 120, 20)},
      {{2.2f, 1.8f, 4.0f}, rgb(90, 110, 60)},  {{1.9f, 1.1f, 4.0f}, rgb(40, 120, 230)},  {{4.0f, 1.4f, 5.0f}, rgb(140, 80, 200)},
      {{5.0f, 1.2f, 8.0f}, rgb(200, 200, 220)},
  };
  // A number outside the table is clamped, not rejected: -1 gives the taxi and 12 gives entry 9.
  return bodies[std::clamp(n, 0, 9)];
}

}  // namespace

Diorama add_diorama(engine::World& w, const std::vector<int>& vehicles, float spot) {
  Diorama d;
  Object& sun = kit::node(w, "Directional Light", nullptr, {0, 20, 0}, {45, -35, 0});
  sun.add_component<engine::Light>().set_color(rgb(255, 244, 230));

  Object& street = kit::node(w, "Street");
  kit::box(w, "Road", &street, {0, -0.05f, 6}, {60, 0.1f, 9}, rgb(58, 60, 66), false);
  kit::box(w, "LaneMark", &street, {0, 0.01f, 6}, {60, 0.02f, 0.2f}, rgb(235, 205, 60), false);
  kit::box(w, "NearKerb", &street, {0, 0.08f, 1.2f}, {60, 0.25f, 0.6f}, rgb(170, 170, 165), false);
  kit::box(w, "FarPavement", &street, {0, 0.08f, 12}, {60, 0.25f, 3}, rgb(185, 185, 180), false);
  kit::box(w, "Grass", &street, {0, -0.1f, -6}, {60, 0.1f, 14}, rgb(80, 140, 70), false);
  // A row of blocks across the street, windows in bands.
  const struct {
    float x, w, h, d;
    engine::Color c;
  } blocks[] = {{-17, 8, 14, 8, rgb(150, 160, 190)}, {-8, 7, 20, 8, rgb(200, 180, 150)}, {0.5f, 8, 11, 8, rgb(120, 140, 170)},
                {9, 7, 17, 8, rgb(190, 150, 130)},  {17, 7, 12, 8, rgb(160, 170, 150)}};
  for (const auto& b : blocks) {
    Object& block = kit::box(w, "Block", &street, {b.x, b.h / 2, 18}, {b.w, b.h, b.d}, b.c, false);
    // Positions are relative to the block's centre, hence the shift by half its height. A block 14
    // high gets bands at 2, 5, 8 and 11; one 11 high stops at 8.
    for (float y = 2; y < b.h - 1; y += 3)
      kit::box(w, "Windows", &block, {0, y - b.h / 2, -b.d / 2 - 0.02f}, {b.w - 1.2f, 1.2f, 0.05f}, rgb(60, 80, 110), false);
  }
  for (float x : {-12.0f, -3.5f, 5.0f, 13.0f}) {
    Object& tree = kit::node(w, "Tree", &street, {x, 0, 12.5f});
    kit::draw(kit::node(w, "Trunk", &tree, {0, 1, 0}), engine::Renderer::Shape::cylinder, {0.3f, 2, 0.3f}, rgb(110, 80, 50));
    kit::draw(kit::node(w, "Crown", &tree, {0, 2.6f, 0}), engine::Renderer::Shape::sphere, {2.2f, 2.2f, 2.2f}, rgb(60, 140, 60));
  }

  for (int n : vehicles) {
    const Body b = body(n);
    // Half the height lifts the body so that its underside rests at y = 0, the top of the road.
    Object& v = kit::box(w, "Vehicle" + std::to_string(n), nullptr, {spot, b.size.y / 2, 4.5f}, b.size, b.paint, false);
    v.set_local_euler_angles({0, 120, 0});  // its front three-quarters to the camera
    dress_vehicle(v, n, b.size, b.paint);
    // Tested before the push below, so the list is empty for the first vehicle only and the rest
    // start hidden.
    v.set_active(d.vehicles.empty());
    d.vehicles.push_back(&v);
  }

  Object& cam = kit::node(w, "Camera", nullptr, {0, 3.2f, -7}, {12, 0, 0});
  cam.set_tag(std::string(engine::Camera::main_tag));
  auto& view = cam.add_component<engine::Camera>();
  view.clear_color = rgb(150, 190, 235);
  d.camera = &cam;
  return d;
}

void StoryStage::late_update() {
  // Panels and vehicles pair by index; extra entries in the longer list are ignored.
  for (std::size_t i = 0; i < panels.size() && i < vehicles.size(); ++i) {
    const Object* p = panels[i].try_get();
    Object* v = vehicles[i].try_get();
    // Pairs with a missing object are skipped, and set_active runs only when the state differs.
    if (p && v && v->active_self() != p->active_self()) v->set_active(p->active_self());
  }
}

}  // namespace content
