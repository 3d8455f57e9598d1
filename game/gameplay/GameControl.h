/*
 * Declares one component that is used from two sides: buttons and scene events call its
 * operations, while level scripts see only the MissionControl interface it implements. Nearly all
 * state is public and shared between the methods, so a method often depends on a field that an
 * earlier one filled. The references fall into two groups: objects of the scene that are switched
 * on and off, and objects spawned during play, which are empty until their spawning method has
 * run.
 */
#pragma once
// The controller of the city scene: the ten numbered vehicles, getting in and out, the level of
// the vehicle's number, the cameras and canvases of each mode, day and dark, mission outcomes.
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "game/missions/MissionControl.h"

namespace engine {
// Named here only for references to them; the full definitions are included by the source file
// that calls into them.
class CarController;
}
namespace NewHelicopter {
class HelicopterController;
}

enum class ControlMode { simple = 1, touch = 2 };

class GameControl : public engine::Behaviour<GameControl>, public MissionControl {
 public:
  // Set in awake. It can outlive the controller it points to, so code that may run between scenes
  // should test it with try_get.
  static inline engine::Static<engine::Ref<GameControl>> manager;
  static inline engine::Static<bool> driving{false};  // from the get-in button until get-out

  engine::Ref<engine::Image> Health;
  engine::Ref<engine::Object> Environment;
  std::vector<engine::Ref<engine::Object>> VehiclesPositon;  // 0-9 parking spots, 10 reset pose, 11 autopilot target
  std::vector<engine::Ref<engine::Object>> MobileLockImages;
  // Filled in start and indexed by vehicle number.
  std::vector<const engine::Template*> Temp;
  // The car spawned for the current drive; after getting out it still points to that car, now
  // hidden.
  engine::Ref<engine::Object> Motr_SpawnedPlayer;
  ControlMode controlMode = ControlMode::simple;
  engine::Ref<engine::Object> getInVehicle;
  engine::Ref<engine::Object> getInVehicleAd;
  engine::Ref<engine::Object> Cap, Glasses, Bag;
  engine::Ref<engine::Object> Motr_camera;
  engine::Ref<engine::Object> playercamera;
  engine::Ref<engine::Object> CutSceneCamera;
  engine::Ref<engine::Object> motr_canvas;
  engine::Ref<engine::Object> Helicontrol;
  engine::Ref<engine::Object> FylingControl;
  engine::Ref<engine::Object> CraftControl;
  engine::Ref<engine::Object> CraftCamera;
  engine::Ref<engine::Object> playercanvas;
  engine::Ref<engine::Animator> animator;
  // The car the repair, parts and reset buttons act on; empty until a car has been driven.
  engine::Ref<engine::CarController> player;
  engine::Ref<engine::Animator> PlayerAnim;  // its object is the walking player
  // The current vehicle number. It indexes Temp, VehiclesPositon, MobileLockImages and the pool
  // alike, so these lists must share one order.
  int index = 0;
  engine::Ref<engine::Object> Map;
  engine::Ref<engine::Object> TypingDlgBar;
  engine::Ref<engine::Object> TypingDlgBar2;
  engine::Ref<engine::Object> TypingDlgBar3;
  std::string Objective;
  std::string Objective2;
  // The level of the current drive, destroyed by GetOutVehicle, Next and PlayerPosReset.
  engine::Ref<engine::Object> InstantiatedLevel;
  engine::Ref<engine::Object> InstantiatedFlyer;
  engine::Ref<engine::Object> InstantiatedParachute;
  engine::Ref<engine::Object> InstantiateChecks;
  engine::Ref<engine::Object> InstantiateCircle;
  std::vector<engine::AudioClipRef> AudioClips;
  std::vector<engine::AudioClipRef> ButtonClick;
  engine::Ref<engine::AudioSource> GameAudioScre;
  const engine::Template* FlyingPlayer = nullptr;
  engine::Ref<engine::Object> GetFlyButton;
  // The spawned craft, the counterpart of Motr_SpawnedPlayer for vehicles that fly.
  engine::Ref<engine::Object> ActivePlayer;
  // Switches RegisterNewCar from bringing in the mission car to putting it away.
  bool destroy = false;
  // Keeps the last colour that parsed, which NightMode falls back on for the fog.
  engine::Color clr;
  engine::Ref<engine::Object> Directionlight;
  engine::Ref<engine::Object> ShowMsg;
  engine::Ref<engine::Object> ShowPopUpNextMission;
  engine::Ref<engine::Object> FadeIn;
  engine::Ref<engine::Object> PausePanel;
  engine::Ref<engine::Object> PausePanel2;
  engine::Ref<engine::Object> FailPanel;
  // The vehicle offered last during the flight, shared by FetchVehicleNum and Not_Claimed.
  int runtimenum = 0;
  // The vehicle just finished, written by Next before it moves index on.
  int previous = 0;
  // The sprite a lock image gets once its vehicle is unlocked.
  engine::SpriteRef myImage;
  // The vehicle last asked for by phone, kept while its video plays.
  int ConstantNum = 0;

  void awake() override;
  void start() override;
  void on_disable() override;

  // Scene start, day and dark.
  void NightMode(std::string hex, bool on);
  void VehiclesOnOff(bool on);

  // Getting in and out.
  void GetInVehicle();
  void offchangecamera();
  void GetOutVehicle();
  void PlayerPosReset();
  void SinInCar();
  void ActiveCraftControl();
  void LevelManager();

  // Mission outcome.
  void CompletedMission() override;
  void Next();
  void Next2() override;
  void Failed() override;
  void RegisterNewCar(engine::Ref<engine::Object> pos, int no) override;
  void SpawnParashot() override;
  void SpawnParashotDestroy() override;
  void Heli2ndcall() override;

  // ---- for the level scripts ----
  void CutAway() override;
  void CutBack() override;
  void ShowDrivingControls(bool on) override;
  void ShowHeliControls(bool on) override;
  void HideCraftControls() override;
  void PutAwayMissionCar() override;
  engine::ChaseCamera& DrivingCamera() override;
  engine::FollowCamera& CraftFollowCamera() override;
  engine::Object& FlownCraft() override;
  void ShowObjective(const std::string& text) override;

  // The phone and the video unlocks.
  void CallNewVehicle(int v_no);
  void UnlockAfterWatchVideo();
  void UnlockAfterWatchVideo2();

  // The paid flight.
  void PlayerFyling();
  void AfterWatchFlying();
  void FetchVehicleNum(engine::Ref<engine::Object> pos);
  void Missionok();
  void Not_Claimed();
  void LandCheckTrue();
  void Landing();

  // Health, repair, pause and scene buttons.
  void Healthy();
  void VehicleRepair();
  void LoadParts();
  void CarReset();
  void Pause(int num);
  void Resume();
  void Restart();
  void Home();
  void SetScenePref();
  void ClickSound();
  void PlayClips(int Numbr);

  static void register_operations(engine::Operations<GameControl>& ops);

 private:
  engine::Routine Intro();
  void Reveal(engine::Ref<engine::Object> bar, const std::string& text);
  engine::Routine PlayerInterfaceDelay();
  engine::Routine FadeBack();
  engine::Routine Seating();
  engine::Routine TakeOff();
  engine::Routine LandingRoutine();
  NewHelicopter::HelicopterController& Helicopter() const;  // on child 2 of child 0 of the flying player
  engine::Object& WalkingPlayer() const;
};
