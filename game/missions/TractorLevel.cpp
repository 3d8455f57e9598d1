#include "game/missions/TractorLevel.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "game/gameplay/ObjectsPool.h"

void TractorLevel::on_enable() {
  Ins = engine::Ref<TractorLevel>(this);
  ObjectsPool& pool = *ObjectsPool::SharedInstance;
  pool.PooledOthersObjects(2);

  engine::Object& tractor = engine::vehicle_manager().active_player_vehicle()->object();
  engine::Object& tractor_start = *engine::at(Position, 0);
  tractor.set_position(tractor_start.position());
  tractor.set_rotation(tractor_start.rotation());

  engine::Object& field = *pool.OtherObject;
  engine::Object& field_start = *engine::at(Position, 1);
  field.set_position(field_start.position());
  // The quaternion's x, y, z are read as if they were angles: the field always lies near a yaw of
  // 90 degrees, whatever its start point's heading. The field's layout counts on that.
  glm::quat q = field_start.local_rotation();
  field.set_rotation(engine::quat_from_euler({q.x, q.y + 90.0f, q.z}));
}
