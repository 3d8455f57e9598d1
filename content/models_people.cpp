// People: a head, a body, arms and legs on pivots, posed every frame from what the person's
// animator is doing and how fast the person moves.
#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/models.h"
#include "content/models_parts.h"
#include "engine/animator.h"
#include "engine/time.h"

namespace content {
namespace {

constexpr float hip_height = 0.95f;

glm::quat about_x(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
glm::quat about_z(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

/// What a state of the player's or a passenger's animator asks of the body.
struct Want {
  bool walk = false;   // walks even when standing still (the walk up to the door)
  float sit = 0;       // 0 standing, 1 seated
  bool reach = false;  // an arm out to a door
};

Want wanted(const std::string& state, float t) {
  Want w;
  if (state == "Drive Car") {
    // Walks up, then opens the door.
    w.walk = t < 0.7f;
    w.reach = t >= 0.7f;
  } else if (state == "Walk") {
    w.walk = true;
  } else if (state == "InCar" || state == "Sit" || state == "RollDoor") {
    w.sit = 1;
    w.reach = state == "RollDoor";
  } else if (state == "OpenDoor" || state == "CloseDoor") {
    w.reach = true;
  }
  return w;
}

}  // namespace

void PersonPose::start() {
  // The animator is often added after the body is built: look for it once everything is there.
  for (engine::Object* o = &object(); o && animator.empty(); o = o->parent())
    if (auto a = o->get_component<engine::Animator>(); !a.empty()) animator = a;
  last_ = object().position();
  have_last_ = true;
}

void PersonPose::late_update() {
  const float dt = engine::time().delta;
  if (!(dt > 0)) return;
  // How fast the person goes, from the way it moved since the last frame.
  glm::vec3 now = object().position();
  glm::vec3 moved = have_last_ ? now - last_ : glm::vec3(0);
  last_ = now;
  have_last_ = true;
  moved.y = 0;
  float measured = glm::length(moved) / dt;
  if (measured > 30) measured = 0;  // a teleport, not a run
  speed_ += (measured - speed_) * std::min(1.0f, dt * 8);

  Want want;
  if (engine::Animator* a = animator.try_get(); a && a->controller())
    want = wanted(a->current_state_name(), a->normalized_time());
  float stride_speed = speed_ < 0.25f ? 0.0f : speed_;
  if (want.walk) stride_speed = std::max(stride_speed, 1.6f);
  if (want.sit > 0) stride_speed = 0;

  // Seated or not, eased over about half a second.
  sit_ += std::clamp(want.sit - sit_, -dt * 2.5f, dt * 2.5f);
  clock_ += dt;

  const bool running = stride_speed > 5.0f;
  const float stride = running ? 2.4f : 1.3f;  // metres per full step cycle
  phase_ = std::fmod(phase_ + stride_speed * dt / stride * 2 * 3.14159265f, 2 * 3.14159265f);
  const float amount = std::clamp(stride_speed / 3.5f, 0.0f, 1.0f);
  const float swing = std::sin(phase_) * amount * (running ? 50.0f : 30.0f);
  const float breathe = std::sin(clock_ * 2.2f) * (1 - amount);

  // Legs: forward is a negative turn about x. Seated, both point ahead.
  const float seat = sit_ * -85.0f;
  leg_l->set_local_rotation(about_x(glm::mix(-swing, 0.0f, sit_) + seat));
  leg_r->set_local_rotation(about_x(glm::mix(swing, 0.0f, sit_) + seat));
  const float arm_swing = swing * (running ? 1.1f : 0.8f);
  arm_l->set_local_rotation(about_x(glm::mix(arm_swing, -30.0f, sit_)) * about_z(-4 - breathe * 2));
  const float reach = want.reach ? -75.0f : glm::mix(-arm_swing, -30.0f, sit_);
  arm_r->set_local_rotation(about_x(reach) * about_z(4 + breathe * 2));
  // The hips sink onto the seat; the body leans into a run and bobs with each step.
  const float bob = std::abs(std::cos(phase_)) * amount * (running ? 0.08f : 0.04f);
  hips->set_local_position({0, hip_height - sit_ * 0.42f + bob, 0});
  torso->set_local_rotation(about_x((running ? 12.0f : 3.0f * amount) + breathe * 0.8f - sit_ * 5));
  head->set_local_rotation(about_x(-(running ? 8.0f : 0.0f)));
}

void shape_outfit_item(engine::Object& item) {
  auto r = item.get_component<engine::Renderer>();
  if (r.empty() || item.name() != "Cap") return;
  // The cap sits a little forward of the head's middle, on the side the person faces.
  const float ahead = item.local_position().z < 0 ? -1.0f : 1.0f;
  r->shape = parts::Shape::sphere;
  r->size = {0.42f, 0.26f, 0.44f};
  auto& brim = item.world().create_object("Brim", &item);
  brim.set_local_position({0, -0.07f, ahead * 0.24f});
  auto& b = brim.add_component<engine::Renderer>();
  b.size = {0.36f, 0.03f, 0.22f};
  b.set_shared_material(r->shared_material());
}

PersonPose& add_person(engine::Object& parent, const PersonLook& look, float facing) {
  using parts::part;
  using parts::Shape;
  // A plain stand-in drawn by the parent gives way to the person.
  if (auto own = parent.get_component<engine::Renderer>(); !own.empty()) own->set_enabled(false);
  engine::MaterialRef shirt = look.shirt ? look.shirt : parts::paint("Shirt", look.shirt_color);
  engine::MaterialRef trousers = parts::paint("Trousers", look.trousers);
  engine::MaterialRef skin = parts::paint("Skin", look.skin);
  engine::MaterialRef hair = parts::paint("Hair", look.hair);
  engine::MaterialRef shoes = parts::paint("Shoes", engine::Color{0.12f, 0.1f, 0.1f, 1});

  engine::Object& rig = parts::node(parent, "Person", {0, 0, 0}, {0, facing, 0});
  engine::Object& hips = parts::node(rig, "Hips", {0, hip_height, 0});
  part(hips, "Pelvis", Shape::box, {0, 0, 0}, {0.38f, 0.2f, 0.24f}, trousers);
  auto leg = [&](const char* name, float x) -> engine::Object& {
    engine::Object& pivot = parts::node(hips, name, {x, -0.02f, 0});
    part(pivot, "Leg", Shape::capsule, {0, -0.45f, 0}, {0.17f, 0.92f, 0.17f}, trousers);
    part(pivot, "Shoe", Shape::box, {0, -0.89f, 0.05f}, {0.15f, 0.11f, 0.28f}, shoes);
    return pivot;
  };
  engine::Object& leg_l = leg("LegL", -0.1f);
  engine::Object& leg_r = leg("LegR", 0.1f);
  // Shoulders at about 1.45, the face at 1.6 where the cap and the glasses sit.
  engine::Object& torso = parts::node(hips, "Torso", {0, 0.05f, 0});
  part(torso, "Chest", Shape::box, {0, 0.22f, 0}, {0.44f, 0.46f, 0.28f}, shirt);
  part(torso, "Neck", Shape::cylinder, {0, 0.49f, 0.02f}, {0.12f, 0.1f, 0.12f}, skin);
  engine::Object& head = parts::node(torso, "Head", {0, 0.6f, 0.04f});
  part(head, "Face", Shape::sphere, {0, 0, 0.02f}, {0.36f, 0.4f, 0.38f}, skin);
  part(head, "HairCap", Shape::sphere, {0, 0.07f, -0.03f}, {0.38f, 0.3f, 0.38f}, hair);
  auto arm = [&](const char* name, float x) -> engine::Object& {
    engine::Object& pivot = parts::node(torso, name, {x, 0.4f, 0});
    part(pivot, "Arm", Shape::capsule, {0, -0.3f, 0}, {0.13f, 0.64f, 0.13f}, shirt);
    part(pivot, "Hand", Shape::sphere, {0, -0.64f, 0}, {0.12f, 0.13f, 0.12f}, skin);
    return pivot;
  };
  engine::Object& arm_l = arm("ArmL", -0.29f);
  engine::Object& arm_r = arm("ArmR", 0.29f);

  auto& pose = rig.add_component<PersonPose>();
  pose.hips = engine::Ref<engine::Object>(hips);
  pose.torso = engine::Ref<engine::Object>(torso);
  pose.head = engine::Ref<engine::Object>(head);
  pose.arm_l = engine::Ref<engine::Object>(arm_l);
  pose.arm_r = engine::Ref<engine::Object>(arm_r);
  pose.leg_l = engine::Ref<engine::Object>(leg_l);
  pose.leg_r = engine::Ref<engine::Object>(leg_r);
  return pose;
}

}  // namespace content
