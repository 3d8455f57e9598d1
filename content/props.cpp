#include "content/props.h"

#include <string>

#include "content/crop_field.h"
#include "content/kit.h"
#include "content/paid_flight.h"
#include "content/vehicle_handling.h"
#include "engine/packages/car_controller.h"
#include "game/missions/CarComponents.h"
#include "game/missions/jetpark.h"

namespace content {

using engine::Object;

void add_prop_templates(engine::World& world) {
  // The folder's order matters: the game asks for entries 2 and 3 by position.
  world.add_template("OtherObjects/1stVehicelsPlaces", build_vehicle_checks);
  world.add_template("OtherObjects/2nsOpenEnvChecks", build_ring_checks);
  world.add_template("OtherObjects/CropField", [](Object& root) { build_crop_field(root); });
  // The car the cargo plane brings: it waits on the apron beside the cargo level's strip, facing
  // the gate, and drives like a taxi. It carries the flight level's mover, before its mission
  // markers, so the gate and hangar zones reach the mover first.
  world.add_template("OtherObjects/MissionCar", [](Object& root) {
    const glm::vec3 size{2.0f, 1.5f, 4.4f};
    root.set_local_position({150, handling::ride_height(0, size) + 0.05f, -128});
    root.set_tag("Player");
    kit::draw(root, engine::Renderer::Shape::box, size, kit::rgb(250, 250, 250));
    root.add_component<engine::BoxCollider>().set_size(size);
    auto& body = root.add_component<engine::Rigidbody>();
    engine::CarTuning& tuning = root.add_component<engine::CarController>().tuning;
    handling::apply(0, size, tuning);
    body.set_mass(tuning.mass);
    root.add_component<jetpark>();
    root.add_component<CarComponents>().index = 0;
  });
  world.add_template("ParaShotGangster2", [](Object& root) {
    kit::draw(root, engine::Renderer::Shape::sphere, {6, 3, 6}, kit::rgb(250, 80, 80)).offset = {0, 6, 0};
  });
}

}  // namespace content
