#pragma once
// Types a fixed message into a label each time it is enabled.
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"

class SimpleTextTyping : public engine::Behaviour<SimpleTextTyping> {
 public:
  engine::Ref<engine::Text> textUI;
  std::string message;
  float typingSpeed = 0.04f;
  engine::Ref<engine::AudioSource> typingSource;  // optional
  engine::AudioClipRef typingClip;                // optional

  void on_enable() override;

 private:
  engine::Routine TypeText();
};
