/*
 * Runs the city scene as a set of modes (on foot, driving, flying a craft, the paid flight) by
 * switching objects on and off and spacing steps out with routines. The vehicle number in index
 * ties the parts together: it picks the template to spawn, the parked copy in the pool, the stored
 * unlock and the level. A drive begins in GetInVehicle, spawns its vehicle three seconds later in
 * offchangecamera, and ends in GetOutVehicle, which Next also calls on its way to another vehicle.
 * Locked vehicles and the flight go through a rewarded video, whose receivers are set in awake.
 */
#include "game/gameplay/GameControl.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/follow_camera.h"
#include "engine/packages/minimap.h"
#include "engine/packages/traffic.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "game/gameplay/DriveVehicle.h"
#include "game/gameplay/HelicopterController.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/gameplay/TypingText.h"
#include "game/missions/OpenDoor.h"
#include "game/services/RewardedVideoAdz.h"
#include "game/shared/keys.h"
#include "game/shared/level_table.h"
#include "game/shared/numbers.h"
#include "game/shared/vehicle_numbers.h"

void GameControl::register_operations(engine::Operations<GameControl>& ops) {
  ops.add("GetInVehicle", &GameControl::GetInVehicle);
  // GetInVehicle schedules this one by its string, so the name here and the one passed to invoke
  // have to stay the same.
  ops.add("offchangecamera", &GameControl::offchangecamera);
  ops.add("GetOutVehicle", &GameControl::GetOutVehicle);
  ops.add("PlayerPosReset", &GameControl::PlayerPosReset);
  ops.add("SinInCar", &GameControl::SinInCar);
  ops.add("ActiveCraftControl", &GameControl::ActiveCraftControl);
  ops.add("LevelManager", &GameControl::LevelManager);
  ops.add("VehiclesOnOff", &GameControl::VehiclesOnOff);
  ops.add("CompletedMission", &GameControl::CompletedMission);
  ops.add("Next", &GameControl::Next);
  ops.add("Next2", &GameControl::Next2);
  ops.add("Failed", &GameControl::Failed);
  ops.add("SpawnParashot", &GameControl::SpawnParashot);
  ops.add("SpawnParashotDestroy", &GameControl::SpawnParashotDestroy);
  ops.add("Heli2ndcall", &GameControl::Heli2ndcall);
  ops.add("CallNewVehicle", &GameControl::CallNewVehicle);
  ops.add("UnlockAfterWatchVideo", &GameControl::UnlockAfterWatchVideo);
  ops.add("UnlockAfterWatchVideo2", &GameControl::UnlockAfterWatchVideo2);
  ops.add("PlayerFyling", &GameControl::PlayerFyling);
  ops.add("AfterWatchFlying", &GameControl::AfterWatchFlying);
  ops.add("FetchVehicleNum", &GameControl::FetchVehicleNum);
  ops.add("Missionok", &GameControl::Missionok);
  ops.add("Not_Claimed", &GameControl::Not_Claimed);
  ops.add("LandCheckTrue", &GameControl::LandCheckTrue);
  ops.add("Landing", &GameControl::Landing);
  ops.add("Healthy", &GameControl::Healthy);
  ops.add("VehicleRepair", &GameControl::VehicleRepair);
  ops.add("LoadParts", &GameControl::LoadParts);
  ops.add("CarReset", &GameControl::CarReset);
  ops.add("Pause", &GameControl::Pause);
  ops.add("Resume", &GameControl::Resume);
  ops.add("Restart", &GameControl::Restart);
  ops.add("Home", &GameControl::Home);
  ops.add("SetScenePref", &GameControl::SetScenePref);
  ops.add("ClickSound", &GameControl::ClickSound);
  ops.add("PlayClips", &GameControl::PlayClips);
}

// The walking player has no field of its own; it is whatever object PlayerAnim sits on, so
// PlayerAnim must be set before any mode switch.
engine::Object& GameControl::WalkingPlayer() const { return PlayerAnim->object(); }

// ---- scene start --------------------------------------------------------------------------------

