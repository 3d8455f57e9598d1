// The city: streets, parked vehicles, the walking character, the cameras of each mode and the
// canvases with their buttons, all wired to the city's controller.
#include "content/city_scene.h"

#include <string>

#include "content/character.h"
#include "content/city_ads.h"
#include "content/city_bikes.h"
#include "content/city_districts.h"
#include "content/city_edges.h"
#include "content/city_props.h"
#include "content/intro_flight.h"
#include "content/kit.h"
#include "engine/ui_layers.h"
#include "content/menu_services.h"
#include "content/models.h"
#include "content/paid_flight.h"
#include "content/scene_events.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/follow_camera.h"
#include "engine/packages/minimap.h"
#include "engine/packages/mobile_controls.h"
#include "engine/packages/street_graph.h"
#include "engine/packages/traffic.h"
#include "game/gameplay/FanRotate.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/gameplay/texttyper.h"
#include "game/gameplay/TypingText.h"
#include "game/menus/SkyboxManager.h"
#include "game/services/RewardedVideoAdz.h"
#include "game/shared/vehicle_numbers.h"

namespace content {
namespace {

using engine::Color;
using engine::Object;
using engine::Ref;
using engine::World;
using kit::rgb;

// Parking spots along the east kerb of the main street, then the reset pose and the autopilot target.
glm::vec3 parking_spot(int n) { return {14.0f, 0.8f, -60.0f + 14.0f * float(n)}; }
const glm::vec3 reset_pose{7, 0.1f, -75};
const glm::vec3 autopilot_target{40, 0.1f, -80};

// The city's one-shot clips, by their place in the controller's list (6 and 7 are get-in and out).
constexpr int clip_repair = 1, clip_reset = 2, clip_phone = 3, clip_parts = 4;
const char* const clip_names[8] = {"horn", "repair", "reset", "phone", "parts", "pause", "get in", "get out"};

// The craft's climb and dive slide in half a second after its controls show.
engine::AnimatorControllerRef craft_controls_intro() {
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("CraftControl");
    c->add_state("SlideIn", 0.5f, false);
    c->add_event("SlideIn", 1, "ActiveCraftControl");
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

void build_streets(World& w, Object& env) {
  Object& ground = kit::node(w, "Ground", &env);
  ground.add_component<engine::PlaneCollider>();
  // Out to the horizon, where the fog takes it.
  kit::draw(ground, engine::Renderer::Shape::plane, {500, 1, 500}, rgb(70, 120, 60));
  // Main street (north-south) and two cross streets.
  kit::box(w, "MainStreet", &env, {0, 0.01f, 0}, {14, 0.02f, 320}, rgb(50, 50, 55), false);
  kit::box(w, "CrossStreet1", &env, {0, 0.01f, 0}, {320, 0.02f, 14}, rgb(50, 50, 55), false);
  kit::box(w, "CrossStreet2", &env, {0, 0.01f, 100}, {320, 0.02f, 14}, rgb(50, 50, 55), false);
  kit::box(w, "Kerb", &env, {9, 0.05f, 0}, {4, 0.1f, 320}, rgb(150, 150, 150), false);
  const struct {
    glm::vec3 at, size;
    Color color;
  } buildings[] = {
      {{-30, 10, -60}, {20, 20, 30}, rgb(170, 160, 150)}, {{-30, 15, 40}, {20, 30, 40}, rgb(140, 150, 170)},
      {{40, 8, 40}, {24, 16, 30}, rgb(190, 170, 140)},    {{40, 12, -30}, {20, 24, 24}, rgb(160, 140, 160)},
      {{-40, 20, 150}, {30, 40, 30}, rgb(120, 130, 140)}, {{50, 6, 150}, {30, 12, 30}, rgb(200, 190, 170)},
  };
  int i = 0;
  for (const auto& b : buildings) kit::box(w, "Building" + std::to_string(i++), &env, b.at, b.size, b.color);

  // Waypoints down the middle of each street, joined at the crossings, for whatever finds its own
  // way round the blocks (the scenario autopilot).
  auto& streets = kit::node(w, "StreetGraph", &env).add_component<engine::StreetGraph>();
  streets.add_street({{0, 0, -150}, {0, 0, -100}, {0, 0, -50}, {0, 0, 0}, {0, 0, 50}, {0, 0, 100}, {0, 0, 150}});
  streets.add_street({{-150, 0, 0}, {-100, 0, 0}, {-50, 0, 0}, {0, 0, 0}, {50, 0, 0}, {100, 0, 0}, {150, 0, 0}});
  streets.add_street({{-150, 0, 100}, {-100, 0, 100}, {-50, 0, 100}, {0, 0, 100}, {50, 0, 100}, {100, 0, 100}, {150, 0, 100}});

  // A ventilation fan turning on the roof of the low block east of the main street.
  Object& roof = *env.find_child("Building2");
  Object& fan = kit::node(w, "RoofFan", &roof, {0, 8.4f, 0});
  kit::draw(fan, engine::Renderer::Shape::cylinder, {0.6f, 0.6f, 0.6f}, rgb(90, 90, 95));
  auto& spin = fan.add_component<FanRotate>();
  spin.speed = 6;  // 300 degrees a second at the 0.02 s physics step
  spin.RotateAxis = FanRotate::Axis::Y;
  for (int blade = 0; blade < 2; ++blade)
    kit::box(w, "Blade" + std::to_string(blade), &fan, {0, 0.2f, 0}, {blade ? 0.3f : 4.0f, 0.05f, blade ? 4.0f : 0.3f},
             rgb(200, 200, 205), false);
}

// The three objective bars share one place below the top banner, narrow enough to leave the
// right-hand column free on a 4:3 screen and low enough to clear the panels on 19.5:9; only the one
// typing shows.
engine::Object& dialogue_bar(World& w, Object& hud, const std::string& name) {
  Object& bar = kit::panel(w, hud, name, {0.5f, 1}, {0, -164}, {640, 84}, Color{0, 0, 0, 0.7f});
  engine::put_in_layer(bar, engine::UiLayer::objective);
  bar.add_component<engine::AudioSource>();
  auto& typing = bar.add_component<TypingText>();
  typing._AudioClip = engine::make_clip("type click", 0.05f);
  typing.DlgBar = Ref<Object>(bar);
  typing.DlgBar_Text = Ref<engine::Text>(kit::label(w, bar, "Text", "", {0.5f, 0.5f}, {-45, 0}, {520, 80}, 22,
                                                     engine::TextAnchor::middle_left));
  typing.okButton = Ref<Object>(
      kit::button(w, bar, "OK", "OK", {1, 0.5f}, {-55, 0}, {80, 60}, typing, "HideObjectivePanel"));
  bar.set_active(false);
  return bar;
}

// Dark and see-through, so the white captions read over the bright pavement as over the road.
constexpr Color touch_pad_color{0.05f, 0.07f, 0.1f, 0.55f};

engine::Object& add_axis_pad(World& w, Object& canvas, const std::string& name, const std::string& axis, float value,
                             glm::vec2 anchor, glm::vec2 pos) {
  Object& pad = kit::panel(w, canvas, name, anchor, pos, {110, 110}, touch_pad_color);
  pad.add_component<engine::AxisPad>(axis, value);
  kit::label(w, pad, "Caption", name, {0.5f, 0.5f}, {0, 0}, {110, 110});
  return pad;
}

engine::Object& camera(World& w, const std::string& name, Object* parent, glm::vec3 pos, glm::vec3 euler, float depth) {
  Object& o = kit::node(w, name, parent, pos, euler);
  o.set_tag(std::string(engine::Camera::main_tag));
  auto& cam = o.add_component<engine::Camera>();
  cam.depth = depth;
  cam.clear_color = rgb(150, 190, 230);
  cam.far_clip = edges::view_distance;  // the fogged ground goes on to the horizon
  return o;
}

void build(World& w) {
  engine::physics().set_layer_collision(kit::layer_traffic, kit::layer_markers, false);
  // What only stands in a camera's way meets nothing else: rays find it, bodies pass.
  for (int layer = 0; layer < 32; ++layer) engine::physics().set_layer_collision(kit::layer_view_blockers, layer, false);
  auto sky = engine::make_material("Sky", rgb(150, 190, 230), "Skybox");
  sky->set_color("_Tint", rgb(128, 128, 128));
  engine::render_settings().skybox = sky;

  // The controller first, so the buttons below can be bound to it.
  Object& control = w.create_object("GameControl");
  auto& gc = control.add_component<GameControl>();
  control.add_component<engine::AudioSource>();
  auto& traffic = control.add_component<engine::Traffic>();
  traffic.set_enabled(false);
  gc.controlMode = ControlMode::touch;  // the character climbs out after get-out
  gc.Objective = "Walk to the taxi parked at the kerb just ahead and get in.";
  gc.Objective2 = "Pick a vehicle at the kerb and start its mission.";
  // Entries 6 and 7 are played at get-in and get-out; the front end makes each sound like its name.
  for (const char* name : clip_names) gc.AudioClips.push_back(engine::make_clip(name, 0.5f));
  gc.ButtonClick.push_back(engine::make_clip("click", 0.05f));
  gc.GameAudioScre = Ref<engine::AudioSource>(w.create_object("GameAudio", &control).add_component<engine::AudioSource>());
  {
    // The level's music, quietly under everything else.
    auto& tune = w.create_object("LevelMusic").add_component<engine::AudioSource>();
    tune.set_clip(engine::make_clip("level music", 8.0f));
    tune.loop = true;
    tune.play_on_awake = true;
    tune.set_volume(0.3f);
  }
  gc.myImage = engine::make_solid_sprite("unlocked icon", rgb(60, 200, 90));

  // The rewarded-video broker of the city: vehicle unlocks at the door and on the phone.
  w.create_object("RewardedVideoAdz").add_component<RewardedVideoAdz>();

  Object& env = w.create_object("Environment");
  build_streets(w, env);
  add_city_edges(w, env);
  add_city_districts(w, env);
  add_city_props(w, env);
  dress_city(w, env);
  env.set_active(false);  // the controller shows it when it wakes
  gc.Environment = Ref<Object>(env);

  Object& sun = kit::node(w, "Directional Light", nullptr, {0, 50, 0}, {50, -30, 0});
  sun.add_component<engine::Light>().set_color(rgb(255, 244, 214));
  gc.Directionlight = Ref<Object>(sun);
  // The menu's day-or-night choice.
  auto& look = w.create_object("SkyboxManager").add_component<SkyboxManager>();
  look.daySkybox = sky;
  look.nightSkybox = engine::make_material("NightSky", rgb(12, 16, 40), "Skybox");
  look.nightSkybox->set_color("_Tint", rgb(128, 128, 128));
  look.directionalLight = sun.get_component<engine::Light>();

  Object& places = w.create_object("VehiclesPositon");
  for (int n = 0; n < vehicles::count; ++n)
    gc.VehiclesPositon.emplace_back(kit::node(w, "Spot" + std::to_string(n), &places, parking_spot(n)));
  gc.VehiclesPositon.emplace_back(kit::node(w, "PlayerReset", &places, reset_pose));
  gc.VehiclesPositon.emplace_back(kit::node(w, "AutopilotTarget", &places, autopilot_target));

  Object& pool_object = w.create_object("ObjectsPool");
  auto& pool = pool_object.add_component<ObjectsPool>();
  pool.VehiclesPositon = std::vector<Ref<Object>>(gc.VehiclesPositon.begin(), gc.VehiclesPositon.begin() + 10);
  pool.ObjectToPool = w.load_all("SpawnCar");

  Object& route = w.create_object("TrafficRoute");
  // Round the core's blocks, then out down the main street to the ring road, round its south-east
  // corner and back in along the first cross street.
  const glm::vec3 loop[] = {{-3, 0.5f, -140}, {-3, 0.5f, 0},     {-3, 0.5f, 97},     {-140, 0.5f, 97},
                            {-140, 0.5f, 3},  {3, 0.5f, 3},      {3, 0.5f, -140},    {3, 0.5f, -267},
                            {267, 0.5f, -267}, {267, 0.5f, -3},  {140, 0.5f, -3}};
  int wp = 0;
  for (glm::vec3 at : loop) traffic.waypoints.emplace_back(kit::node(w, "Waypoint" + std::to_string(wp++), &route, at));
  traffic.car_template = w.load("Traffic/Car");

  // Cameras: the cut scene first, on top until the intro hides it.
  gc.CutSceneCamera = Ref<Object>(camera(w, "CutSceneCamera", nullptr, {-40, 30, -120}, {20, 30, 0}, 5));
  // Where the on-foot camera sits behind the character; the intro's flight ends there.
  const glm::vec3 view_offset{0, 3.5f, -7};
  // The on-foot rig eases after the character; its camera looks on from behind and above.
  Object& foot_cam = kit::node(w, "PlayerCamera", nullptr, reset_pose + glm::vec3(1, 0, 3));
  camera(w, "PlayerView", &foot_cam, view_offset, {18, 0, 0}, 1);
  foot_cam.set_active(false);
  gc.playercamera = Ref<Object>(foot_cam);
  Object& chase = camera(w, "Motr_camera", nullptr, {0, 4, -80}, {10, 0, 0}, 1);
  chase.add_component<engine::ChaseCamera>().blocking_trigger_layers = engine::layer_bit(kit::layer_view_blockers);
  chase.set_active(false);
  gc.Motr_camera = Ref<Object>(chase);
  Object& craft_rig = w.create_object("CraftCamera");
  Object& craft_follow = kit::node(w, "CraftFollow", &craft_rig);  // child 0: the follow camera
  craft_follow.add_component<engine::FollowCamera>();
  camera(w, "CraftView", &craft_follow, {0, 10, -20}, {15, 0, 0}, 1);
  craft_rig.set_active(false);
  gc.CraftCamera = Ref<Object>(craft_rig);

  Object& player = add_character(w, reset_pose + glm::vec3(1, 0, 3), &foot_cam);
  add_intro_flight(*gc.CutSceneCamera, player.position(), view_offset);
  player.set_active(false);  // shown by the intro
  auto& follow = foot_cam.add_component<engine::FollowCamera>();
  follow.target = Ref<Object>(player);
  follow.auto_target_player = false;
  follow.blocking_trigger_layers = engine::layer_bit(kit::layer_view_blockers);
  gc.PlayerAnim = player.get_component<engine::Animator>();
  gc.Cap = player.find_child("Cap");
  gc.Glasses = player.find_child("Glasses");
  gc.Bag = player.find_child("Bag");

  Object& modes = w.create_object("PlayerModes");
  auto modes_controller = std::make_shared<engine::AnimatorController>("PlayerModes");
  modes_controller->add_bool("DriveCar").add_bool("Backtomain");
  modes_controller->add_state("Walking", 1, true);
  modes.add_component<engine::Animator>().set_controller(modes_controller);
  gc.animator = modes.get_component<engine::Animator>();

  Object& map = w.create_object("Map");
  map.add_component<engine::Minimap>().set_active_player(Ref<Object>(player));
  gc.Map = Ref<Object>(map);

  // ---- canvases ----
  // Laid out for the narrowest screen the game meets (4:3 leaves 1108 x 831 layout units) and the
  // flattest (19.5:9 leaves 1413 x 652): the health bar top left, the top middle left to the ad
  // banner (300 x 50 dp, up to 693 x 116 units on 4:3), the objective below it, pause and the
  // minimap down the right edge, the driving buttons down the left edge, the thumb controls in the
  // bottom corners and the panels in the free middle.
  Object& hud = kit::canvas(w, "HUD", 1);
  Object& health = kit::panel(w, hud, "Health", {0, 1}, {110, -30}, {180, 24}, rgb(220, 40, 40));
  health.get_component<engine::Image>()->type = engine::ImageType::filled;
  health.get_component<engine::Image>()->fill_method = engine::FillMethod::horizontal;
  gc.Health = health.get_component<engine::Image>();
  kit::label(w, health, "Caption", "HEALTH", {0, 0.5f}, {50, 0}, {90, 24}, 14).set_color(Color{1, 1, 1, 0.9f});
  // Under the minimap, which the window draws at the right edge from 120 to 300 units down.
  add_screenshot_button(w, hud);
  hud.find_child("ScreenshotButton")->get_component<engine::RectLayout>()->place({1, 1}, {-65, -340}, {90, 60});
  Object& get_in = kit::button(w, hud, "getInVehicle", "GET IN", {1, 0}, {-120, 200}, {180, 80}, gc, "GetInVehicle");
  get_in.set_active(false);
  gc.getInVehicle = Ref<Object>(get_in);
  Object& get_in_ad = kit::button(w, hud, "getInVehicleAd", "WATCH VIDEO TO UNLOCK", {1, 0}, {-120, 200}, {220, 80}, gc,
                                  "GetInVehicle", {}, rgb(200, 120, 30));
  get_in_ad.set_active(false);
  gc.getInVehicleAd = Ref<Object>(get_in_ad);
  Object& bar1 = dialogue_bar(w, hud, "TypingDlgBar");
  Object& bar2 = dialogue_bar(w, hud, "TypingDlgBar2");
  Object& bar3 = dialogue_bar(w, hud, "TypingDlgBar3");
  for (Object* bar : {&bar1, &bar2, &bar3}) {
    auto& slot = bar->add_component<DialogueBarSlot>();
    slot.others = {Ref<Object>(bar1), Ref<Object>(bar2), Ref<Object>(bar3)};
    slot.first_visit = Ref<Object>(bar1);
    slot.y = -164;
    slot.y_below = -254;
  }
  // The first visit's objective, once read, marks the cut scene as seen.
  bar1.find_child("OK")->get_component<engine::Button>()->add_listener(Ref<engine::Component>(gc), "SetScenePref");
  gc.TypingDlgBar = Ref<Object>(bar1);
  gc.TypingDlgBar2 = Ref<Object>(bar2);
  gc.TypingDlgBar3 = Ref<Object>(bar3);

  // Each mode's canvas has its own pause in the top-right corner: on foot and in the paid flight
  // the first panel, at the wheel the second.
  auto pause_button = [&](Object& canvas, int panel) {
    kit::caption_size(kit::with_icon(kit::button(w, canvas, "PauseButton", "II", {1, 1}, {-40, -40}, {60, 60}, gc, "Pause", panel),
                                     kit::icon::pause, true),
                      28);
  };

  Object& on_foot = kit::canvas(w, "playercanvas", 2);
  pause_button(on_foot, 1);
  Object& phone = kit::panel(w, on_foot, "Phone", {0, 0.5f}, {90, 0}, {160, 520}, Color{0.1f, 0.1f, 0.12f, 0.85f});
  auto locked = engine::make_solid_sprite("locked icon", rgb(120, 120, 120));
  for (int n = 0; n < vehicles::count; ++n) {
    Object& icon = kit::button(w, phone, "VehicleIcon" + std::to_string(n), std::to_string(n), {0.5f, 1},
                               {float(n % 2) * 70 - 35, -40 - float(n / 2) * 100}, {60, 60}, gc, "CallNewVehicle", n);
    icon.get_component<engine::Image>()->set_sprite(locked);
    icon.get_component<engine::Button>()->add_listener(Ref<engine::Component>(gc), "PlayClips", clip_phone);
    gc.MobileLockImages.emplace_back(icon);
  }
  Object& fly = kit::panel(w, on_foot, "GetFlyButton", {1, 1}, {-135, -40}, {110, 60}, rgb(90, 60, 160));
  kit::label(w, fly, "Caption", "FLY", {0.5f, 0.5f}, {0, 0}, {110, 60});
  gc.GetFlyButton = Ref<Object>(fly);
  on_foot.set_active(false);
  gc.playercanvas = Ref<Object>(on_foot);

  Object& driving = kit::canvas(w, "motr_canvas", 2);
  pause_button(driving, 2);
  const struct {
    const char* name;
    engine::Pedal pedal;
    glm::vec2 anchor, pos;
    std::string caption;
    int px;
  } pedals[] = {{"Left", engine::Pedal::left, {0, 0}, {90, 90}, kit::icon::left, 52},
                {"Right", engine::Pedal::right, {0, 0}, {220, 90}, kit::icon::right, 52},
                {"Gas", engine::Pedal::gas, {1, 0}, {-90, 110}, std::string(kit::icon::gas) + "\nGAS", 22},
                {"Brake", engine::Pedal::brake, {1, 0}, {-220, 90}, std::string(kit::icon::brake) + "\nBRAKE", 22}};
  for (const auto& p : pedals) {
    Object& b = kit::panel(w, driving, p.name, p.anchor, p.pos, {110, 110}, touch_pad_color);
    b.add_component<engine::PedalButton>(p.pedal);
    kit::label(w, b, "Caption", p.caption, {0.5f, 0.5f}, {0, 0}, {110, 110}, p.px);
  }
  const struct {
    const char* name;
    const char* caption;
    const char* operation;
    int clip;
  } car_buttons[] = {{"GetOutButton", "GET OUT", "GetOutVehicle", -1},
                     {"RepairButton", "REPAIR", "VehicleRepair", clip_repair},
                     {"ResetButton", "RESET", "CarReset", clip_reset},
                     {"PartsButton", "PARTS", "LoadParts", clip_parts}};
  float down = -100;
  for (const auto& b : car_buttons) {
    Object& o = kit::button(w, driving, b.name, b.caption, {0, 1}, {90, down}, {140, 60}, gc, b.operation);
    if (b.clip >= 0) o.get_component<engine::Button>()->add_listener(Ref<engine::Component>(gc), "PlayClips", b.clip);
    down -= 72;
  }
  driving.set_active(false);
  gc.motr_canvas = Ref<Object>(driving);

  // The craft turns and climbs on the same axes as the keys; climb and dive slide in a moment after
  // the craft is up.
  Object& craft = kit::canvas(w, "CraftControl", 2);
  pause_button(craft, 2);
  add_axis_pad(w, craft, "Left", "Horizontal", -1, {0, 0}, {90, 90});
  add_axis_pad(w, craft, "Right", "Horizontal", 1, {0, 0}, {220, 90});
  add_axis_pad(w, craft, "Climb", "Vertical", 1, {1, 0}, {-90, 220}).set_active(false);
  add_axis_pad(w, craft, "Dive", "Vertical", -1, {1, 0}, {-90, 90}).set_active(false);
  craft.add_component<SceneEvents>();
  craft.add_component<engine::Animator>().set_controller(craft_controls_intro());
  craft.set_active(false);
  gc.CraftControl = Ref<Object>(craft);
  // The flying car in the air: it climbs by itself, the pads turn it and push it on.
  Object& heli = kit::canvas(w, "Helicontrol", 2);
  pause_button(heli, 2);
  add_axis_pad(w, heli, "Left", "Horizontal", -1, {0, 0}, {90, 90});
  add_axis_pad(w, heli, "Right", "Horizontal", 1, {0, 0}, {220, 90});
  add_axis_pad(w, heli, "Forward", "Vertical", 1, {1, 0}, {-90, 90});
  add_axis_pad(w, heli, "Up", "Jump", 1, {1, 0}, {-90, 220});
  heli.set_active(false);
  gc.Helicontrol = Ref<Object>(heli);
  Object& flying = kit::canvas(w, "FylingControl", 2);
  pause_button(flying, 1);
  flying.set_active(false);
  gc.FylingControl = Ref<Object>(flying);

  // Panels open in the middle, clear of the bar above and the thumb controls below.
  Object& overlay = kit::canvas(w, "Overlays", 10);
  Object& msg = kit::panel(w, overlay, "ShowMsg", {0.5f, 0.5f}, {0, 0}, {600, 230}, Color{0, 0, 0, 0.8f});
  kit::label(w, msg, "Text", "A vehicle waits below.", {0.5f, 1}, {0, -50}, {560, 70});
  engine::put_in_layer(msg, engine::UiLayer::popups);
  msg.set_active(false);
  gc.ShowMsg = Ref<Object>(msg);
  Object& popup = kit::panel(w, overlay, "ShowPopUpNextMission", {0.5f, 0.5f}, {0, 0}, {600, 230}, Color{0.04f, 0.24f, 0.08f, 1});
  kit::label(w, popup, "Text", "MISSION COMPLETE", {0.5f, 1}, {0, -55}, {560, 70}, 36);
  kit::with_icon(kit::button(w, popup, "NextButton", "NEXT", {0.5f, 0}, {0, 55}, {220, 70}, gc, "Next"), kit::icon::play);
  engine::put_in_layer(popup, engine::UiLayer::popups, true);
  popup.set_active(false);
  gc.ShowPopUpNextMission = Ref<Object>(popup);
  Object& fail = kit::panel(w, overlay, "FailPanel", {0.5f, 0.5f}, {0, 0}, {600, 230}, Color{0.32f, 0.05f, 0.06f, 1});
  engine::Text& failed = kit::label(w, fail, "Text", "", {0.5f, 1}, {0, -55}, {560, 70}, 36);
  kit::with_icon(kit::button(w, fail, "RestartButton", "RESTART", {0.5f, 0}, {-130, 55}, {220, 70}, gc, "Restart"),
                 kit::icon::restart);
  kit::with_icon(kit::button(w, fail, "HomeButton", "HOME", {0.5f, 0}, {130, 55}, {220, 70}, gc, "Home"), kit::icon::home);
  // A failed run types its verdict in real time, paused or not; RESTART waits for it. Nothing hides
  // the panel but leaving the scene, so the typing always finishes.
  Object& restart = *fail.find_child("RestartButton");
  fail.add_component<engine::AudioSource>();
  auto& typer = fail.add_component<texttyper>();
  typer.missionbottom = Ref<engine::Text>(failed);
  typer.Txt = "MISSION FAILED";
  typer.TxtFx = engine::make_clip("type click", 0.05f);
  typer.OkBtn = Ref<Object>(restart);
  typer.speed = 0.01f;  // a letter a frame: under half a second in all
  engine::put_in_layer(fail, engine::UiLayer::popups, true);
  fail.set_active(false);
  gc.FailPanel = Ref<Object>(fail);
  // The pause panels stand right of the ad the pause screen shows at the bottom left (300 x 250 dp,
  // up to 693 units wide on 4:3) and left of the HUD's right-hand column, below the objective.
  for (const char* name : {"PausePanel", "PausePanel2"}) {
    const bool driving_panel = std::string(name) == "PausePanel2";
    Object& pause = kit::panel(w, overlay, name, {1, 0.5f}, {-317, 0}, {184, 230},
                               driving_panel ? Color{0.04f, 0.08f, 0.18f, 1} : Color{0.06f, 0.07f, 0.1f, 1});
    kit::label(w, pause, "Text", "PAUSED", {0.5f, 1}, {0, -28}, {170, 46}, 28);
    const struct {
      const char* name;
      const char* caption;
      const char* operation;
      const char* icon;
    } choices[] = {{"ResumeButton", "RESUME", "Resume", kit::icon::play},
                   {"RestartButton", "RESTART", "Restart", kit::icon::restart},
                   {"HomeButton", "HOME", "Home", kit::icon::home}};
    float y = -80;
    for (const auto& c : choices) {
      kit::caption_size(kit::with_icon(kit::button(w, pause, c.name, c.caption, {0.5f, 1}, {0, y}, {164, 50}, gc, c.operation),
                                       c.icon),
                        20);
      y -= 58;
    }
    engine::put_in_layer(pause, engine::UiLayer::pause, true);
    pause.set_active(false);
    (driving_panel ? gc.PausePanel2 : gc.PausePanel) = Ref<Object>(pause);
  }
  // The in-game ad break and the ad components on the panels.
  add_city_ads(w, gc, overlay);
  Object& fade = kit::fill(w, overlay, "FadeIn", Color{0, 0, 0, 1});
  // The fade covers everything, the joystick and the pause panel included.
  engine::put_in_layer(fade, engine::UiLayer::ads);
  fade.set_active(false);
  gc.FadeIn = Ref<Object>(fade);

  // The paid flight: the flying player, its landing spot and its buttons.
  add_paid_flight(w, gc);

  // Every button of the city clicks.
  w.for_each_object([&](Object& o) {
    for (auto& b : o.get_components<engine::Button>()) b->add_listener(Ref<engine::Component>(gc), "ClickSound");
  });

  add_bikes(w, env);
}

}  // namespace

void add_city_scene(World& world) { world.add_scene("OpenWorldGamePlay", build); }

}  // namespace content
