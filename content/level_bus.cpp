#include <vector>

#include "content/kit.h"
#include "content/level_parts.h"
#include "content/models.h"
#include "engine/animator.h"
#include "engine/packages/spline_walker.h"
#include "game/missions/BusLevel.h"

namespace content {
namespace {

using engine::Object;
using engine::World;

engine::AnimatorControllerRef passenger_controller() {
  // Built on the first call only; later calls return the same controller, so a change to it
  // reaches each passenger.
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("Passenger");
    c->add_bool("walk").add_bool("idle");
    c->add_state("Stand", 1, true);
    c->add_state("Walk", 1, true);
    c->add_state("Idle", 1, true);
    c->add_transition("Stand", "Walk", {{"walk", engine::Condition::is_true}});
    c->add_transition("Walk", "Idle", {{"idle", engine::Condition::is_true}});
    // Needs idle to be false as well: with both flags true, Walk goes to Idle, and without this
    // check Idle would go straight back to Walk.
    c->add_transition("Idle", "Walk", {{"walk", engine::Condition::is_true}, {"idle", engine::Condition::is_false}});
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

// The bus level: the boarding stop, two drop stops (hidden), the boarding camera, the bus's start
// pose, three passengers (the first two get off at the drops) and their paths.
void bus_level(World& w, Object& root) {
  const glm::vec3 boarding{-3, 1.5f, -20};
  Object& pick = marker(w, root, "BusPick", "BusPick", boarding, kit::rgb(0, 200, 80));
  Object& drop1 = marker(w, root, "BusDrop1", "BusDrop1", {-3, 1.5f, 50}, kit::rgb(0, 120, 255), false);
  Object& drop2 = marker(w, root, "BusDrop2", "BusDrop2", {-40, 1.5f, 97}, kit::rgb(0, 120, 255), false);
  Object& view = kit::node(w, "Camera2", &root, boarding + glm::vec3(-14, 5, -8), {15, 60, 0});
  view.set_tag(std::string(engine::Camera::main_tag));
  view.add_component<engine::Camera>().depth = 2;
  view.set_active(false);
  kit::node(w, "BusPosition", &root, {-3, 1.9f, -60});  // at its ride height

  auto& level = root.add_component<BusLevel>();
  level.Camera2 = engine::Ref<Object>(view);
  level.BusPosition = root.find_child("BusPosition");
  level.ChangePosition = true;
  level.Stops = {engine::Ref<Object>(pick), engine::Ref<Object>(drop1), engine::Ref<Object>(drop2)};

  std::vector<Object*> passengers;
  for (int i = 0; i < 3; ++i) {
    Object& p = kit::node(w, "Passenger" + std::to_string(i + 1), &root, boarding + glm::vec3(-6.5f, -1.5f, -2.0f + 2 * i));
    kit::draw(p, engine::Renderer::Shape::capsule, {0.6f, 1.8f, 0.6f}, kit::rgb(200, 80 + 50 * i, 120)).offset = {0, 0.9f, 0};
    add_person(p, PersonLook{.shirt_color = kit::rgb(200, 80 + 50 * i, 120), .hair = kit::rgb(30 + 60 * i, 25 + 30 * i, 20)});
    p.add_component<engine::Animator>().set_controller(passenger_controller());
    auto& walker = p.add_component<engine::SplineWalker>();
    walker.auto_start = true;
    walker.set_enabled(false);
    level.animator.push_back(p.get_component<engine::Animator>());
    passengers.push_back(&p);
  }
  Object& paths = kit::node(w, "BoardingPaths", &root);
  for (int i = 0; i < 3; ++i) {
    Object& path = kit::node(w, "BoardingPath" + std::to_string(i + 1), &paths);
    auto& container = path.add_component<engine::PathContainer>();
    glm::vec3 from = passengers[std::size_t(i)]->position();
    kit::node(w, "P0", &path, from);
    kit::node(w, "P1", &path, {-5.5f, 0, boarding.z + 1});
    kit::node(w, "P2", &path, {-4.2f, 0, boarding.z + 3});
    passengers[std::size_t(i)]->get_component<engine::SplineWalker>()->set_path(engine::Ref<engine::PathContainer>(container));
  }
}

}  // namespace

void add_bus_level(World& world) {
  world.add_template("Levels/BusLevel", [](Object& root) { bus_level(root.world(), root); });
}

}  // namespace content
