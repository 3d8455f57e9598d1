#include "content/props.h"

#include <string>

#include "content/crop_field.h"
#include "content/kit.h"
#include "content/paid_flight.h"
#include "engine/packages/car_controller.h"
#include "game/missions/CarComponents.h"

namespace content {

using engine::Object;

void add_prop_templates(engine::World& world) {
  // The folder's order matters: the game asks for entries 2 and 3 by position.
  world.add_template("OtherObjects/1stVehicelsPlaces", build_vehicle_checks);
  world.add_template("OtherObjects/2nsOpenEnvChecks", build_ring_checks);
  world.add_template("OtherObjects/CropField", [](Object& root) { build_crop_field(root); });
  world.add_template("OtherObjects/MissionCar", [](Object& root) {
    root.set_local_position({30, 1, -90});
    root.set_tag("Player");
    kit::draw(root, engine::Renderer::Shape::box, {2.0f, 1.5f, 4.4f}, kit::rgb(250, 250, 250));
    root.add_component<engine::BoxCollider>().set_size({2.0f, 1.5f, 4.4f});
    root.add_component<engine::Rigidbody>().set_mass(1200);
    root.add_component<engine::CarController>();
    root.add_component<CarComponents>().index = 0;
  });
  world.add_template("ParaShotGangster2", [](Object& root) {
    kit::draw(root, engine::Renderer::Shape::sphere, {6, 3, 6}, kit::rgb(250, 80, 80)).offset = {0, 6, 0};
  });
}

}  // namespace content
