#pragma once
// Types a mission panel's text in real time and keeps its OK button locked until the text is there.
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"

class texttyper : public engine::Behaviour<texttyper> {
 public:
  engine::Ref<engine::Text> missionbottom;
  std::string Txt;
  engine::AudioClipRef TxtFx;
  engine::Ref<engine::Object> OkBtn;  // carries a button
  float speed = 0;                    // real seconds per character

  void start() override;

 private:
  engine::Routine PlayText();
  bool sound_wanted_ = false;
};