void GameControl::awake() {
  Environment->set_active(true);
  // Set before the receivers and the collision hook below, because the hook and
  // MissionControl::get find the controller through it.
  manager = engine::Ref<GameControl>(this);
  // The video rewards this controller grants.
  engine::Ref<engine::Component> self(this);
  // "Car" answers a call from the phone and unlocks ConstantNum; "Car2" answers the get-in button
  // and unlocks index. The strings have to match the rewardType values set before each video is
  // shown.
  RewardedVideoAdz::SetReceiver("Car", self, [this] { UnlockAfterWatchVideo(); });
  RewardedVideoAdz::SetReceiver("Car2", self, [this] { UnlockAfterWatchVideo2(); });
  RewardedVideoAdz::SetReceiver("Fly", self, [this] {
    engine::prefs().set_int(keys::Fly, 1);  // stored before the button goes
    AfterWatchFlying();
  });
  // The flag belongs to the class, not to one controller, so each new controller starts it at
  // false.
  driving = false;
  // Every damaging hit of any car the package drives lowers the bar, while a controller lives.
  engine::vehicle_manager().set_collision_hook([](engine::CarController&, const engine::Collision&) {
    if (GameControl* gc = manager.get().try_get()) gc->Healthy();
  });
}

void GameControl::start() {
  // The templates are later picked by vehicle number, so their order in this list has to follow
  // the numbering: vehicle 3 is spawned from Temp[3].
  Temp = world().load_all("Cars");
  for (std::size_t i = 0; i < MobileLockImages.size(); ++i) {
    // Repeats the sprite change that the video unlocks make, so that vehicles unlocked in earlier
    // sessions show it too.
    if (engine::prefs().get_int(keys::Car(int(i))) == 1)
      MobileLockImages[i]->get_component<engine::Image>()->set_sprite(myImage);
  }
  start_routine(Intro());
  if (engine::prefs().get_int(keys::SetPref) == 1) CutSceneCamera->set_active(false);
}

// SetPref chooses between two starts: any value but 1 waits 12 seconds and types Objective into
// the first bar, while 1 goes straight to Objective2 in the third bar. SetScenePref is what stores
// the 1.
engine::Routine GameControl::Intro() {
  if (engine::prefs().get_int(keys::SetPref) != 1) {
    engine::log_info("two");
    co_await engine::wait_seconds(12);  // the cut scene of a first visit
    Reveal(TypingDlgBar, Objective);
  } else {
    engine::log_info("one");
    Reveal(TypingDlgBar3, Objective2);
  }
}

// Ends the cut scene and hands the screen to the character on foot. It also puts on the stored
// items, sets the daytime look and, through NightMode, switches the parked vehicles on.
void GameControl::Reveal(engine::Ref<engine::Object> bar, const std::string& text) {
  CutSceneCamera->set_active(false);
  playercanvas->set_active(true);
  playercamera->set_active(true);
  WalkingPlayer().set_active(true);
  bar->set_active(true);
  engine::PrefsStore& prefs = engine::prefs();
  if (prefs.get_int(keys::Item2) == 1) Cap->set_active(true);
  if (prefs.get_int(keys::Item3) == 1) Glasses->set_active(true);
  if (prefs.get_int(keys::Item4) == 1) Bag->set_active(true);
  NightMode("7B7B7B", false);
  bar->get_component<TypingText>()->ShowDlgBar(text);
}

// Takes six hex digits without the leading #, tints the sky with them and uses the same colour for
// the fog. "7B7B7B" gives a grey of 123 out of 255 in each channel. The on flag is the dark mode:
// it turns fog on, and the directional light and the parked vehicles off.
void GameControl::NightMode(std::string hex, bool on) {
  // Text that does not parse leaves clr and the sky tint as they were, and the fog below then
  // takes the previous colour.
  if (auto parsed = engine::parse_html_color("#" + hex)) {
    clr = *parsed;
    engine::RenderSettings& look = engine::render_settings();
    if (!look.skybox) throw engine::MissingReference("the scene has no sky material");
    look.skybox->set_color("_Tint", clr);
  }
  engine::RenderSettings& look = engine::render_settings();
  look.fog = on;
  look.fog_color = clr;
  look.fog_density = 0.008f;
  Directionlight->set_active(!on);
  VehiclesOnOff(!on);
}

void GameControl::VehiclesOnOff(bool on) {
  auto& pooled = ObjectsPool::SharedInstance->PooledObjects;
  std::vector<std::string> names;
  // A pool entry that is gone is listed as "null", so its place in the logged list still equals
  // its vehicle number.
  for (auto& o : pooled) names.push_back(o.alive() ? o->name() : "null");
  engine::log_info("Pool length_" + numbers::list_text(names));
  for (auto& o : pooled) o->set_active(on);
}

