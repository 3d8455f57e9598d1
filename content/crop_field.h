#pragma once
#include <glm/glm.hpp>

namespace engine {
class Object;
}

namespace content {

/// The crop field of the tractor mission ("OtherObjects/CropField"): fifteen ripe tiles of 8 m,
/// three across and five along.
void build_crop_field(engine::Object& root);

/// The cultivator the tractor tows: the trigger that works the tiles it passes over, and its dust.
void add_farming_tool(engine::Object& tractor, glm::vec3 tractor_size);

}  // namespace content
