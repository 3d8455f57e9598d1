#pragma once
namespace engine {
class World;
}

namespace content {

/// The vehicle templates: "Cars" (drivable, by vehicle number), "SpawnCar" (the parked walk-up
/// copies, by vehicle number) and "Traffic/Car".
void add_vehicle_templates(engine::World& world);

}  // namespace content
