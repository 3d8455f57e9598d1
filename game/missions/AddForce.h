#pragma once
// An obstacle that hangs still until the player hits it; each hit knocks it back against its own
// forward direction, and from the first it falls.
#include "engine/engine.h"
#include "engine/physics.h"

class AddForce : public engine::Behaviour<AddForce> {
 public:
  /// The push of one hit, along the obstacle's forward direction (so it moves backwards).
  static constexpr float push = -600;

  engine::Ref<engine::Rigidbody> rigidbody;

  void start() override;
  void on_collision_enter(engine::Collision& hit) override;
};