void GameControl::on_disable() { engine::vehicle_manager().unregister_player_vehicle(); }

// ---- getting in and out -------------------------------------------------------------------------

void GameControl::GetInVehicle() {
  // Stored before the unlock check because UnlockAfterWatchVideo2 needs index to know which
  // vehicle the video was for.
  index = DriveVehicle::container;
  if (!vehicles::is_unlocked(index, engine::prefs().get_int(keys::Car(index)))) {
    RewardedVideoAdz::Ins->rewardType = "Car2";
    RewardedVideoAdz::Ins->ShowRewardVideoOfTruck();
    return;
  }
  FadeIn->set_active(true);
  playercanvas->set_active(false);
  GameAudioScre->play_one_shot(engine::at(AudioClips, 6));
  animator->set_bool("DriveCar", true);
  animator->set_bool("Backtomain", false);
  engine::log_info("Value_" + std::to_string(index));
  driving = true;
  // The three seconds let the fade and the DriveCar animation play before the character's camera
  // and animator are switched off.
  invoke("offchangecamera", 3);
}

// Second half of getting in: replaces the character's view with a freshly spawned vehicle, then
// loads the level for index. A craft gets its own camera and controls and no traffic; a car is
// registered with the vehicle manager and followed by the chase camera.
void GameControl::offchangecamera() {
  FadeIn->set_active(false);
  if (vehicles::is_craft(index)) {
    get_component<engine::Traffic>()->set_enabled(false);
    ActivePlayer = engine::Ref<engine::Object>(world().instantiate(engine::at(Temp, std::size_t(index))));
    engine::vehicle_manager().set_player_craft(ActivePlayer);
    playercamera->set_active(false);
    animator->set_enabled(false);
    CraftCamera->set_active(true);
    CraftControl->set_active(true);
    Map->set_active(false);
  } else {
    playercamera->set_active(false);
    animator->set_enabled(false);
    // The cast to size_t below would turn a negative number into a huge index, so it is stopped
    // here with a message that names the vehicle.
    if (index < 0) throw engine::MissingReference("no drivable template for vehicle " + std::to_string(index));
    Motr_SpawnedPlayer = engine::Ref<engine::Object>(world().instantiate(engine::at(Temp, std::size_t(index))));
    engine::CarController& car = *Motr_SpawnedPlayer->get_component<engine::CarController>();
    engine::vehicle_manager().register_player_vehicle(car);
    car.start_engine();
    car.can_control = true;
    car.set_enabled(true);
    Motr_camera->set_active(true);
    Motr_camera->get_component<engine::ChaseCamera>()->set_target(engine::Ref<engine::CarController>(car));
    // Vehicles 5 and 7 keep the map and the traffic as they are at this point; the other cars hide
    // the map and turn traffic on.
    if (index != 5 && index != 7) {
      Map->set_active(false);
      get_component<engine::Traffic>()->set_enabled(true);
    }
    // Read back from the vehicle manager, so this has to come after register_player_vehicle.
    // Repair, parts and reset all work on this reference.
    player = engine::vehicle_manager().active_player_vehicle();
    player->rigidbody()->set_kinematic(false);
    motr_canvas->set_active(true);
    Map->get_component<engine::Minimap>()->set_active_player(Motr_SpawnedPlayer);
  }
  // Runs after the map switches above, so the level's table entry has the last word on whether the
  // map shows. The parked copies are hidden next, among them the one that stands for the vehicle
  // just spawned.
  LevelManager();
  VehiclesOnOff(false);
}

