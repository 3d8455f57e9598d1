#pragma once
// The flight model of the paid flight's helicopter and of the flying car: every physics step it
// turns the input axes into engine force, lift, yaw torque, forward push and a tilt of the body,
// and finds the ground with a ray. On top sit the autopilot to the landing target, the touchdown
// that hands control back, and the ring and checkpoint triggers of the paid flight.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/physics.h"

class HeliRotorController;

namespace NewHelicopter {

class HelicopterController : public engine::Behaviour<HelicopterController> {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  std::string jumpButton = "Jump";
  bool isVirtualJoystick = false;
  engine::Ref<engine::AudioSource> HelicopterSound;  // pitch follows the engine force
  engine::Ref<engine::Rigidbody> HelicopterModel;    // takes every force; its local rotation is tilted
  engine::Ref<HeliRotorController> MainRotorController;
  engine::Ref<HeliRotorController> SubRotorController;
  engine::LayerMask GroundMaskLayer = 0;
  float TurnForce = 3;
  float ForwardForce = 10;
  float ForwardTiltForce = 20;  // degrees of pitch per unit of v
  float TurnTiltForce = 30;     // degrees of roll per unit of h
  float EffectiveHeight = 100;  // world height where lift reaches 0
  float turnTiltForcePercent = 1.5f;
  float DownForce = 0.7f;       // engine force lost per step without lift
  engine::AudioClipRef otheraudio;  // played when a ring is collected

  glm::vec2 hMove{0};  // x = h, y = v
  glm::vec2 hTilt{0};  // roll (x) and pitch (y), degrees
  float hTurn = 0;
  bool IsOnGround = true;
  bool Forward = false;  // hold the throttle up as if lift were pressed
  bool fyling = false;   // autopilot on
  bool land = false;     // landing armed
  /// Touchdown armed. One flag for every helicopter, kept across scene loads.
  static inline engine::Static<bool> Once{true};
  engine::Ref<engine::Object> pos;  // autopilot and landing target

  float EngineForce() const { return _engineForce; }
  /// Drives the rotors and the engine sound, then stores the force.
  void EngineForce(float value);
  float DistanceToGround() const { return _distanceToGround; }
  glm::vec3 PointToGround() const { return _pointToGround; }

  void start() override;
  void fixed_update() override;
  void on_disable() override;
  void on_trigger_enter(engine::Collider& other) override;
  void on_collision_enter(engine::Collision& hit) override;
  void on_collision_exit(engine::Collision& hit) override;

 private:
  void ThrottleAndTouchdown(float dt);
  void Lift();
  void Move(float dt);
  void Tilt(float dt);
  void Autopilot(float dt);

  float _engineForce = 0;
  float _distanceToGround = 0;
  glm::vec3 _pointToGround{0};
};

}  // namespace NewHelicopter
