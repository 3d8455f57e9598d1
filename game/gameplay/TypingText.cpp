/*
 * ShowDlgBar resets the label and stores the message, then Typewriter reveals it one UTF-16 unit
 * at a time. OkOn and HideObjectivePanel can be called by name to show the button or close the
 * bar.
 */
#include "game/gameplay/TypingText.h"

void TypingText::register_operations(engine::Operations<TypingText>& ops) {
  ops.add("ShowDlgBar", &TypingText::ShowDlgBar);
  ops.add("OkOn", &TypingText::OkOn);
  ops.add("HideObjectivePanel", &TypingText::HideObjectivePanel);
}

void TypingText::awake() {
  ins = engine::Ref<TypingText>(this);
  _AudioSource = get_component<engine::AudioSource>();
  okButton->set_active(false);
}

void TypingText::ShowDlgBar(std::string message) {
  DlgBar->set_active(true);
  textMessage = std::move(message);
  CharText = engine::utf8_to_utf16(textMessage);
  Complete_Text.clear();
  DlgBar_Text->set_text16({});
  DlgBar_Text->set_enabled(true);
  start_routine(Typewriter());
}

engine::Routine TypingText::Typewriter() {
  // A local copy keeps the loop's length and characters fixed if ShowDlgBar replaces CharText
  // during a wait.
  const std::u16string chars = CharText;
  const std::size_t n = chars.size();
  // N characters give N clicks and N + 1 waits; the OK button follows the last wait.
  for (std::size_t i = 0; i <= n; ++i) {
    if (i < n) {
      Complete_Text.push_back(chars[i]);
      DlgBar_Text->set_text16(Complete_Text);
      if (isOK) _AudioSource->play_one_shot(_AudioClip);
    }
    co_await engine::wait_seconds(TimePause);
  }
  // Compares the label with the latest message, so a routine whose message was replaced does not
  // enable the button for a half-typed text.
  if (DlgBar_Text->text16() == engine::utf8_to_utf16(textMessage)) okButton->set_active(true);
}

void TypingText::OkOn() { okButton->set_active(true); }

void TypingText::HideObjectivePanel() { DlgBar->set_active(false); }
