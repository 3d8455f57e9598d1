#include "content/content.h"

#include "content/launch_scene.h"
#include "content/placeholder_scenes.h"

namespace content {

// The build list, in order: index 0 launch, 1 main menu, then the city.
void register_all(engine::World& world) {
  add_launch_scene(world);
  add_placeholder_menu(world);
}

}  // namespace content
