/*
 * Keeps a handful of cars driving a closed loop of waypoints near the player. Each car's driver
 * turns the position of its next waypoint into pedals and steering every fixed step, while the
 * manager, once per update, drops dead cars, moves distant ones and adds at most one new car. The
 * two meet in `place`, which poses a car at a waypoint and points its driver at the following one.
 * `place` needs an index that `spawn_waypoint` has just found, because it dereferences that
 * waypoint unchecked.
 */
#include "engine/packages/traffic.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/packages/car_controller.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace engine {

namespace {
float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }
}  // namespace

// The control flags are set again every step, so clearing them elsewhere has no lasting effect
// while this component runs.
void TrafficDriver::fixed_update() {
  CarController* car = get_component<CarController>().try_get();
  if (!car) return;
  car->external_control = true;
  car->can_control = false;
  DriverInput in;
  // Dead waypoints leave this driver's own copy of the loop, so the dereferences below reach live
  // objects.
  std::erase_if(route, [](const Ref<Object>& r) { return !r.alive(); });
  if (!route.empty()) {
    // Brings any index into range, negative ones too, also after the route has shrunk: with 4
    // waypoints, -1 becomes -1 + 4 = 3.
    next = ((next % int(route.size())) + int(route.size())) % int(route.size());
    Object& o = object();
    glm::vec3 to = route[std::size_t(next)]->position() - o.position();
    if (glm::length(glm::vec2(to.x, to.z)) < 6) {
      next = (next + 1) % int(route.size());
      to = route[std::size_t(next)]->position() - o.position();
    }
    // Undoing the car's rotation gives the target in its own frame, where z is forward, so a
    // bearing of 0 means straight ahead.
    const glm::vec3 local = glm::inverse(o.rotation()) * to;
    const float bearing = std::atan2(local.x, local.z);  // right is positive
    // Steering reaches full lock at 0.6 rad, about 34 degrees; a bearing of 0.3 gives half lock.
    in.steer = std::clamp(bearing / 0.6f, -1.0f, 1.0f);
    // Slows for turns: at 40 km/h cruise a bearing of 0.5 rad asks for 28, and from 1 rad on it
    // stays at 16.
    const float want = cruise_kmh * (1.0f - 0.6f * std::min(1.0f, std::abs(bearing)));
    const float have = car->forward_speed() * 3.6f;
    const Rigidbody* rb = car->rigidbody().try_get();
    // The ray starts ahead of the car's origin and ignores its own body. Triggers are not hit, so
    // the "HandleTraffic" boxes of other cars cause no braking.
    auto ahead = physics().raycast(o.position() + o.forward() * 2.5f, o.forward(), look_ahead, all_layers, false, rb);
    // An obstacle gets full brake, mere overspeed 0.4. Between `want` and `want + 5` neither pedal
    // is pressed, which stops the car from switching between throttle and brake.
    if (ahead || have > want + 5) in.brake = ahead ? 1.0f : 0.4f;
    else if (have < want) in.throttle = std::clamp((want - have) / 10.0f, 0.2f, 1.0f);
  }
  // Written even when the route is empty; the default input then replaces the last one, so no old
  // throttle stays pressed.
  car->input = in;
}

void Traffic::register_operations(Operations<Traffic>& ops) {
  ops.add("remove_from_traffic", &Traffic::remove_from_traffic);
}

// The driver has to go as well as the list entry: left in place, its next `fixed_update` would
// take `external_control` back. Clearing the input releases whatever pedals it last pressed.
void Traffic::remove_from_traffic(Ref<Object> vehicle) {
  auto it = std::find(cars_.begin(), cars_.end(), vehicle);
  if (it == cars_.end()) return;
  cars_.erase(it);
  if (Object* o = vehicle.try_get()) {
    if (TrafficDriver* d = o->get_component<TrafficDriver>().try_get()) world().destroy_component(Ref<Component>(d));
    if (CarController* car = o->get_component<CarController>().try_get()) {
      car->external_control = false;
      car->input = {};
    }
  }
}

void Traffic::on_enable() {
  for (const Ref<Object>& r : cars_)
    if (Object* o = r.try_get()) o->set_active(true);
}

// Hidden cars stay in `cars_`, so enabling the component again shows the same ones.
void Traffic::on_disable() {
  for (const Ref<Object>& r : cars_)
    if (Object* o = r.try_get()) o->set_active(false);
}

