/*
 * Fills PooledObjects at start with one instance per "SpawnCar" template, pairing template i with
 * VehiclesPositon entry i. Active then switches these copies by index, while PooledOthersObjects
 * spawns separately and keeps only the latest instance in OtherObject. SharedInstance is set in
 * awake, before the list is filled.
 */
#include "game/gameplay/ObjectsPool.h"

void ObjectsPool::register_operations(engine::Operations<ObjectsPool>& ops) {
  ops.add("PooledOthersObjects", &ObjectsPool::PooledOthersObjects);
}

void ObjectsPool::awake() { SharedInstance = engine::Ref<ObjectsPool>(this); }

void ObjectsPool::start() {
  PooledObjects.clear();
  Temp2 = world().load_all("SpawnCar");
  for (std::size_t i = 0; i < Temp2.size(); ++i) {
    temp = engine::Ref<engine::Object>(world().instantiate(Temp2[i]));
    temp->set_active(true);
    // There must be a position for each loaded template.
    engine::Object& place = *engine::at(VehiclesPositon, i);
    temp->set_position(place.position());
    // The quaternion's x, y, z are read as if they were angles, so every copy stands near a yaw of
    // 36 degrees whatever its placement says; the parked layout depends on it.
    glm::quat q = place.local_rotation();
    // A placement yawed by 90 degrees has q.y near 0.707, which gives a yaw of about 36.7.
    temp->set_rotation(engine::quat_from_euler({q.x, q.y + 36.0f, q.z}));
    PooledObjects.push_back(temp);
  }
}

void ObjectsPool::PooledOthersObjects(int index) {
  Temp3 = world().load_all("OtherObjects");
  // Checked before the cast, since -1 would turn into a huge unsigned index.
  if (index < 0) throw engine::MissingReference("\"OtherObjects\" entry " + std::to_string(index));
  const engine::Template* t = engine::at(Temp3, std::size_t(index));
  engine::Object& spawned = world().instantiate(t);
  spawned.set_active(true);
  OtherObject = engine::Ref<engine::Object>(spawned);
}

engine::Ref<engine::Object> ObjectsPool::GetPooledObject() {
  for (std::size_t i = 0; i < ObjectToPool.size(); ++i) {
    engine::Ref<engine::Object> entry = engine::at(PooledObjects, i);
    if (!entry->active_in_hierarchy()) return entry;
  }
  return {};
}

void ObjectsPool::Active(bool SetStatus, int index) {
  // An index outside the list is ignored, whereas PooledOthersObjects throws on a negative one.
  if (index < 0 || index >= int(PooledObjects.size())) return;
  PooledObjects[std::size_t(index)]->set_active(SetStatus);
}