// Puts the driven car away and brings the character back. The spawned car is only hidden, and a
// parked copy from the pool takes over its place in the street.
void GameControl::GetOutVehicle() {
  FadeIn->set_active(true);
  // Tests previous, not index, since Next has already moved index on by the time it calls this.
  // Leaving a craft reloads the whole scene, so none of the steps below are needed for it.
  if (vehicles::is_craft(previous)) {
    world().load_scene(world().active_scene().name);
    return;
  }
  GameAudioScre->play_one_shot(engine::at(AudioClips, 7));
  ShowPopUpNextMission->set_active(false);
  WalkingPlayer().set_active(true);
  world().destroy(InstantiatedLevel);
  DriveVehicle::ins->gettingOnCar = true;  // the walk-to-seat machine resumes in its seated state
  driving = false;
  Motr_camera->set_active(false);

  engine::Object& car = *Motr_SpawnedPlayer;
  // The body is made kinematic before the car is hidden, so physics no longer moves it and its
  // pose can be handed to the parked copy.
  car.get_component<engine::Rigidbody>()->set_kinematic(true);
  car.set_active(false);  // stays in the scene, hidden

  // The pool is indexed by vehicle number; a negative index falls back to entry 0.
  engine::Object& parked = *engine::at(ObjectsPool::SharedInstance->PooledObjects, std::size_t(std::max(index, 0)));
  parked.set_active(true);
  parked.set_position(car.position());
  parked.set_rotation(car.rotation());
  // A parked copy may have lost its body when CallNewVehicle sent it home, and a second one must
  // not be added to a copy that still has it.
  if (parked.get_component<engine::Rigidbody>().empty()) parked.add_component<engine::Rigidbody>();

  motr_canvas->set_active(false);
  get_component<engine::Traffic>()->remove_from_traffic(Motr_SpawnedPlayer);
  engine::vehicle_manager().unregister_player_vehicle();
  playercamera->set_active(true);
  // The character's buttons come back only after this delay, while the get-out animation started
  // below plays behind the fade.
  start_routine(PlayerInterfaceDelay());
  animator->set_enabled(true);
  get_component<engine::Traffic>()->set_enabled(false);
  animator->set_bool("Backtomain", true);
  animator->set_bool("DriveCar", false);
  Map->get_component<engine::Minimap>()->set_active_player(engine::Ref<engine::Object>(WalkingPlayer()));
}

engine::Routine GameControl::PlayerInterfaceDelay() {
  co_await engine::wait_seconds(2.5);
  playercanvas->set_active(true);
  FadeIn->set_active(false);
}

// Puts the character at pose 10, clears the level and both get-in buttons, and shuts down the last
// driven car if there is one.
void GameControl::PlayerPosReset() {
  world().destroy(InstantiatedLevel);
  getInVehicle->set_active(false);
  getInVehicleAd->set_active(false);
  engine::log_info("Index value_" + std::to_string(index));
  engine::Object& reset = *engine::at(VehiclesPositon, 10);
  WalkingPlayer().set_position(reset.position());
  WalkingPlayer().set_rotation(reset.rotation());
  // No car has been driven before the first offchangecamera, or when only a craft was flown, so
  // player may be empty here.
  if (player.alive()) {
    player->rigidbody()->set_kinematic(false);
    player->stop_engine();
    player->set_enabled(false);
  }
}

// Takes control from the character and plays the seating animation. The door is optional: without
// a living OpenDoor the character still sits down.
void GameControl::SinInCar() {
  DriveVehicle::ins->ComponentsStatus(false);
  start_routine(Seating());
  if (OpenDoor* door = OpenDoor::ins.get().try_get()) door->start_routine(door->OpenDorr());
}

// The waits add up: the door flag is set at 0.2 s, sitting at 0.7 s and the last one at 2.7 s.
// Changing one wait moves all the later steps.
engine::Routine GameControl::Seating() {
  co_await engine::wait_seconds(0.2);
  PlayerAnim->set_bool("Opendorr", true);
  co_await engine::wait_seconds(0.5);
  PlayerAnim->set_bool("Sitincarr", true);
  co_await engine::wait_seconds(2);
  PlayerAnim->set_bool("Rolldorr", true);
}

void GameControl::ActiveCraftControl() {
  engine::Object& controls = *CraftControl;
  for (int i = 0; i < controls.child_count(); ++i) controls.child(i).set_active(true);
}

