#pragma once
// What a level script asks of the gameplay controller: cut away to the level's own camera and back,
// complete, fail, the next mission, the cameras and craft of the run, an objective typed out.
// GameControl implements it; the level scripts reach the controller only through this.
#include <string>

#include "engine/engine.h"

namespace engine {
class ChaseCamera;
class FollowCamera;
}  // namespace engine

class MissionControl {
 public:
  /// The running controller; a MissingReference (the guard ends the caller's step) when none runs.
  static MissionControl& get();

  /// The driving camera and the driving controls hidden, for a level's own sequence.
  virtual void CutAway() = 0;
  /// The driving controls and camera back.
  virtual void CutBack() = 0;
  /// Only the driving controls, shown or hidden.
  virtual void ShowDrivingControls(bool on) = 0;
  /// The flying car's helicopter controls, shown or hidden.
  virtual void ShowHeliControls(bool on) = 0;
  /// The craft's pads, when the craft has gone down.
  virtual void HideCraftControls() = 0;

  virtual void CompletedMission() = 0;
  virtual void Failed() = 0;
  /// The next mission: the city reloads with the counter raised.
  virtual void Next2() = 0;
  /// The flying car's call after a drop-off.
  virtual void Heli2ndcall() = 0;
  /// The parachute over the vehicle at a stunt's finish, and away again.
  virtual void SpawnParashot() = 0;
  virtual void SpawnParashotDestroy() = 0;
  /// The vehicle the level brought handed to the player (the cargo plane's car).
  virtual void RegisterNewCar(engine::Ref<engine::Object> pos, int no) = 0;
  /// That vehicle put away again at the end of its run.
  virtual void PutAwayMissionCar() = 0;

  /// The driving chase camera, the craft's follow camera and the craft flown now.
  virtual engine::ChaseCamera& DrivingCamera() = 0;
  virtual engine::FollowCamera& CraftFollowCamera() = 0;
  virtual engine::Object& FlownCraft() = 0;
  /// The objective typed in the level's dialogue bar.
  virtual void ShowObjective(const std::string& text) = 0;

 protected:
  ~MissionControl() = default;
};
