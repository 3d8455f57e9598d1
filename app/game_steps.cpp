#include "app/game_steps.h"

#include "engine/engine.h"
#include "engine/scenario.h"
#include "game/gameplay/DriveVehicle.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/missions/CarComponents.h"

namespace app {

using engine::scenario::Runner;
using engine::scenario::Step;
using engine::scenario::StepFailed;

void register_game_steps() {
  // Puts the walking character inside the handle trigger of parked vehicle N.
  engine::scenario::register_step("approach", [](Runner& r, const Step& s) {
    int n = s.int_arg(0);
    ObjectsPool* pool = ObjectsPool::SharedInstance.get().try_get();
    if (!pool) throw StepFailed("the scene has no parked vehicles");
    if (n < 0 || n >= int(pool->PooledObjects.size())) throw StepFailed("no parked vehicle " + std::to_string(n));
    engine::Object* parked = pool->PooledObjects[std::size_t(n)].try_get();
    if (!parked || !parked->active_in_hierarchy()) throw StepFailed("parked vehicle " + std::to_string(n) + " is not shown");
    CarComponents* car = parked->get_component<CarComponents>().try_get();
    engine::Object* handle = car ? car->handleTrigger.try_get() : nullptr;
    if (!handle || !handle->active_in_hierarchy())
      throw StepFailed("parked vehicle " + std::to_string(n) + " has no active handle trigger");
    DriveVehicle* walker = DriveVehicle::ins.get().try_get();
    if (!walker || !walker->object().active_in_hierarchy()) throw StepFailed("the walking character is not in the scene");
    walker->object().set_position(handle->position());
    r.world().step_frame();  // one physics step sees the contact
  });
}

}  // namespace app
