/*
 * Acts on every interval-th frame: update() copies the seat's pose onto the rider while driving
 * holds, and otherwise calls Release once, since that clears driver and later updates stop at the
 * empty reference.
 */
#include "game/gameplay/BikeComponents.h"

#include "engine/physics.h"

void BikeComponents::update() {
  // An interval of 0 has no multiples to act on.
  if (interval == 0 || engine::time().frame % interval != 0) return;
  engine::Object* rider = driver.try_get();
  if (!rider) return;
  if (driving) {
    rider->set_position(sitPoint->position());
    rider->set_rotation(sitPoint->rotation());
  } else {
    Release(*rider);
  }
}

void BikeComponents::Release(engine::Object& rider) {
  for (auto& body : rider.get_components_in_children<engine::Rigidbody>()) body->set_kinematic(false);
  for (auto& collider : rider.get_components_in_children<engine::Collider>()) collider->set_enabled(true);
  engine::AudioSource& voice = *rider.get_component<engine::AudioSource>();
  const int pick = engine::random().range(0, int(deathSoundClips.size()));
  voice.set_clip(engine::at(deathSoundClips, std::size_t(pick)));
  voice.play();
  // Has to come before driver is cleared below, because driver names the object to destroy.
  world().destroy(driver, 0.5);
  rider.set_parent(nullptr);
  driver = {};
}
