/*
 * Starts from an empty label on each enable and adds one UTF-16 unit per wait, so a character
 * stored as a surrogate pair takes two steps.
 */
#include "game/gameplay/SimpleTextTyping.h"

void SimpleTextTyping::on_enable() { start_routine(TypeText()); }

engine::Routine SimpleTextTyping::TypeText() {
  textUI->set_text16({});
  const std::u16string units = engine::utf8_to_utf16(message);
  for (char16_t unit : units) {
    std::u16string now = textUI->text16();
    now.push_back(unit);
    textUI->set_text16(std::move(now));
    if (typingSource.alive() && typingClip) typingSource->play_one_shot(typingClip);
    co_await engine::wait_seconds(typingSpeed);
  }
}
