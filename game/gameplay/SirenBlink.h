#pragma once
// Blinks a siren light by switching its renderer's own emission between two colours.
#include "engine/engine.h"
#include "engine/rendering.h"

class SirenBlink : public engine::Behaviour<SirenBlink> {
 public:
  engine::Ref<engine::Renderer> rend;
  engine::Color onColor{3, 0, 0, 3};  // above 1: an over-bright glow
  engine::Color offColor{0, 0, 0, 1};
  float blinkSpeed = 0.3f;  // seconds between toggles
  engine::MaterialRef mat;  // the renderer's own copy, taken at the first frame

  void start() override;
  void Blink();

  static void register_operations(engine::Operations<SirenBlink>& ops);
};
