#pragma once
// One tile of a crop field: shows the look of its field's stage and, worked once, the look of the
// next stage, and tells its field.
#include "engine/engine.h"
#include "engine/rendering.h"

class Field_Manager;

class Crop_Entity : public engine::Behaviour<Crop_Entity> {
 public:
  engine::Ref<Field_Manager> _fieldManager;  // handed out by the field
  engine::Ref<engine::Object> clone;         // the stage object standing on the tile now
  engine::Ref<engine::Renderer> _meshRenderer;

  void start() override;

  void SetParentRefernce(engine::Ref<Field_Manager> field);
  void InitilizeCrop(engine::Ref<Field_Manager> field);
  /// The initial look of the field's stage.
  engine::Routine Init();
  /// Works this tile: the next stage's look, reported once; the tile is then switched off.
  void ChangeCondition();

  static void register_operations(engine::Operations<Crop_Entity>& ops);

 private:
  engine::Object& Place(const engine::Template& stage_object);
  void TakeLook(const engine::Template* stage_object, const engine::MaterialRef& material);
  void ReplaceObject(const engine::Template* next);
};
