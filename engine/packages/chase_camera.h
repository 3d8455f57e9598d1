#pragma once
// The chase camera: follows a car from behind at a distance and height (third-person view) or
// looks straight down on it (top view). While orbiting is allowed the player can swing it round
// with the "Mouse X" and "Mouse Y" axes.
#include <string>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {

class CarController;

enum class ChaseMode { tps, top };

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
