#include "app/game_steps.h"

#include "engine/engine.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/scenario.h"
#include "game/gameplay/DriveVehicle.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/missions/CarComponents.h"

namespace app {

using engine::scenario::Runner;
using engine::scenario::Step;
using engine::scenario::StepFailed;

namespace {

// The handle trigger's object of parked vehicle n, shown and active.
engine::Object* parked_handle(int n) {
  ObjectsPool* pool = ObjectsPool::SharedInstance.get().try_get();
  if (!pool) throw StepFailed("the scene has no parked vehicles");
  if (n < 0 || n >= int(pool->PooledObjects.size())) throw StepFailed("no parked vehicle " + std::to_string(n));
  engine::Object* parked = pool->PooledObjects[std::size_t(n)].try_get();
  if (!parked || !parked->active_in_hierarchy()) throw StepFailed("parked vehicle " + std::to_string(n) + " is not shown");
  CarComponents* car = parked->get_component<CarComponents>().try_get();
  engine::Object* handle = car ? car->handleTrigger.try_get() : nullptr;
  if (!handle || !handle->active_in_hierarchy())
    throw StepFailed("parked vehicle " + std::to_string(n) + " has no active handle trigger");
  return handle;
}

}  // namespace

void register_game_steps() {
  // walk-to vehicle:N goes to parked vehicle N's handle.
  engine::scenario::register_travel_target("vehicle", [](engine::World&, const std::string& arg) -> engine::Collider* {
    int n = 0;
    try {
      std::size_t used = 0;
      n = std::stoi(arg, &used);
      if (used != arg.size()) throw StepFailed("");
    } catch (const std::exception&) {
      throw StepFailed("vehicle:" + arg + " needs a vehicle number");
    }
    engine::Object* handle = parked_handle(n);
    for (const auto& c : handle->components())
      if (auto* col = dynamic_cast<engine::Collider*>(c.get()); col && col->is_trigger() && col->is_active_and_enabled())
        return col;
    return nullptr;
  });

  // Runs an operation by name on the first active component of that class, as a level script
  // or an animation event would: `call GameControl.Next2`.
  engine::scenario::register_step("call", [](Runner& r, const Step& s) {
    const std::string& target = s.arg(0);
    auto dot = target.find('.');
    if (dot == std::string::npos) throw StepFailed("expected: call CLASS.OPERATION [ARG]");
    std::string cls = target.substr(0, dot), op = target.substr(dot + 1);
    engine::Component* found = nullptr;
    r.world().for_each_object([&](engine::Object& o) {
      if (found || !o.active_in_hierarchy()) return;
      for (auto& c : o.components())
        if (!found && c->type_name() == cls && !c->is_being_destroyed()) found = c.get();
    });
    if (!found) throw StepFailed("no active " + cls);
    if (!found->operations().find(op)) throw StepFailed(cls + " has no operation " + op);
    engine::Arg arg;
    if (s.args.size() > 1) {
      const std::string& a = s.arg(1);
      try {
        std::size_t used = 0;
        int v = std::stoi(a, &used);
        arg = used == a.size() ? engine::Arg(v) : engine::Arg(a);
      } catch (const std::exception&) {
        arg = a;
      }
    }
    found->call(op, arg);
  });

  // place X Z HEADING: what the player controls now (car, craft or character) to that spot,
  // facing that way (degrees from north), at rest: a look at a place, checking nothing.
  engine::scenario::register_step("place", [](Runner& r, const Step& s) {
    if (s.args.size() != 3) throw StepFailed("expected: place X Z HEADING");
    engine::Object* mover = nullptr;
    if (auto car = engine::vehicle_manager().active_player_vehicle(); car.alive()) mover = &car->object();
    GameControl* gc = GameControl::manager.get().try_get();
    if (!mover && gc && gc->ActivePlayer.alive() && gc->ActivePlayer->active_in_hierarchy()) mover = gc->ActivePlayer.try_get();
    if (DriveVehicle* walker = DriveVehicle::ins.get().try_get(); !mover && walker) mover = &walker->object();
    if (!mover) throw StepFailed("the player controls nothing to place");
    const glm::vec3 at = mover->position();
    mover->set_position({float(s.number_arg(0)), at.y, float(s.number_arg(1))});
    mover->set_euler_angles({0, float(s.number_arg(2)), 0});
    if (auto rb = mover->get_component<engine::Rigidbody>(); !rb.empty() && !rb->is_kinematic()) {
      rb->set_velocity(glm::vec3(0));
      rb->set_angular_velocity(glm::vec3(0));
    }
    r.world().run_frames(2);
  });

  // Puts the walking character inside the handle trigger of parked vehicle N.
  engine::scenario::register_step("approach", [](Runner& r, const Step& s) {
    engine::Object* handle = parked_handle(s.int_arg(0));
    DriveVehicle* walker = DriveVehicle::ins.get().try_get();
    if (!walker || !walker->object().active_in_hierarchy()) throw StepFailed("the walking character is not in the scene");
    walker->object().set_position(handle->position());
    r.world().run_frames(2);  // a frame need not hold a physics step; two always do
  });
}

}  // namespace app
