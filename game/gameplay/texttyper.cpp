/*
 * Locks the OK button, then retypes Txt into the panel one UTF-16 unit at a time. The waits run on
 * real time, so a time scale of 0 does not hold the typing up.
 */
#include "game/gameplay/texttyper.h"

void texttyper::start() {
  OkBtn->get_component<engine::Button>()->set_interactable(false);
  start_routine(PlayText());
}

engine::Routine texttyper::PlayText() {
  missionbottom->set_text16({});
  sound_wanted_ = true;
  co_await engine::wait_seconds_realtime(0.2);
  const std::u16string target = engine::utf8_to_utf16(Txt);
  for (char16_t unit : target) {
    co_await engine::wait_seconds_realtime(speed);
    if (sound_wanted_) {
      engine::Ref<engine::AudioSource> source = get_component<engine::AudioSource>();
      if (!source->is_playing()) {
        source->set_clip(TxtFx);
        source->play();
      }
    }
    // Each step adds to what the panel shows, so the end test below counts on nobody else writing
    // there meanwhile.
    std::u16string now = missionbottom->text16();
    now.push_back(unit);
    missionbottom->set_text16(std::move(now));
    if (missionbottom->text16() == target) {
      get_component<engine::AudioSource>()->stop();
      sound_wanted_ = false;
      if (OkBtn.alive()) OkBtn->get_component<engine::Button>()->set_interactable(true);
      co_return;
    }
  }
}