// Spawns the level that the table holds for index and applies its map and camera settings. The
// table decides whether these come before or after the spawn. A vehicle without an entry gets no
// level, and InstantiatedLevel keeps its old value.
void GameControl::LevelManager() {
  const levels::LevelEntry* level = levels::level_for(index);
  if (!level) return;
  // Reads level->camera without testing it, so both calls below check that it is set first.
  auto write_camera = [&] {
    engine::ChaseCamera& cam = *Motr_camera->get_component<engine::ChaseCamera>();
    cam.tps_distance = level->camera->distance;
    cam.tps_height = level->camera->height;
  };
  if (level->map == levels::MapAction::hide_before_spawn) Map->set_active(false);
  if (level->map == levels::MapAction::show_before_spawn) Map->set_active(true);
  if (level->camera && level->camera->before_spawn) write_camera();
  const engine::Template* t = world().load(level->path);
  if (!t) throw engine::MissingReference("no level template \"" + std::string(level->path) + "\"");
  InstantiatedLevel = engine::Ref<engine::Object>(world().instantiate(t));
  if (level->map == levels::MapAction::show_after_spawn) Map->set_active(true);
  // The numbers are child positions inside the spawned level, so reordering the children of a
  // level template changes what the minimap highlights.
  for (int c : level->marked_children) {
    engine::Ref<engine::MinimapItem> item = InstantiatedLevel->child(c).get_component<engine::MinimapItem>();
    Map->get_component<engine::Minimap>()->add_highlighted_item(*item);
  }
  if (level->camera && !level->camera->before_spawn) write_camera();
  if (level->log_bus) engine::log_info("Is BusLevel?");
  if (level->log_level_three) engine::log_info("Is this 3 level? and index no_" + std::to_string(index));
}

// ---- mission outcome ----------------------------------------------------------------------------

void GameControl::CompletedMission() {
  // The same stored 1 opens the vehicle in GetInVehicle and CallNewVehicle, changes its lock image
  // at the next start and makes Next pass over it.
  engine::prefs().set_int(keys::Car(index), 1);
  engine::log_info("car_value" + std::to_string(engine::prefs().get_int(keys::Car(index))));
  engine::log_info("IndexValue+" + std::to_string(index));
  ShowPopUpNextMission->set_active(true);
}

// Closes a finished mission and moves on to the first vehicle whose stored value is still 0.
void GameControl::Next() {
  world().destroy(InstantiatedLevel);
  ShowPopUpNextMission->set_active(false);
  // Kept before the search changes index: GetOutVehicle and the on-foot step below both need to
  // know what was just driven.
  previous = index;
  // Has to be tested while index is still the finished vehicle.
  if (index == 2) ObjectsPool::SharedInstance->OtherObject->set_active(false);
  // With vehicles 0 to 2 stored as 1 and vehicle 3 as 0, finishing vehicle 2 leaves previous at 2
  // and index at 3. If no stored value is 0, index stays as it was.
  for (int n = 0; n < vehicles::count; ++n) {
    int value = engine::prefs().get_int(keys::Car(n));
    if (value == 0) {
      index = n;
      if (n == 0) engine::log_info("Car_pref=" + std::to_string(value));
      break;
    }
  }
  FadeIn->set_active(true);
  GetOutVehicle();
  // The character may still sit in the hidden parked copy it entered; it comes back on foot.
  if (!vehicles::is_craft(previous)) DriveVehicle::ins->BackOnFoot();
  PlayerPosReset();
  start_routine(FadeBack());
}

// The 2.7 s wait is longer than the 2.5 s of PlayerInterfaceDelay, which GetOutVehicle started
// just before. The character's canvas is therefore back before stop_all_routines ends whatever
// this controller still has running; a shorter wait would cut that routine off.
engine::Routine GameControl::FadeBack() {
  co_await engine::wait_seconds(2.7);
  FadeIn->set_active(false);
  stop_all_routines();
}

void GameControl::Next2() {
  world().load_scene(world().active_scene().name);  // takes effect at the end of the frame
  int mode = engine::prefs().get_int(keys::Mode_Select);
  // Mode 0 and mode 1 each have their own counter of unlocked levels; any other mode reloads the
  // scene and stores nothing.
  const char* counter = mode == 0 ? keys::UnlockedLevels1 : mode == 1 ? keys::UnlockedLevels : nullptr;
  if (!counter) return;
  int raised = numbers::wrap_add(engine::prefs().get_int(counter), 1);
  // A counter at 4 becomes 5, and 5 is also stored as the selected level, so the newly opened
  // level is the one picked next.
  engine::prefs().set_int(counter, raised);
  engine::prefs().set_int(keys::SelectedLevelIndex, raised);
}

void GameControl::Failed() { FailPanel->set_active(true); }

