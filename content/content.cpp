#include "content/content.h"

#include "content/city_scene.h"
#include "content/launch_scene.h"
#include "content/levels.h"
#include "content/placeholder_scenes.h"
#include "content/props.h"
#include "content/vehicles.h"

namespace content {

// The build list, in order: index 0 launch, 1 main menu, 2 the city. Then the resource folders.
void register_all(engine::World& world) {
  add_launch_scene(world);
  add_placeholder_menu(world);
  add_city_scene(world);
  add_vehicle_templates(world);
  add_prop_templates(world);
  add_level_templates(world);
}

}  // namespace content
