/*
 * Drives the door's animator through one open and shut cycle with two bools, started by
 * DorrAnimation or by whoever runs OpenDorr through ins.
 */
#include "game/missions/OpenDoor.h"

void OpenDoor::register_operations(engine::Operations<OpenDoor>& ops) {
  ops.add("OpenDorr", &OpenDoor::OpenDorr);
  ops.add("DorrAnimation", &OpenDoor::DorrAnimation);
}

void OpenDoor::start() { ins = engine::Ref<OpenDoor>(this); }

engine::Routine OpenDoor::OpenDorr() {
  co_await engine::wait_seconds(0.1);
  DorrAnima->set_bool("open", true);
  co_await engine::wait_seconds(3.1);
  // From 3.2 s to 3.7 s both bools are set; "open" is cleared only together with "close".
  DorrAnima->set_bool("close", true);
  co_await engine::wait_seconds(0.5);
  DorrAnima->set_bool("open", false);
  DorrAnima->set_bool("close", false);
}

void OpenDoor::DorrAnimation() { start_routine(OpenDorr()); }