// Neither argument is used; the destroy flag alone decides. When it is clear, the mission car from
// the pool becomes the driven vehicle, with the chase camera at distance 7 and height 1.5. When it
// is set, that car is stopped and hidden.
void GameControl::RegisterNewCar(engine::Ref<engine::Object>, int) {
  ObjectsPool& pool = *ObjectsPool::SharedInstance;
  if (destroy) {
    engine::CarController& car = *pool.OtherObject->get_component<engine::CarController>();
    car.can_control = false;
    car.stop_engine();
    pool.OtherObject->set_active(false);
    return;
  }
  // Runs before OtherObject is read below, so keep the two in this order.
  pool.PooledOthersObjects(3);
  engine::CarController& car = *pool.OtherObject->get_component<engine::CarController>();
  engine::vehicle_manager().register_player_vehicle(car);
  engine::ChaseCamera& cam = *Motr_camera->get_component<engine::ChaseCamera>();
  cam.set_target(engine::vehicle_manager().active_player_vehicle());
  cam.tps_distance = 7;
  cam.tps_height = 1.5f;
  car.start_engine();
  car.can_control = true;
}

// Needs a registered player vehicle, because the parachute is placed at that vehicle's position.
void GameControl::SpawnParashot() {
  const engine::Template* t = world().load("ParaShotGangster2");
  if (!t) throw engine::MissingReference("no template \"ParaShotGangster2\"");
  engine::Object& chute = world().instantiate(t);
  InstantiatedParachute = engine::Ref<engine::Object>(chute);
  chute.set_position(engine::vehicle_manager().active_player_vehicle()->object().position());
}

void GameControl::SpawnParashotDestroy() { world().destroy(InstantiatedParachute); }

// Highlights child 0 of the current level on the map, so a level has to be spawned and its first
// child must carry a MinimapItem.
void GameControl::Heli2ndcall() {
  Map->set_active(true);
  engine::Ref<engine::MinimapItem> item = InstantiatedLevel->child(0).get_component<engine::MinimapItem>();
  Map->get_component<engine::Minimap>()->add_highlighted_item(*item);
}

// ---- the phone and the video unlocks ------------------------------------------------------------

void GameControl::CallNewVehicle(int v_no) {
  // Stored before the unlock check, since the "Car" receiver has no argument and reads the number
  // from here.
  ConstantNum = v_no;
  getInVehicle->set_active(false);
  getInVehicleAd->set_active(false);
  if (!vehicles::is_unlocked(v_no, engine::prefs().get_int(keys::Car(v_no)))) {
    RewardedVideoAdz::Ins->rewardType = "Car";
    RewardedVideoAdz::Ins->ShowRewardVideoOfTruck();
    return;
  }
  if (player.alive()) player->rigidbody()->set_kinematic(false);
  auto& pooled = ObjectsPool::SharedInstance->PooledObjects;
  // Maps every negative number to the largest size_t, an index no list reaches, so that engine::at
  // deals with it like any other number past the end.
  auto slot = [](int n) { return n < 0 ? std::size_t(-1) : std::size_t(n); };
  engine::Object& current = *engine::at(pooled, slot(index));
  if (auto body = current.get_component<engine::Rigidbody>(); !body.empty()) world().destroy_component(body);
  engine::Object& home = *engine::at(VehiclesPositon, slot(index));
  current.set_position(home.position());
  current.set_rotation(home.rotation());
  engine::Object& called = *engine::at(pooled, slot(v_no));
  engine::Object& beside = WalkingPlayer().child(1);  // a point that moves with the character
  called.set_position(beside.position());
  called.set_rotation(beside.rotation());
  if (called.get_component<engine::Rigidbody>().empty()) called.add_component<engine::Rigidbody>();
  called.set_active(true);
  index = v_no;
}

void GameControl::UnlockAfterWatchVideo() {
  std::size_t n = ConstantNum < 0 ? std::size_t(-1) : std::size_t(ConstantNum);
  engine::at(MobileLockImages, n)->get_component<engine::Image>()->set_sprite(myImage);
  // The unlock is stored before the vehicle is called again; otherwise CallNewVehicle would find
  // it still locked and ask for another video.
  engine::prefs().set_int(keys::Car(ConstantNum), 1);
  CallNewVehicle(ConstantNum);
}

void GameControl::UnlockAfterWatchVideo2() {
  std::size_t n = index < 0 ? std::size_t(-1) : std::size_t(index);
  engine::at(MobileLockImages, n)->get_component<engine::Image>()->set_sprite(myImage);
  engine::prefs().set_int(keys::Car(index), 1);
  // Swaps the video button for the plain get-in button. The character still has to press it, and
  // GetInVehicle then finds the vehicle unlocked.
  getInVehicle->set_active(true);
  getInVehicleAd->set_active(false);
}

