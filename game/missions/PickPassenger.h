#pragma once
// A passenger stop at the road side: the driven vehicle is held at the stop while a passenger gets
// in (pick-up) or out (drop-off) under the top view; the drop-off ends the mission. A stop named
// "NextPick" that is not a "Finish" stop reloads the city with the level counter raised instead.
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/packages/spline_walker.h"

class PickPassenger : public engine::Behaviour<PickPassenger> {
 public:
  std::vector<engine::Ref<engine::Object>> Position;  // 0: where the vehicle is held; 1: shown after a drop-off
  engine::Ref<engine::Object> Passenger;              // carries a walker
  engine::Ref<engine::Object> DropPoint;              // the stop where this passenger gets off
  engine::Ref<engine::Animator> Anim;                 // the passenger's
  engine::Ref<engine::PathContainer> path;
  engine::Ref<engine::Object> Marker;  // the stop's sign, taken away while the vehicle is held
  bool pick = false;  // a pick-up stop until its pick-up starts
  bool stop = false;
  bool go = false;
  bool Businesman = false;  // show Position[1] before the objective is typed, too
  engine::Ref<engine::Object> obj;  // what last entered this stop
  std::string Objective;            // typed when the drop-off ends
  std::string PickedObjective;      // typed once the passenger sits, so the bar moves on to the drop-off

  void on_trigger_enter(engine::Collider& other) override;

  engine::Routine ProceedNext();
  engine::Routine DropPassenger();

  static void register_operations(engine::Operations<PickPassenger>& ops);
};