// Searches the loop once from `next_spawn_`, wrapping round: with 5 waypoints and a start of 3 the
// order is 3, 4, 0, 1, 2. Returns -1 when each one is dead, outside the distance band or occupied.
int Traffic::spawn_waypoint(glm::vec3 around) const {
  const int n = int(waypoints.size());
  for (int k = 0; k < n; ++k) {
    const int i = (next_spawn_ + k) % n;
    const Object* w = waypoints[std::size_t(i)].try_get();
    if (!w) continue;
    const float d = flat_distance(w->position(), around);
    if (d < min_spawn_distance || d > max_spawn_distance) continue;
    bool taken = false;
    // A car being moved is in this list too. With the default distances it is over 170 from the
    // player and the waypoint at most 120, so they are at least 50 apart and it cannot block
    // itself.
    for (const Ref<Object>& r : cars_)
      if (const Object* c = r.try_get(); c && c->active_in_hierarchy() && flat_distance(c->position(), w->position()) < 10)
        taken = true;
    if (!taken) return i;
  }
  return -1;
}

void Traffic::place(Object& car, int i) {
  const Object& w = *waypoints[std::size_t(i)];
  const Object* ahead = waypoints[std::size_t((i + 1) % int(waypoints.size()))].try_get();
  glm::vec3 dir = ahead ? ahead->position() - w.position() : w.forward();
  // Dropping the height keeps the car level even when the next waypoint is higher or lower.
  dir.y = 0;
  // Normalizing a zero vector would give an invalid rotation. That happens with a single waypoint,
  // which is its own successor, so the identity is used instead.
  const glm::quat facing = glm::dot(dir, dir) > 1e-6f ? glm::quatLookAtLH(glm::normalize(dir), glm::vec3(0, 1, 0))
                                                      : glm::quat(1, 0, 0, 0);
  car.set_pose({w.position() + glm::vec3(0, 0.5f, 0), facing});
  // A moved car would otherwise carry its old speed and spin into the new pose.
  if (Rigidbody* rb = car.get_component<Rigidbody>().try_get()) {
    rb->set_velocity(glm::vec3(0));
    rb->set_angular_velocity(glm::vec3(0));
  }
  if (TrafficDriver* d = car.get_component<TrafficDriver>().try_get()) d->next = (i + 1) % int(waypoints.size());
  // The next search starts one further on, which spreads cars along the loop.
  next_spawn_ = (i + 1) % int(waypoints.size());
}

void Traffic::update() {
  std::erase_if(cars_, [](const Ref<Object>& r) { return !r.alive(); });
  if (waypoints.empty()) return;
  const Object* player = vehicle_manager().player_object().try_get();
  if (!player) return;
  const glm::vec3 around = player->position();
  // Cars left far behind come round again ahead.
  for (const Ref<Object>& r : cars_) {
    Object* car = r.try_get();
    if (!car || flat_distance(car->position(), around) <= despawn_distance) continue;
    // When no waypoint is free the car stays where it is and is tried again at the next update.
    if (int i = spawn_waypoint(around); i >= 0) place(*car, i);
  }
  if (int(cars_.size()) >= max_cars || !car_template) return;
  const int i = spawn_waypoint(around);
  if (i < 0) return;
  Object& car = world().instantiate(car_template);
  if (!car.get_component<CarController>().alive()) car.add_component<CarController>();
  bool has_handle = false;
  for (Object* c : car.children()) has_handle = has_handle || c->tag() == "HandleTraffic";
  if (!has_handle) {
    // The player walks up to this to be offered the car.
    Object& handle = world().create_object("HandleTraffic", &car);
    handle.set_tag("HandleTraffic");
    handle.set_local_position({-1.3f, 0, 0.3f});
    auto& box = handle.add_component<BoxCollider>();
    box.set_trigger(true);
    box.set_size({1.2f, 2, 1.6f});
  }
  // A template may already carry a driver; it is reused so that the car doesn't get two.
  TrafficDriver& driver = car.get_component<TrafficDriver>().alive() ? *car.get_component<TrafficDriver>()
                                                                     : car.add_component<TrafficDriver>();
  driver.route = waypoints;
  driver.cruise_kmh = cruise_kmh;
  CarController& ctl = *car.get_component<CarController>();
  ctl.external_control = true;
  ctl.can_control = false;
  ctl.start_engine();
  // Comes after the driver exists, since `place` also sets its `next`.
  place(car, i);
  cars_.emplace_back(car);
}

}  // namespace engine
