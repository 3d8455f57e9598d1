#include "content/city_props.h"

#include <algorithm>
#include <string>

#include "content/kit.h"
#include "content/stunt_parts.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "game/missions/CheckPoints.h"
#include "game/missions/DoorTrigger.h"
#include "game/missions/OpenDoor.h"

namespace content {

/// Swings or slides a door leaf between its closed pose and `open_*` while its animator is in the
/// state `open_state` (the animators only keep states; this is what shows them).
class DoorLeaf : public engine::Behaviour<DoorLeaf> {
 public:
  engine::Ref<engine::Animator> animator;
  std::string open_state = "Open";
  glm::vec3 open_offset{0};  // local position change when open
  float open_angle = 0;      // degrees about the vertical when open
  float seconds = 0.6f;      // to open or close fully

  void awake() override { closed_ = object().local_position(); }
  void update() override {
    float target = animator->current_state_name() == open_state ? 1.0f : 0.0f;
    if (target == amount_) return;  // at rest: leave the transform (and the collider) alone
    float step = engine::time().delta / seconds;
    amount_ = target > amount_ ? std::min(target, amount_ + step) : std::max(target, amount_ - step);
    object().set_local_position(closed_ + open_offset * amount_);
    object().set_local_euler_angles({0, open_angle * amount_, 0});
  }

 private:
  glm::vec3 closed_{0};
  float amount_ = 0;
};

namespace {

using engine::Condition;
using engine::Object;
using engine::World;
using kit::rgb;

// Opens on "open", shuts on "close", as the seating step's door cycle sets them.
engine::AnimatorControllerRef kiosk_door_controller() {
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("KioskDoor");
    c->add_bool("open").add_bool("close");
    c->add_state("Closed", 1, true);
    c->add_state("Open", 1, true);
    c->add_transition("Closed", "Open", {{"open", Condition::is_true}, {"close", Condition::is_false}});
    c->add_transition("Open", "Closed", {{"close", Condition::is_true}});
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

// Opens on the trigger "Open" and stays open 2 s after the last one.
engine::AnimatorControllerRef garage_door_controller() {
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("GarageDoor");
    c->add_trigger("Open");
    c->add_state("Closed", 1, true);
    c->add_state("Open", 2, false);
    c->add_transition("Closed", "Open", {{"Open", Condition::is_true}});
    c->add_transition("Open", "Open", {{"Open", Condition::is_true}});
    c->add_transition("Open", "Closed").exit_time = 1.0f;
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

// A kiosk across the kerb from where the character starts, its door facing the street.
void kiosk(World& w, Object& env) {
  Object& kiosk = kit::node(w, "Kiosk", &env, {24, 0, -75});
  kit::box(w, "KioskWalls", &kiosk, {0, 2, 0}, {6, 4, 6}, rgb(200, 80, 70));
  kit::box(w, "KioskRoof", &kiosk, {0, 4.2f, 0}, {7, 0.4f, 7}, rgb(60, 60, 60), false);
  // The hinge at the door's edge; the leaf hangs from it.
  Object& hinge = kit::node(w, "KioskDoor", &kiosk, {-3.05f, 0, -0.7f});
  kit::draw(hinge, engine::Renderer::Shape::box, {0.1f, 2.4f, 1.4f}, rgb(90, 50, 30)).offset = {0, 1.2f, 0.7f};
  auto& anim = hinge.add_component<engine::Animator>();
  anim.set_controller(kiosk_door_controller());
  auto& leaf = hinge.add_component<DoorLeaf>();
  leaf.animator = engine::Ref<engine::Animator>(anim);
  leaf.open_angle = -100;
  auto& door = kiosk.add_component<OpenDoor>();
  door.DorrAnima = engine::Ref<engine::Animator>(anim);
}

// A garage east of the north end of the main street; its roller door lifts for the player's car
// driving past on either side of the street.
void garage(World& w, Object& env) {
  Object& garage = kit::node(w, "Garage", &env, {16, 0, 120});
  kit::box(w, "GarageBack", &garage, {5.8f, 2.5f, 0}, {0.4f, 5, 8}, rgb(150, 150, 140));
  kit::box(w, "GarageSideN", &garage, {0, 2.5f, 3.8f}, {12, 5, 0.4f}, rgb(150, 150, 140));
  kit::box(w, "GarageSideS", &garage, {0, 2.5f, -3.8f}, {12, 5, 0.4f}, rgb(150, 150, 140));
  kit::box(w, "GarageRoof", &garage, {0, 5.2f, 0}, {12.4f, 0.4f, 8.4f}, rgb(90, 90, 90));
  Object& frame = kit::node(w, "GarageDoor", &garage, {-6, 2, 0});
  kit::trigger(frame, {14, 4, 8}, {-7, 0, 0});  // the street in front of it
  Object& roller = kit::box(w, "GarageRoller", &frame, {0, 0.5f, 0}, {0.2f, 5, 7.2f}, rgb(200, 200, 210));
  auto& anim = roller.add_component<engine::Animator>();
  anim.set_controller(garage_door_controller());
  auto& leaf = roller.add_component<DoorLeaf>();
  leaf.animator = engine::Ref<engine::Animator>(anim);
  leaf.open_offset = {0, 4.5f, 0};
  leaf.seconds = 1.2f;
  auto& door = frame.add_component<DoorTrigger>();
  door.doorAnimator = engine::Ref<engine::Animator>(anim);
  door.triggerDistance = 14;  // kept open while the car is anywhere across the street from it
}

// Rings across the westbound side of the first cross street, west of the main street.
void rings(World& w, Object& env) {
  Object& row = kit::node(w, "StreetRings", &env);
  for (int i = 0; i < 3; ++i)
    stunt_parts::ring(w, row, "StreetRing" + std::to_string(i + 1), {-25.0f - 20 * i, 2.2f, -3}, 90);
}

// Crates across the east part of the second cross street, away from the traffic's loop; an
// eastbound car knocks them on.
void crates(World& w, Object& env) {
  Object& stack = kit::node(w, "RoadCrates", &env);
  for (int i = 0; i < 3; ++i)
    stunt_parts::obstacle(w, stack, "Crate" + std::to_string(i + 1), {80, 0.5f, 96.0f + 4 * i}, -90);
}

}  // namespace

void add_city_props(World& world, Object& environment) {
  kiosk(world, environment);
  garage(world, environment);
  rings(world, environment);
  crates(world, environment);
}

void add_ring_chime(Object& mover) {
  if (mover.get_component<engine::AudioSource>().empty()) mover.add_component<engine::AudioSource>();
  static engine::AudioClipRef chime = engine::make_clip("ring chime", 0.4f);
  mover.add_component<CheckPoints>()._Audio = chime;
}

}  // namespace content
