/*
 * Turns the field's stage into what one tile shows. Init gives the look of the current stage and
 * ChangeCondition the look that follows it; both read cropStatus from the field and neither writes
 * it, so a tile never moves the stage on. The field reference arrives by broadcast, at the field's
 * set-up or with a new stage, and must be there before either of them runs, because both use it
 * without a test.
 */
#include "game/missions/Crop_Entity.h"

#include "engine/physics.h"
#include "game/missions/Field_Manager.h"

void Crop_Entity::register_operations(engine::Operations<Crop_Entity>& ops) {
  ops.add("SetParentRefernce", &Crop_Entity::SetParentRefernce);
  ops.add("InitilizeCrop", &Crop_Entity::InitilizeCrop);
  ops.add("Init", &Crop_Entity::Init);
  ops.add("ChangeCondition", &Crop_Entity::ChangeCondition);
}

void Crop_Entity::start() {
  // The field hands out its reference at its first frame, which must come before ours. A field
  // instanced with its tiles starts first anyway; one enabled after them runs its set-up now.
  if (Field_Manager* field = object().get_component_in_parent<Field_Manager>().try_get();
      field && field->is_active_and_enabled())
    world().run_guarded(*field, "start", [field] { field->SetUpField(); });

  _meshRenderer = get_component_in_children<engine::Renderer>();
  // With OnStart clear the tile keeps the look it was authored with until the field's SetStatus
  // broadcasts InitilizeCrop.
  if (Field_Manager* field = _fieldManager.try_get(); field && field->OnStart) start_routine("Init");
}

void Crop_Entity::SetParentRefernce(engine::Ref<Field_Manager> field) { _fieldManager = field; }

void Crop_Entity::InitilizeCrop(engine::Ref<Field_Manager> field) {
  _fieldManager = field;
  start_routine("Init");
}

// There is no wait inside, so the object and the material of a stage change in one pass.
engine::Routine Crop_Entity::Init() {
  Field_Manager& field = *_fieldManager;
  const Field_Properties& looks = field.Properties();
  switch (field.cropStatus) {
    case CropStatus::Plained: TakeLook(field.plainedObject_Clone, looks.clearedLand._material); break;
    case CropStatus::Plowed: TakeLook(field.plowedObject_Clone, looks.plowedLand._material); break;
    case CropStatus::SowedSeeds: TakeLook(field.seededObject_Clone, looks.seededLand._material); break;
    case CropStatus::Waterd: TakeLook(field.wateredObject_Clone, looks.wateredLand._material); break;
    case CropStatus::Pesticide_Sprayed: TakeLook(field.pesticideObject_Clone, looks.sprayedLand._material); break;
    case CropStatus::Riped: TakeLook(field.ripedObject_Clone, looks.ripedLand._material); break;
    case CropStatus::Cultivated: TakeLook(field.CultivatedCopySource(), looks.cultivatedLand._material); break;
    // A stored stage outside the list, say 9, leaves the material alone and only makes sure that
    // an object already standing here is visible.
    default:
      if (clone.alive()) clone->set_active(true);
      break;
  }
  co_return;
}

// The case label is the stage before the work. A field at Plowed (1) gets the seeded object and
// material here, the same look Init gives at SowedSeeds (2).
void Crop_Entity::ChangeCondition() {
  if (!enabled()) return;  // worked already
  Field_Manager& field = *_fieldManager;
  const Field_Properties& looks = field.Properties();
  switch (field.cropStatus) {
    case CropStatus::Plained:
      // Only the old stage object goes; ploughed ground is shown by its material alone.
      ReplaceObject(nullptr);
      _meshRenderer->set_shared_material(looks.plowedLand._material);
      break;
    case CropStatus::Plowed:
      ReplaceObject(field.seededObject_Clone);
      _meshRenderer->set_shared_material(looks.seededLand._material);
      break;
    case CropStatus::SowedSeeds:
      ReplaceObject(field.wateredObject_Clone);
      _meshRenderer->set_shared_material(looks.wateredLand._material);
      break;
    // This case and the next swap just the object, and the ground keeps the material it already
    // has.
    case CropStatus::Waterd: ReplaceObject(field.pesticideObject_Clone); break;
    case CropStatus::Riped: ReplaceObject(field.CultivatedCopySource()); break;
    case CropStatus::Cultivated:
      ReplaceObject(nullptr);
      _meshRenderer->set_shared_material(looks.clearedLand._material);
      break;
    default: break;  // sprayed, or no stage at all: the look stays
  }
  // The default case gets here too, so a tile whose look stays still counts as worked. Switching
  // the tile off afterwards is what makes the test at the top reject a second count.
  field.TaskCompletion();
  set_enabled(false);
  get_component<engine::BoxCollider>()->set_enabled(false);
}

// The copy becomes a child of the tile at the tile's own pose and is switched on explicitly, so an
// inactive template still gives a visible object.
engine::Object& Crop_Entity::Place(const engine::Template& stage_object) {
  engine::Object& placed = world().instantiate(&stage_object, object().pose(), &object());
  placed.set_active(true);
  return placed;
}

// An unset stage object places nothing; the material still changes.
void Crop_Entity::TakeLook(const engine::Template* stage_object, const engine::MaterialRef& material) {
  // Only the reference moves on: an object placed for an earlier stage stays on the tile, and
  // ReplaceObject can later remove just the newest one.
  if (stage_object) clone = engine::Ref<engine::Object>(Place(*stage_object));
  _meshRenderer->set_shared_material(material);
  if (clone.alive()) clone->set_active(true);
}

// Unlike TakeLook, this removes the standing object first. A null next leaves clone empty, so a
// later Init has nothing old to switch on.
void Crop_Entity::ReplaceObject(const engine::Template* next) {
  world().destroy(clone);
  clone = next ? engine::Ref<engine::Object>(Place(*next)) : engine::Ref<engine::Object>();
}
