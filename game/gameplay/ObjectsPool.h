#pragma once
// The parked vehicles of the city: one walk-up copy per vehicle number, placed at the first frame,
// and the mission vehicles spawned on request from "OtherObjects".
#include <vector>

#include "engine/engine.h"

class ObjectsPool : public engine::Behaviour<ObjectsPool> {
 public:
  static inline engine::Static<engine::Ref<ObjectsPool>> SharedInstance;

  std::vector<engine::Ref<engine::Object>> PooledObjects;
  std::vector<const engine::Template*> ObjectToPool;  // only the bound of GetPooledObject
  std::vector<engine::Ref<engine::Object>> VehiclesPositon;
  std::vector<const engine::Template*> Temp2;
  std::vector<const engine::Template*> Temp3;
  engine::Ref<engine::Object> OtherObject;
  engine::Ref<engine::Object> temp;

  void awake() override;
  void start() override;

  /// Spawns a further instance of "OtherObjects" entry `index` into OtherObject.
  void PooledOthersObjects(int index);
  /// The first of the entries 0 .. ObjectToPool's length - 1 that is not active; empty when all are.
  engine::Ref<engine::Object> GetPooledObject();
  void Active(bool SetStatus, int index);

  static void register_operations(engine::Operations<ObjectsPool>& ops);
};
