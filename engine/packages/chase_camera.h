#pragma once
// The chase camera: follows a car from behind at a distance and height (third-person view) or
// looks straight down on it (top view). While orbiting is allowed the player can swing it round
// with the "Mouse X" and "Mouse Y" axes.
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class CarController;
class Rigidbody;

enum class ChaseMode { tps, top };

/// Where a camera that wants to be at `wanted`, looking at `pivot`, can stand: pulled in towards
/// the pivot in front of the first solid thing in the way (a wall, a pole, a building, another
/// vehicle), so nothing stands between it and the pivot and it is never inside anything. `radius`
/// is how far round the line of sight is kept clear; `ignore` is the followed body. Triggers on
/// `trigger_layers` stand in the way too (scenery nothing bumps into, that a view still must not
/// pass through, such as street-light poles).
glm::vec3 clear_of_solids(glm::vec3 pivot, glm::vec3 wanted, float radius, const Rigidbody* ignore,
                          std::uint32_t trigger_layers = 0);

class ChaseCamera : public Behaviour<ChaseCamera> {
 public:
  Ref<CarController> target;
  float tps_distance = 6;
  float tps_height = 2;
  /// Orbit with the input axes in the third-person view.
  bool orbit = true;
  float top_height = 18;
  /// How quickly the camera closes on where it wants to be (per second).
  float follow_rate = 8;
  float orbit_speed = 120;  ///< degrees per second at full axis
  /// However fast the car goes, the camera is never further than this from where it wants to be,
  /// so the car keeps its place on screen.
  float max_lag = 1.5f;
  float clear_radius = 0.35f;  ///< kept free round the line of sight
  std::uint32_t blocking_trigger_layers = 0;  ///< triggers on these layers block the view too
  std::string orbit_x_axis = "Mouse X";
  std::string orbit_y_axis = "Mouse Y";

  void set_target(Ref<CarController> car) { target = car; }
  ChaseMode mode() const { return mode_; }
  void set_mode(ChaseMode m) { mode_ = m; }
  /// The two view switches: top view, third-person view.
  void change_to_top() { mode_ = ChaseMode::top; }
  void change_to_tps() { mode_ = ChaseMode::tps; }
  /// Jumps to the wanted pose without easing.
  void snap();

  void awake() override;
  void late_update() override;
  static void register_operations(Operations<ChaseCamera>& ops);

 private:
  bool wanted(glm::vec3& position, glm::quat& rotation) const;
  ChaseMode mode_ = ChaseMode::tps;
  float orbit_yaw_ = 0;
  float orbit_pitch_ = 0;
};

}  // namespace engine
