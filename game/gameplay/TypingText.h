#pragma once
// The objective dialogue bar: types a message one 16-bit unit per step, with a click each, and shows
// its OK button when the whole text is there.
#include <string>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/ui.h"

class TypingText : public engine::Behaviour<TypingText> {
 public:
  static inline engine::Static<engine::Ref<TypingText>> ins;

  float TimePause = 0.0001f;  // game seconds after every typing step
  std::u16string Complete_Text;
  std::u16string CharText;
  engine::AudioClipRef _AudioClip;
  engine::Ref<engine::AudioSource> _AudioSource;
  engine::Ref<engine::Object> DlgBar;
  engine::Ref<engine::Object> okButton;
  engine::Ref<engine::Text> DlgBar_Text;
  std::string textMessage;
  bool isOK = true;

  void awake() override;

  /// Shows the bar, clears it and starts typing `message` at once. Neither stops an earlier typing
  /// of this bar nor hides an OK button already shown.
  void ShowDlgBar(std::string message);
  void OkOn();
  void HideObjectivePanel();

  static void register_operations(engine::Operations<TypingText>& ops);

 private:
  engine::Routine Typewriter();
};