// ---- the paid flight ----------------------------------------------------------------------------

NewHelicopter::HelicopterController& GameControl::Helicopter() const {
  return *InstantiatedFlyer->child(0).child(2).get_component<NewHelicopter::HelicopterController>();
}

// Starts the flight, or the video for it if Fly is not stored as 1. The walking character and its
// camera, canvas and animator are switched off and a flyer is spawned in its place; LandingRoutine
// undoes this.
void GameControl::PlayerFyling() {
  if (engine::prefs().get_int(keys::Fly) != 1) {
    RewardedVideoAdz::Ins->rewardType = "Fly";
    RewardedVideoAdz::Ins->ShowRewardVideoOfTruck();
    return;
  }
  DriveVehicle& character = *DriveVehicle::ins;
  character.ComponentsStatus(false);
  character.characterComponents.myRigidbody->object().set_active(false);
  playercamera->set_active(false);
  playercanvas->set_active(false);
  animator->set_enabled(false);
  // Takes the character's current pose, so it has to come before the character is moved to the
  // start spot below.
  InstantiatedFlyer = engine::Ref<engine::Object>(world().instantiate(FlyingPlayer, WalkingPlayer().pose()));
  NewHelicopter::HelicopterController::Once = true;
  engine::vehicle_manager().set_player_craft(Helicopter().HelicopterModel->object());
  // The character waits at the flight's start spot, hidden, while the helicopter carries its copy.
  engine::Object& start = *engine::at(VehiclesPositon, 9);
  WalkingPlayer().set_position(start.position());
  WalkingPlayer().set_rotation(start.rotation());
  FylingControl->set_active(true);
  start_routine(TakeOff());
}

// The helicopter begins to move 2 s after the button, together with the flight's two sets of
// objects; the dark look follows at 3 s.
engine::Routine GameControl::TakeOff() {
  co_await engine::wait_seconds(2);
  NewHelicopter::HelicopterController& heli = Helicopter();
  heli.Forward = true;
  heli.set_enabled(true);
  InstantiateChecks = engine::Ref<engine::Object>(world().instantiate(world().load("OtherObjects/1stVehicelsPlaces")));
  InstantiateCircle = engine::Ref<engine::Object>(world().instantiate(world().load("OtherObjects/2nsOpenEnvChecks")));
  co_await engine::wait_seconds(1);
  VehiclesOnOff(false);
  NightMode("010101", true);
}

void GameControl::AfterWatchFlying() { GetFlyButton->set_active(false); }

// Places a random pooled vehicle at pos. The number is kept in runtimenum so that Not_Claimed can
// find the same vehicle again.
void GameControl::FetchVehicleNum(engine::Ref<engine::Object> pos) {
  runtimenum = engine::random().range(0, 9);  // vehicle 9 is never offered
  engine::Object& offered = *engine::at(ObjectsPool::SharedInstance->PooledObjects, std::size_t(runtimenum));
  engine::Object& at = *pos;
  offered.set_position(at.position());
  offered.set_rotation(at.rotation());
  if (offered.get_component<engine::Rigidbody>().empty()) offered.add_component<engine::Rigidbody>();
  ShowMsg->set_active(true);
}

void GameControl::Missionok() {
  world().destroy(InstantiateChecks);
  world().destroy(InstantiateCircle);
  start_routine(LandingRoutine());
  NightMode("7B7B7B", false);
}

// Turns the offer down: the helicopter is released to fly forward again, and the offered vehicle
// loses the body that FetchVehicleNum made sure it had.
void GameControl::Not_Claimed() {
  NewHelicopter::HelicopterController& heli = Helicopter();
  heli.get_component<engine::Rigidbody>()->set_kinematic(false);
  heli.Forward = true;
  heli.land = false;
  engine::Object& offered = *engine::at(ObjectsPool::SharedInstance->PooledObjects,
                                        runtimenum < 0 ? std::size_t(-1) : std::size_t(runtimenum));
  world().destroy_component(offered.get_component<engine::Rigidbody>());
}

void GameControl::LandCheckTrue() {
  world().destroy(InstantiateChecks);
  world().destroy(InstantiateCircle);
  Helicopter().fyling = true;
}

