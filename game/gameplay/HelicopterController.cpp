/*
 * Each physics step runs throttle, lift, movement and tilt in that order, then the autopilot if it
 * is on. Input goes into hMove, which drives turning, push and tilt, while _engineForce drives
 * lift, rotors and sound. The throttle step comes before the ray of Lift, so it judges touchdown
 * by the distance found one step earlier. Triggers and collisions only set flags such as `land`,
 * `Forward` and IsOnGround, which the next step acts on.
 */
#include "game/gameplay/HelicopterController.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animator.h"
#include "engine/input.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/HeliRotorController.h"
#include "game/missions/Fly.h"
#include "game/shared/motion.h"

namespace NewHelicopter {
namespace {

// Clamping t means a negative t returns a and never extrapolates; Move relies on this when v is
// negative.
float lerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

}  // namespace

// The sound pitch reaches its cap of 1.2 at force 48. Both rotors and the sound must be assigned
// before any call, including the one from on_disable.
void HelicopterController::EngineForce(float value) {
  MainRotorController->RotarSpeed(value * 80);
  SubRotorController->RotarSpeed(value * 40);
  HelicopterSound->set_pitch(std::clamp(value / 40, 0.0f, 1.2f));
  _engineForce = value;
}

// The target is looked up once, so replacing entry 11 later does not redirect this helicopter.
void HelicopterController::start() { pos = engine::at(GameControl::manager->VehiclesPositon, 11); }

void HelicopterController::fixed_update() {
  const float dt = engine::time().delta;
  ThrottleAndTouchdown(dt);
  Lift();
  Move(dt);
  Tilt(dt);
  if (fyling) Autopilot(dt);
}

void HelicopterController::ThrottleAndTouchdown(float dt) {
  engine::Input& in = engine::input();
  if (!IsOnGround) {
    // Our on-screen controls feed the same named axes as keys and pads, so both settings read alike.
    hMove = {in.axis(horizontalAxis), in.axis(verticalAxis)};
  }
  const float lift = in.axis(jumpButton);
  if (lift > 0 || Forward) {
    // The test comes before the addition, so the force can end slightly above 100: 99.3 becomes
    // 101.3.
    if (_engineForce < 100) EngineForce(_engineForce + 2);
    return;
  }
  // Without lift the force drops by DownForce per step until it is below 10. From 100 at 0.7 per
  // step that takes 129 steps and ends near 9.7; only then can touchdown be considered.
  if (_engineForce >= 10) {
    EngineForce(_engineForce - DownForce);
    return;
  }
  if (!IsOnGround || !Once) return;
  // Touchdown, judged on the previous step's ground state.
  engine::log_info("call heli fun?");
  if (land && _distanceToGround <= 2) {
    engine::Object& me = object();
    me.set_rotation(motion::rotate_towards(me.rotation(), pos->rotation(), 250 * dt));
    me.root().get_component<engine::Animator>()->set_bool("back", true);
    GameControl::manager->Landing();
    land = false;
    Once = false;
  }
  // The reference can still resolve while the object is being destroyed, hence the second test.
  if (Fly* fly = Fly::ins.get().try_get(); fly && !fly->is_being_destroyed()) {
    engine::log_info("in function?");
    fly->Heli2ndfunc();
  }
}

void HelicopterController::Lift() {
  engine::Object& me = object();
  const glm::vec3 down = glm::normalize(-me.up());
  if (auto hit = engine::physics().raycast(me.position(), down, 300, GroundMaskLayer, false, HelicopterModel.try_get())) {
    _distanceToGround = hit->distance;
    _pointToGround = hit->point;
    // A hit within 2 units counts as grounded before the colliders meet. Forward blocks this, so a
    // forced climb is not marked as landed while still near the ground.
    if (hit->distance <= 2 && !Forward) {
      engine::log_info("idr aya?");
      IsOnGround = true;
    }
  }
  if (_engineForce <= 30) return;
  engine::Rigidbody& body = *HelicopterModel;
  // Lift fades linearly with world height: with EffectiveHeight 100, a body at height 25 gets 0.75
  // of the force. Below height 0 the factor stays 1.
  const float factor = 1 - clamp01(body.object().position().y / EffectiveHeight);
  body.add_force(body.object().up() * (body.mass() * _engineForce * factor));
}

void HelicopterController::Move(float dt) {
  engine::Rigidbody& body = *HelicopterModel;
  const float h = hMove.x, v = hMove.y;
  // Forward flight softens the turn. With h = 1 and the default values, v = 0 gives 3 and v = 1
  // gives 1.5; a negative v also gives 3.
  const float turn = TurnForce * lerp(h, h * (turnTiltForcePercent - std::fabs(v)), v);
  hTurn = lerp(hTurn, turn, dt * TurnForce);
  body.add_relative_torque({0, hTurn * body.mass(), 0});
  body.add_relative_force({0, 0, std::max(0.0f, v * ForwardForce * body.mass())});  // no backward push
}

void HelicopterController::Tilt(float dt) {
  hTilt.x = lerp(hTilt.x, hMove.x * TurnTiltForce, dt);
  hTilt.y = lerp(hTilt.y, hMove.y * ForwardTiltForce, dt);
  engine::Object& model = HelicopterModel->object();
  // Only pitch and roll are overwritten; the current yaw is kept because the torque from Move
  // controls it.
  model.set_local_euler_angles({hTilt.y, model.local_euler_angles().y, -hTilt.x});
}

void HelicopterController::Autopilot(float dt) {
  engine::Object& me = object();
  const glm::vec3 target = pos->position();
  me.set_position(motion::move_towards(me.position(), target, 150 * dt));
  const glm::vec3 look = target - me.position();
  // At the target `look` is zero and cannot be normalized, so the last rotation is kept.
  if (glm::dot(look, look) > 0) me.set_rotation(glm::quatLookAtLH(glm::normalize(look), glm::vec3(0, 1, 0)));
}

// Force 5 is below the lift threshold of 30 and the decay threshold of 10, so the rotors keep a
// slow idle speed.
void HelicopterController::on_disable() { EngineForce(5); }

void HelicopterController::on_trigger_enter(engine::Collider& other) {
  engine::Object& o = other.object();
  if (o.tag() == "ring") {
    engine::log_info("ring");
    o.set_active(false);
    engine::AudioSource& sound = *get_component<engine::AudioSource>();
    sound.set_clip(otheraudio);
    sound.play();
  }
  // A checkpoint needs a BoxCollider and two children: child 0 is where the walking player is put,
  // child 1 goes to the controller.
  if (o.tag() == "AirChecks") {
    o.get_component<engine::BoxCollider>()->set_enabled(false);  // each checkpoint fires once
    engine::log_info("no of calls?");
    get_component<engine::Rigidbody>()->set_kinematic(true);
    fyling = false;
    land = true;
    Forward = false;
    GameControl& gc = *GameControl::manager;
    engine::Object& walker = gc.PlayerAnim->object();
    walker.set_position(o.child(0).position());
    walker.set_rotation(o.child(0).rotation());
    gc.FetchVehicleNum(engine::Ref<engine::Object>(o.child(1)));
  }
}

void HelicopterController::on_collision_enter(engine::Collision& hit) {
  if (hit.tag() == "Default") IsOnGround = true;
}

void HelicopterController::on_collision_exit(engine::Collision&) { IsOnGround = false; }

}  // namespace NewHelicopter
