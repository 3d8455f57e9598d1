#pragma once
// Motorbikes at the west kerb of the main street, each with its rider kept on the seat.
#include "engine/engine.h"

namespace content {

void add_bikes(engine::World& w, engine::Object& env);

}  // namespace content
