#pragma once
// A marker that only the scene editor draws; nothing happens with it while the game runs.
#include "engine/engine.h"
#include "engine/rendering.h"

enum class GizmoShape { Cube = 0, Sphere = 1 };

class GizmoObject : public engine::Behaviour<GizmoObject> {
 public:
  GizmoShape gizmoShape = GizmoShape::Cube;
  engine::Color gizmoColor = engine::Color::white();
  float gizmoSize = 1;
  bool wireMode = false;
  bool drawRay = false;
  float rayLength = 2;
};