void GameControl::Landing() {
  engine::prefs().set_int(keys::Fly, 0);  // used up before the wait: the next flight needs a video
  GetFlyButton->set_active(true);
  start_routine(LandingRoutine());
}

// Shared by Missionok and Landing. After 2 s it removes the flyer and gives the character back its
// components, camera, canvas and animator. The character reappears at spot 9, where PlayerFyling
// left it.
engine::Routine GameControl::LandingRoutine() {
  co_await engine::wait_seconds(2);
  world().destroy(InstantiatedFlyer);
  DriveVehicle& character = *DriveVehicle::ins;
  character.ComponentsStatus(true);
  character.characterComponents.myRigidbody->object().set_active(true);
  playercamera->set_active(true);
  playercanvas->set_active(true);
  animator->set_enabled(true);
  FylingControl->set_active(false);
}

// ---- health, repair, pause and scene buttons ----------------------------------------------------

void GameControl::Healthy() {
  engine::Image& bar = *Health;
  bar.set_fill_amount(bar.fill_amount() - 0.1f);
  if (bar.fill_amount() == 0.3f) engine::log_info("alaarm");
}

// Like LoadParts and CarReset below, this needs player, which is filled when offchangecamera
// spawns a car.
void GameControl::VehicleRepair() { player->object().get_component<engine::CarController>()->repair_car(); }

void GameControl::LoadParts() { player->restore_parts(); }

void GameControl::CarReset() { player->reset(); }

// Number 1 opens PausePanel and any other number opens PausePanel2. Resume closes both, so it does
// not need to know which one was used.
void GameControl::Pause(int num) {
  engine::time().scale = 0;
  (num == 1 ? PausePanel : PausePanel2)->set_active(true);
}

void GameControl::Resume() {
  PausePanel->set_active(false);
  PausePanel2->set_active(false);
  engine::time().scale = 1;
}

void GameControl::Restart() {
  // The button may be pressed from a pause panel, where the scale is 0; without this the next
  // scene would start with time standing still.
  engine::time().scale = 1;
  world().load_scene("OpenWorldGamePlay");
}

void GameControl::Home() {
  engine::time().scale = 1;
  world().load_scene(1);
}

void GameControl::SetScenePref() { engine::prefs().set_int(keys::SetPref, 1); }

void GameControl::ClickSound() { get_component<engine::AudioSource>()->play_one_shot(engine::at(ButtonClick, 0)); }

void GameControl::PlayClips(int Numbr) {
  // Numbers outside the list are ignored: with 8 clips, 0 to 7 play and 8 or -1 do nothing.
  if (Numbr < 0 || Numbr >= int(AudioClips.size())) return;
  get_component<engine::AudioSource>()->play_one_shot(AudioClips[std::size_t(Numbr)]);
}

// ---- for the level scripts ----------------------------------------------------------------------

MissionControl& MissionControl::get() { return *GameControl::manager; }

// Hides the driving camera and canvas for a cut scene; the level script has to call CutBack to
// return to the car.
void GameControl::CutAway() {
  Motr_camera->set_active(false);
  motr_canvas->set_active(false);
}

void GameControl::CutBack() {
  Motr_camera->set_active(true);
  motr_canvas->set_active(true);
}

void GameControl::ShowDrivingControls(bool on) { motr_canvas->set_active(on); }
void GameControl::ShowHeliControls(bool on) { Helicontrol->set_active(on); }
void GameControl::HideCraftControls() { CraftControl->set_active(false); }

void GameControl::PutAwayMissionCar() {
  // The flag stays set afterwards, so later RegisterNewCar calls on this controller also take the
  // putting-away branch.
  destroy = true;
  RegisterNewCar({}, 8);  // with destroy set it puts the mission car away
}

engine::ChaseCamera& GameControl::DrivingCamera() { return *Motr_camera->get_component<engine::ChaseCamera>(); }
engine::FollowCamera& GameControl::CraftFollowCamera() {
  return *CraftCamera->child(0).get_component<engine::FollowCamera>();
}
// Filled only when offchangecamera spawns a craft, so it must not be called during a car level.
engine::Object& GameControl::FlownCraft() { return *ActivePlayer; }

void GameControl::ShowObjective(const std::string& text) {
  TypingDlgBar2->set_active(true);  // wakes the bar's typer, so TypingText::ins is set
  TypingText::ins->ShowDlgBar(text);
}
