#pragma once
// The smoothed frame time and frame rate in the top-left corner, drawn as an immediate-mode label.
// A scene that carries it also runs at up to 300 frames a second, so the figure shows what the
// machine can do.
#include <string>

#include "engine/engine.h"

class fpsDisplay : public engine::Behaviour<fpsDisplay> {
 public:
  float deltaTime = 0;  ///< the smoothed frame time, seconds

  void update() override;
  void on_gui() override;

  /// "16.7 ms (60 fps)" for a frame time of 1/60 s.
  static std::string text(float delta_time);
};
