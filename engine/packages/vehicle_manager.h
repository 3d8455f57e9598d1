#pragma once
// The vehicle manager of the run: which car the player drives, which chase camera shows it, who
// walks when the player is on foot, the on-screen driving controls, and the hook the game runs on
// every damaging collision of a car.
#include <functional>
#include <vector>

#include "engine/handle.h"
#include "engine/module.h"

namespace engine {

class Object;
class CarController;
class ChaseCamera;
class PedalButton;
class SteeringWheel;
class ThirdPersonController;
struct Collision;

/// The main menu's choice of on-screen driving controls.
enum class MobileControlType { touch_buttons, steering_wheel };

/// What a driver asks of a car for one step. Throttle and brake 0 to 1, steer -1 (left) to 1.
struct DriverInput {
  float throttle = 0;
  float brake = 0;
  float steer = 0;
  bool handbrake = false;
};

class VehicleManager : public Module {
 public:
  /// The car becomes the active player vehicle; the active chase camera follows it.
  void register_player_vehicle(CarController& car);
  /// No active player vehicle any more; the car it was loses control.
  void unregister_player_vehicle();
  Ref<CarController> active_player_vehicle() const { return player_vehicle_; }
  /// The chase camera that woke last, unless set.
  Ref<ChaseCamera> active_player_camera() const { return camera_; }
  void set_active_player_camera(Ref<ChaseCamera> camera) { camera_ = camera; }

  /// The object that walks when the player is on foot; unset, the character controller that woke last.
  void set_walking_character(Ref<Object> character) { walking_ = character; }
  Ref<Object> walking_character() const;
  /// A craft the player flies without car physics (a plane, a helicopter); empty when none.
  void set_player_craft(Ref<Object> craft) { craft_ = craft; }
  /// The craft while it is alive and shown.
  Ref<Object> player_craft() const;
  /// What the player moves now: the active vehicle's object, else the craft, else the walking
  /// character (any may be empty).
  Ref<Object> player_object() const;

  MobileControlType control_type() const { return control_type_; }
  void set_control_type(MobileControlType type) { control_type_ = type; }
  /// The pedal button that woke last.
  Ref<PedalButton> last_pedal_button() const;
  /// The on-screen pedals, buttons and wheel as a driver input, by the control type.
  DriverInput on_screen_input() const;
  /// The virtual axes "Horizontal" and "Vertical" together with the on-screen controls.
  DriverInput driver_input() const;

  /// Runs for every damaging collision of every car, before the car takes the damage.
  using CollisionHook = std::function<void(CarController& car, const Collision& hit)>;
  void set_collision_hook(CollisionHook hook) { hook_ = std::move(hook); }
  const CollisionHook& collision_hook() const { return hook_; }

  // Called by the package's components as they wake.
  void add_pedal_button(PedalButton& b);
  void add_steering_wheel(SteeringWheel& w);
  void add_character(ThirdPersonController& c);

 private:
  Ref<CarController> player_vehicle_;
  Ref<ChaseCamera> camera_;
  Ref<Object> walking_;
  Ref<Object> craft_;
  std::vector<Ref<PedalButton>> pedals_;
  std::vector<Ref<SteeringWheel>> wheels_;
  std::vector<Ref<ThirdPersonController>> characters_;
  MobileControlType control_type_ = MobileControlType::touch_buttons;
  CollisionHook hook_;
};

/// The running world's vehicle manager (added to it on first use, with physics and input).
VehicleManager& vehicle_manager();

}  // namespace engine
