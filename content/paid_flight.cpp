#include "content/paid_flight.h"

#include <string>

#include "content/city_edges.h"
#include "content/kit.h"
#include "content/models.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/packages/mobile_controls.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "game/gameplay/FollowTargetCamera.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/HeliRotorController.h"
#include "game/gameplay/HelicopterController.h"
#include "game/gameplay/Landed.h"
#include "game/gameplay/SimpleTextTyping.h"

namespace content {
namespace {

using engine::Color;
using engine::Object;
using engine::Ref;
using engine::World;
using kit::rgb;

engine::AnimatorControllerRef flyer_animations() {
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("FlyingPlayer");
    c->add_bool("back");
    c->add_state("Flying", 1, true);
    c->add_state("Back", 1);  // the landing pose, once the helicopter is down
    c->add_transition("Flying", "Back", {{"back", engine::Condition::is_true}});
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

HeliRotorController& rotor(World& w, Object& heli, const std::string& name, glm::vec3 at,
                           HeliRotorController::Axis axis, glm::vec3 blade) {
  Object& r = kit::node(w, name, &heli, at);
  auto& spin = r.add_component<HeliRotorController>();
  spin.RotateAxis = axis;
  kit::box(w, "Blade", &r, {0, 0, 0}, blade, rgb(30, 30, 30), false);
  dress_rotor(r, axis == HeliRotorController::Axis::Y ? blade.z : blade.y, axis != HeliRotorController::Axis::Y);
  return spin;
}

}  // namespace

void build_flying_player(Object& root) {
  World& w = root.world();
  root.add_component<engine::Animator>().set_controller(flyer_animations());
  Object& rig = kit::node(w, "Rig", &root);

  // Child 0: the flight camera, easing after a point behind and above the helicopter.
  Object& cam = kit::node(w, "FlightCamera", &rig, {0, 7, -18}, {15, 0, 0});
  cam.set_tag(std::string(engine::Camera::main_tag));
  auto& lens = cam.add_component<engine::Camera>();
  lens.depth = 2;
  lens.clear_color = rgb(20, 24, 40);
  lens.far_clip = edges::view_distance;
  auto& follow = cam.add_component<FollowTargetCamera>();

  // Child 1: the engine's drone.
  auto& drone = kit::node(w, "EngineSound", &rig).add_component<engine::AudioSource>();
  drone.set_clip(engine::make_clip("rotor drone", 2));
  drone.loop = true;
  drone.play_on_awake = true;

  // Child 2: the helicopter. Its origin is at the skids, so the ground ray starts just above the ground.
  Object& heli = kit::node(w, "Helicopter", &rig);
  heli.set_tag("Player");
  kit::draw(heli, engine::Renderer::Shape::box, {2.4f, 1.8f, 4.0f}, rgb(200, 30, 40)).offset = {0, 1.1f, 0.5f};
  kit::box(w, "TailBoom", &heli, {0, 1.4f, -3.2f}, {0.5f, 0.5f, 3.5f}, rgb(200, 30, 40), false);
  kit::box(w, "Skids", &heli, {0, 0.1f, 0.4f}, {2.2f, 0.1f, 3.6f}, rgb(40, 40, 40), false);
  Object& pilot = kit::node(w, "Pilot", &heli, {0, 0.9f, 0.9f});
  kit::draw(pilot, engine::Renderer::Shape::capsule, {0.5f, 1.2f, 0.5f}, rgb(60, 90, 200)).offset = {0, 0.6f, 0};
  auto& box = heli.add_component<engine::BoxCollider>();
  box.set_size({2.4f, 2.0f, 7.0f});
  box.set_center({0, 0.9f, -1.0f});
  auto& body = heli.add_component<engine::Rigidbody>();
  body.set_mass(1000);
  body.set_drag(1);
  body.set_angular_drag(3);
  body.set_center_of_mass({0, 1, 0});
  heli.add_component<engine::AudioSource>();  // the ring chime
  Object& eye = kit::node(w, "CameraPoint", &heli, {0, 7, -18});
  follow.Target = Ref<Object>(eye);

  auto& hc = heli.add_component<NewHelicopter::HelicopterController>();
  hc.HelicopterSound = Ref<engine::AudioSource>(drone);
  hc.HelicopterModel = Ref<engine::Rigidbody>(body);
  hc.MainRotorController = Ref<HeliRotorController>(
      rotor(w, heli, "MainRotor", {0, 2.2f, 0.5f}, HeliRotorController::Axis::Y, {0.3f, 0.05f, 9}));
  hc.SubRotorController = Ref<HeliRotorController>(
      rotor(w, heli, "TailRotor", {0.35f, 1.4f, -4.8f}, HeliRotorController::Axis::X, {0.05f, 1.6f, 0.2f}));
  hc.GroundMaskLayer = engine::layer_bit(kit::layer_default);
  hc.EffectiveHeight = 40;  // cruises a little above 35, over the roofs
  hc.otheraudio = engine::make_clip("ring chime", 0.6f);
  hc.set_enabled(false);  // the controller switches it on 2 s into the flight
  dress_helicopter(heli);
}

void build_vehicle_checks(Object& root) {
  World& w = root.world();
  // Over the crossings of the main street and on the west cross street, in flight height.
  const glm::vec3 checks[] = {{0, 30, 0}, {0, 30, 100}, {-100, 30, 100}};
  int i = 0;
  for (glm::vec3 at : checks) {
    Object& check = kit::node(w, "VehicleCheck" + std::to_string(i++), &root, at);
    check.set_tag("AirChecks");
    check.set_layer(kit::layer_markers);
    kit::trigger(check, {20, 40, 20});
    kit::draw(check, engine::Renderer::Shape::cylinder, {14, 0.4f, 14}, rgb(255, 140, 0)).offset = {0, 8, 0};
    add_marker_glow(check, 7, -30, rgb(255, 140, 0), 45);
    // Child 0: where the character comes down, on the pavement; child 1: where the vehicle waits.
    kit::node(w, "PlayerPoint", &check, {-10, -29.9f, -6});
    kit::node(w, "VehiclePoint", &check, {-3.5f, -28.5f, -6});
  }
}

void build_ring_checks(Object& root) {
  World& w = root.world();
  // Along the main street north of the city's start, then round towards the west.
  const glm::vec3 rings[] = {{8, 44, -40}, {4, 36, 45}, {-50, 36, 100}};
  int i = 0;
  for (glm::vec3 at : rings) {
    Object& ring = kit::node(w, "Ring" + std::to_string(i++), &root, at, {90, 0, 0});
    ring.set_tag("ring");
    ring.set_layer(kit::layer_markers);
    kit::draw(ring, engine::Renderer::Shape::cylinder, {10, 0.5f, 10}, rgb(0, 200, 255));
    add_ring_glow(ring, 10, rgb(0, 200, 255));
    kit::trigger(ring, {12, 2, 12});
  }
}

void add_paid_flight(World& w, GameControl& gc) {
  w.add_template("FlyingPlayer", build_flying_player);
  gc.FlyingPlayer = w.load("FlyingPlayer");

  // The landing spot at the autopilot target: small and low, so the helicopter only reaches it in
  // its last steps to the target, within the ground ray's two units of touchdown.
  Object& spot = kit::node(w, "LandingSpot", &*engine::at(gc.VehiclesPositon, 11));
  spot.set_layer(kit::layer_markers);
  kit::trigger(spot, {4, 1, 4}, {0, 0.4f, 0});
  kit::draw(spot, engine::Renderer::Shape::cylinder, {16, 0.1f, 16}, rgb(230, 230, 60)).offset = {0, -0.05f, 0};
  add_marker_glow(spot, 8, -0.05f, rgb(230, 230, 60), 20);
  spot.add_component<Landed>();

  // The offer: asks for the video, or flies at once when a flight is stored. The phone carries a
  // second one, which stays when the offer hides after the video.
  gc.GetFlyButton->add_component<engine::Button>().add_listener(Ref<engine::Component>(gc), "PlayerFyling");
  Object& phone = *gc.playercanvas->find_child("Phone");
  kit::button(w, phone, "FlyIcon", "FLY", {0.5f, 0}, {0, 25}, {130, 40}, gc, "PlayerFyling", {}, rgb(90, 60, 160));

  // The offer panel's choices; each also closes the panel.
  Object& msg = *gc.ShowMsg;
  const struct {
    const char* name;
    const char* caption;
    const char* operation;
    float x;
  } choices[] = {{"ClaimButton", "GET OFF HERE", "Missionok", -190},
                 {"FlyOnButton", "FLY ON", "Not_Claimed", 0},
                 {"LandButton", "FLY HOME", "LandCheckTrue", 190}};
  for (const auto& c : choices) {
    Object& b = kit::button(w, msg, c.name, c.caption, {0.5f, 0}, {c.x, 55}, {170, 64}, gc, c.operation);
    b.get_component<engine::Button>()->add_listener("GameObject.SetActive", [panel = Ref<Object>(msg)] {
      panel->set_active(false);
    });
  }
  // Each offer types out afresh as the panel opens.
  engine::Text& offer = *msg.find_child("Text")->get_component<engine::Text>();
  auto& typing = msg.add_component<SimpleTextTyping>();
  typing.textUI = Ref<engine::Text>(offer);
  typing.message = offer.text();
  typing.typingSource = Ref<engine::AudioSource>(msg.add_component<engine::AudioSource>());
  typing.typingClip = engine::make_clip("type click", 0.05f);

  // The flight controls: lift, forward and turn hold "Jump", "Vertical" and "Horizontal" while a
  // thumb is on them, as the space bar, W and A/D do.
  Object& controls = *gc.FylingControl;
  const struct {
    const char* name;
    const char* axis;
    float value;
    glm::vec2 anchor, pos;
  } pads[] = {{"Up", "Jump", 1, {1, 0}, {-90, 220}},
              {"Forward", "Vertical", 1, {1, 0}, {-90, 90}},
              {"Left", "Horizontal", -1, {0, 0}, {90, 90}},
              {"Right", "Horizontal", 1, {0, 0}, {220, 90}}};
  for (const auto& p : pads) {
    Object& pad = kit::panel(w, controls, p.name, p.anchor, p.pos, {110, 110}, Color{1, 1, 1, 0.35f});
    pad.add_component<engine::AxisPad>(p.axis, p.value);
    kit::label(w, pad, "Caption", p.name, {0.5f, 0.5f}, {0, 0}, {110, 110});
  }
}

}  // namespace content
