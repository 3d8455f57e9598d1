#pragma once
// The car controller: a Bullet action on the car's rigid body that casts one ray per wheel (never
// hitting the car itself), pushes the body up with clamped springs, and drives, brakes and steers
// through tyre forces limited by the wheel's load. The player's input, the engine and the
// can-control flag gate what it is asked to do; hard hits dent it and run the manager's hook.
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/packages/car_tuning.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"

namespace engine {

struct WheelSpec {
  glm::vec3 position{0};  ///< where the suspension is mounted, in the car's own frame
  bool steer = false;
  bool drive = true;
};

class CarController : public Behaviour<CarController> {
 public:
  CarController();
  ~CarController() override;

  CarTuning tuning;
  /// Empty: four wheels laid out from the tuning when the car wakes.
  std::vector<WheelSpec> wheels;
  /// Objects pushed in by hard hits and put back by restore_parts and repair.
  std::vector<Ref<Object>> deformable_parts;

  // State that the game reads and writes directly.
  bool engine_running = false;
  bool can_control = false;
  float speed = 0;  ///< km/h, recomputed every step
  bool repair_requested = false;
  bool repaired = true;
  float damage = 0;  ///< sum of the impacts taken since the last repair
  /// Another driver (traffic) fills `input` instead of the player's controls.
  bool external_control = false;
  DriverInput input;

  void start_engine() { engine_running = true; }
  void stop_engine() { engine_running = false; }
  /// Asks for a repair (request set, repaired cleared) and repairs at once.
  void repair_car();
  /// Undoes all damage: parts back in place, damage 0, repaired set, request cleared.
  void repair();
  /// Puts the damaged parts back undamaged (the body as it was built).
  void restore_parts();
  /// Upright at its heading, lifted a little, at rest.
  void reset();

  Ref<Rigidbody> rigidbody() const { return body_; }
  /// Along the car's forward axis, m/s (negative when backing).
  float forward_speed() const { return forward_speed_; }
  float steer_angle() const { return steer_deg_; }
  int wheels_on_ground() const { return grounded_; }

  void awake() override;
  void on_destroy() override;
  void fixed_update() override;
  void on_disable() override;
  void on_collision_enter(Collision& hit) override;

  static void register_operations(Operations<CarController>& ops);

 private:
  class Action;
  friend class Action;
  struct Part {
    Ref<Object> object;
    glm::vec3 original{0};
  };
  void step(float dt);
  void take_damage(const Collision& hit, float impact);

  std::unique_ptr<Action> action_;
  bool action_added_ = false;
  Ref<Rigidbody> body_;
  std::vector<Part> parts_;
  float forward_speed_ = 0;
  float steer_deg_ = 0;
  int grounded_ = 0;
};

}  // namespace engine
