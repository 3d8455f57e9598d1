#pragma once
// Chimes when what carries it passes a ring, and puts the ring's sprite out. A ring passed again
// chimes again.
#include "engine/audio.h"
#include "engine/engine.h"

class CheckPoints : public engine::Behaviour<CheckPoints> {
 public:
  engine::AudioClipRef _Audio;  // played on this object's sound source

  void on_trigger_enter(engine::Collider& other) override;
};
