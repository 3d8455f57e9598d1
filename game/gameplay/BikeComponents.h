#pragma once
// Keeps a rider on a bike's seat and, once the bike is no longer driven, lets the rider fall as a
// ragdoll with a death cry and removes it half a second later.
#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"

class BikeComponents : public engine::Behaviour<BikeComponents> {
 public:
  engine::Ref<engine::Object> sitPoint;  // the seat pose
  engine::Ref<engine::Object> driver;    // the rider; forgotten once released
  std::vector<engine::AudioClipRef> deathSoundClips;
  bool driving = true;
  int interval = 3;  // act on every interval-th frame

  void update() override;

 private:
  void Release(engine::Object& rider);
};
