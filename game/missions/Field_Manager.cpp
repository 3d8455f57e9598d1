/*
 * Keeps a crop field's books: one set-up pass, a stage passed down to the tiles, and a running
 * share of worked tiles. SetUpField supplies the child count that TaskCompletion divides by, so
 * tiles reported before it raise the counter while progress stays 0.
 */
#include "game/missions/Field_Manager.h"

#include "game/missions/MissionControl.h"
#include "game/missions/TractorLevel.h"

void Field_Manager::register_operations(engine::Operations<Field_Manager>& ops) {
  ops.add("TaskCompletion", &Field_Manager::TaskCompletion);
}

void Field_Manager::start() { SetUpField(); }

void Field_Manager::SetUpField() {
  if (setUp_) return;
  // Set before the broadcast, so a tile that calls back into SetUpField returns at once and no
  // second hidden copy is made.
  setUp_ = true;
  if (OnStart) object().broadcast("SetParentRefernce", engine::Ref<engine::Component>(this));
  const engine::Template* cultivated = Properties().cultivatedLand._object;
  engine::Object& copy = world().instantiate(cultivated);  // at its own pose, outside the field
  copy.set_active(false);
  cultivatedObject_Clone = engine::Ref<engine::Object>(copy);
  cultivatedSource_ = cultivated;
  totalChild = float(object().child_count());
}

void Field_Manager::TaskCompletion() {
  triggerCounter += 1.0f;
  // Single precision, dividing first: an exact 60 % share comes out as 60.000004 and passes.
  // A field whose set-up never counted its children has no share to report.
  CurrentProgress = totalChild > 0.0f ? triggerCounter / totalChild * 100.0f : 0.0f;
  // With 8 children the fifth tile gives 62.5 and reports. Once is cleared last, so when no
  // controller runs and get() throws, the next tile tries again.
  if (CurrentProgress > 60.0f && Once) {
    CurrentProgress = 100.0f;
    MissionControl::get().CompletedMission();
    if (TractorLevel* level = TractorLevel::Ins.get().try_get()) engine::at(level->Position, 2)->set_active(true);
    Once = false;
  }
}

void Field_Manager::SetStatus(CropStatus status) {
  // Stored first, so a tile that reads the stage while handling the broadcast finds the new one.
  cropStatus = status;
  object().broadcast("InitilizeCrop", engine::Ref<engine::Component>(this));
}

const Field_Properties& Field_Manager::Properties() const {
  if (!fieldProperties) throw engine::MissingReference("fieldProperties not set");
  return *fieldProperties;
}

const engine::Template* Field_Manager::CultivatedCopySource() const {
  return cultivatedObject_Clone.alive() ? cultivatedSource_ : nullptr;
}
