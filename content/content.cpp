#include "content/content.h"

#include "content/placeholder_scenes.h"

namespace content {

void register_all(engine::World& world) { add_placeholder_scenes(world); }

}  // namespace content
