#include "game/gameplay/HandleTyreGrip.h"

#include <algorithm>
#include <cmath>

#include "engine/packages/car_controller.h"
#include "engine/physics.h"

void HandleTyreGrip::start() {
  xVel = 0;
  zVel = 0;
}

void HandleTyreGrip::fixed_update() {
  engine::Rigidbody& body = *get_component<engine::Rigidbody>();
  const float dt = engine::time().fixed_delta;
  // On a car the tyres are its wheels that found the ground in the last step; touching down
  // starts the air time again, so only a real jump gets the heavier fall.
  if (engine::CarController* car = get_component<engine::CarController>().try_get()) {
    tiresOnGround = std::max(tiresOnGround, car->wheels_on_ground());
    if (tiresOnGround > 0) airTime = 0;
  }
  const glm::vec3 local = object().inverse_transform_direction(body.velocity());
  xVel = local.x;
  zVel = local.z;
  if (tiresOnGround > 0 || airTime < 0.3f) {
    body.add_force(object().right() * (xVel * (-140 * tireGrip) * dt));
    body.add_force(object().up() * (-downforce * std::abs(zVel) * dt));
  } else if (airTime > 0.3f) {
    body.add_force(2 * body.mass() * engine::physics().gravity());
  }
  // The counters move on with the physics step, not with frames: how many frames fall between
  // two steps must not change the forces.
  tiresOnGround = 0;
  airTime += dt;
}
