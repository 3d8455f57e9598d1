#pragma once
#include <glm/glm.hpp>

#include "engine/animator.h"

namespace engine {
class Object;
class World;
}

namespace content {

/// The walking character's controller: states on "CarStatus" 1 to 6 and "DriveCar", "Drive Car".
engine::AnimatorControllerRef character_controller();

/// The walking character at `pos`: rigid body, body and foot colliders, the third-person
/// controller, the walk-to-seat entry, the animator; child 0 its body, child 1 the point where a
/// called vehicle stops, then cap, glasses and bag (hidden).
engine::Object& add_character(engine::World& w, glm::vec3 pos, engine::Object* camera);

}  // namespace content
