#include "content/content.h"

#include "content/city_scene.h"
#include "content/key_actions.h"
#include "content/launch_scene.h"
#include "content/levels.h"
#include "content/menu_loader.h"
#include "content/menu_main.h"
#include "content/menu_scenes.h"
#include "content/props.h"
#include "content/vehicles.h"
#include "engine/world.h"

namespace content {

// The build list, in order: 0 launch, 1 main menu, 2 vehicle showroom, 3 character showroom, 4 the
// loader, 5 the city; then the scenes reached by name. The code loads 1 to 4 by index. Then the
// resource folders.
void register_all(engine::World& world) {
  add_launch_scene(world);
  add_main_menu(world);
  add_vehicle_showroom(world);
  add_character_showroom(world);
  add_loader_scene(world);
  add_city_scene(world);
  add_story_scene(world);  // by name, after the city
  add_outfit_scene(world);  // by name, after the city
  add_garage_scene(world);  // by name, after the city
  add_consent_choice_scene(world);  // by name, after the city
  add_vehicle_templates(world);
  add_prop_templates(world);
  add_level_templates(world);
  bind_key_actions(world);
}

}  // namespace content
