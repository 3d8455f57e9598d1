#pragma once
namespace engine {
class World;
}

namespace content {

/// "OtherObjects" (the flight's checkpoint sets, the crop field's mission object, a mission car)
/// and "ParaShotGangster2".
void add_prop_templates(engine::World& world);

}  // namespace content
