/*
 * Tracks what the player controls and merges on-screen controls with the virtual axes into one
 * DriverInput. Targets are held as Refs that can go dead, so lookups test them and fall back to
 * the next candidate. Components add themselves to lists in wake order, and readers walk those
 * lists from the back so that the newest live entry wins.
 */
#include "engine/packages/vehicle_manager.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/chase_camera.h"
#include "engine/packages/mobile_controls.h"
#include "engine/physics.h"
#include "engine/world.h"

namespace engine {

namespace physics_detail {
void add_modules(World& w);
}

void VehicleManager::register_player_vehicle(CarController& car) {
  player_vehicle_ = Ref<CarController>(car);
  if (ChaseCamera* cam = camera_.try_get()) cam->set_target(player_vehicle_);
}

void VehicleManager::unregister_player_vehicle() {
  // The last input is cleared along with control, so no old throttle or steer stays on the car. A
  // car that is already gone needs only the reset.
  if (CarController* car = player_vehicle_.try_get()) {
    car->can_control = false;
    car->input = {};
  }
  player_vehicle_.reset();
}

Ref<Object> VehicleManager::walking_character() const {
  if (walking_.alive()) return walking_;
  for (auto it = characters_.rbegin(); it != characters_.rend(); ++it)
    if (ThirdPersonController* c = it->try_get()) return Ref<Object>(c->object());
  return {};
}

Ref<Object> VehicleManager::player_craft() const {
  // A hidden craft stays stored, so it counts again once it is shown.
  if (const Object* craft = craft_.try_get(); craft && craft->active_in_hierarchy()) return craft_;
  return {};
}

Ref<Object> VehicleManager::player_object() const {
  if (CarController* car = player_vehicle_.try_get()) return Ref<Object>(car->object());
  if (Ref<Object> craft = player_craft(); craft.alive()) return craft;
  return walking_character();
}

Ref<PedalButton> VehicleManager::last_pedal_button() const {
  for (auto it = pedals_.rbegin(); it != pedals_.rend(); ++it)
    if (it->alive()) return *it;
  return {};
}

DriverInput VehicleManager::on_screen_input() const {
  DriverInput in;
  float left = 0, right = 0;
  for (const Ref<PedalButton>& ref : pedals_) {
    const PedalButton* b = ref.try_get();
    if (!b || !b->pressed) continue;
    switch (b->pedal) {
      case Pedal::gas: in.throttle = 1; break;
      case Pedal::brake: in.brake = 1; break;
      case Pedal::left: left = 1; break;
      case Pedal::right: right = 1; break;
      case Pedal::handbrake: in.handbrake = true; break;
    }
  }
  // Left and right buttons steer only in this mode and cancel out when both are held; gas, brake
  // and handbrake count in either mode.
  if (control_type_ == MobileControlType::touch_buttons) {
    in.steer = right - left;
  } else {
    for (auto it = wheels_.rbegin(); it != wheels_.rend(); ++it)
      if (const SteeringWheel* w = it->try_get()) {
        in.steer = w->value;
        break;
      }
  }
  return in;
}

DriverInput VehicleManager::driver_input() const {
  DriverInput in = on_screen_input();
  const float v = input().axis("Vertical");
  // One axis feeds two pedals: -0.4 gives throttle 0 and brake 0.4, and a pressed on-screen pedal
  // still wins through max.
  in.throttle = std::max(in.throttle, std::clamp(v, 0.0f, 1.0f));
  in.brake = std::max(in.brake, std::clamp(-v, 0.0f, 1.0f));
  // Steering adds up before the clamp: wheel 0.7 plus axis 0.6 gives 1, not 1.3.
  in.steer = std::clamp(in.steer + input().axis("Horizontal"), -1.0f, 1.0f);
  return in;
}

namespace {
// Dead entries are dropped only here, so readers must still skip them.
template <class T>
void add_live(std::vector<Ref<T>>& list, T& item) {
  std::erase_if(list, [](const Ref<T>& r) { return !r.alive(); });
  list.emplace_back(item);
}
}  // namespace

void VehicleManager::add_pedal_button(PedalButton& b) { add_live(pedals_, b); }
void VehicleManager::add_steering_wheel(SteeringWheel& w) { add_live(wheels_, w); }
void VehicleManager::add_character(ThirdPersonController& c) { add_live(characters_, c); }

VehicleManager& vehicle_manager() { return World::current().module_or_add<VehicleManager>(); }

}  // namespace engine
