/*
 * Turns a helicopter's arrival into flags on its controller. The trigger stores the entering
 * object and checks it, then ProceedNext reads it back, so ProceedNext needs an earlier entry by a
 * helicopter.
 */
#include "game/gameplay/Landed.h"

#include "engine/physics.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/HelicopterController.h"

void Landed::register_operations(engine::Operations<Landed>& ops) { ops.add("ProceedNext", &Landed::ProceedNext); }

void Landed::start() { ins = engine::Ref<Landed>(this); }

void Landed::on_trigger_enter(engine::Collider& other) {
  otherobj = engine::Ref<engine::Object>(other.object());
  if (other.object().tag() != "Player") return;
  // A driven car is tagged "Player" too; the spot waits for a helicopter.
  if (otherobj->get_component<NewHelicopter::HelicopterController>().empty()) return;
  ProceedNext();
}

void Landed::ProceedNext() {
  get_component<engine::BoxCollider>()->set_enabled(false);  // the spot acts once
  NewHelicopter::HelicopterController& heli = *otherobj->get_component<NewHelicopter::HelicopterController>();
  heli.fyling = false;
  // While Forward is set, the throttle step returns before its touchdown check, so `land` alone
  // would have no effect.
  heli.Forward = false;
  heli.land = true;
  if (GameControl* gc = GameControl::manager.get().try_get()) gc->NightMode("7B7B7B", false);
}
