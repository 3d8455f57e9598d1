#include "game/missions/AddForce.h"

void AddForce::start() { rigidbody = get_component<engine::Rigidbody>(); }

void AddForce::on_collision_enter(engine::Collision& hit) {
  if (hit.object().tag() != "Player") return;
  engine::Rigidbody& body = *rigidbody;
  body.add_force(object().forward() * push);  // force mode: the step turns it into F * dt / m
  body.set_use_gravity(true);
}
