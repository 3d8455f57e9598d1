#pragma once
// Traffic: a few cars that drive a loop of road waypoints around the player. While the component is
// enabled it keeps up to `max_cars` of them near the active player vehicle (or the walking player),
// moves those that fall too far behind to a waypoint ahead of the player, and hides them all when it
// is disabled. Each car is an instance of the content's template and carries a trigger tagged
// "HandleTraffic", so the player can walk up to it.
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/packages/vehicle_manager.h"

namespace engine {

class Object;
class CarController;
struct Template;

/// Steers one traffic car along the waypoints at a cruising speed, braking for what is ahead.
class TrafficDriver : public Behaviour<TrafficDriver> {
 public:
  std::vector<Ref<Object>> route;
  int next = 0;
  float cruise_kmh = 40;
  float look_ahead = 12;  ///< metres checked ahead for something to brake for

  void fixed_update() override;
};

class Traffic : public Behaviour<Traffic> {
 public:
  std::vector<Ref<Object>> waypoints;  ///< a closed loop, in driving order
  const Template* car_template = nullptr;
  int max_cars = 4;
  float min_spawn_distance = 25;
  float max_spawn_distance = 120;
  float despawn_distance = 170;
  float cruise_kmh = 40;

  const std::vector<Ref<Object>>& cars() const { return cars_; }
  /// Takes the vehicle out of traffic (no driver, no longer moved around); nothing when not in it.
  void remove_from_traffic(Ref<Object> vehicle);

  void on_enable() override;
  void on_disable() override;
  void update() override;
  static void register_operations(Operations<Traffic>& ops);

 private:
  void place(Object& car, int waypoint);
  int spawn_waypoint(glm::vec3 around) const;
  std::vector<Ref<Object>> cars_;
  int next_spawn_ = 0;
};

}  // namespace engine
