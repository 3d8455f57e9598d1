#pragma once
// A crop field: its children are the tiles. The field has one stage for all of them, counts the
// worked tiles and reports the mission done once the worked share of its children passes 60 %.
#include "engine/engine.h"
#include "game/missions/Field_Properties.h"

class Field_Manager : public engine::Behaviour<Field_Manager> {
 public:
  CropStatus cropStatus = CropStatus::Plained;
  FieldPropertiesRef fieldProperties;
  engine::Ref<engine::Object> cultivatedObject_Clone;  // hidden; copies of it are the cultivated look
  // Templates of the other stage objects; the content sets them, no step does.
  const engine::Template* ripedObject_Clone = nullptr;
  const engine::Template* plainedObject_Clone = nullptr;
  const engine::Template* plowedObject_Clone = nullptr;
  const engine::Template* seededObject_Clone = nullptr;
  const engine::Template* wateredObject_Clone = nullptr;
  const engine::Template* pesticideObject_Clone = nullptr;
  float CurrentProgress = 0;  // percent of the field's children worked
  bool OnStart = false;       // hand the tiles their field and their look at the first frame
  float triggerCounter = 0;
  float totalChild = 0;       // direct children, tiles or not
  bool Once = true;           // completion not reported yet

  void start() override;

  /// The field's first-frame set-up; runs once, from start or from a tile that starts before it.
  void SetUpField();
  /// One more tile worked.
  void TaskCompletion();
  /// A new stage for every tile: each takes that stage's look (earlier stage objects stay).
  void SetStatus(CropStatus status);

  /// The asset; throws MissingReference when the content set none.
  const Field_Properties& Properties() const;
  /// What a copy of cultivatedObject_Clone is made from; nullptr while there is no hidden copy.
  const engine::Template* CultivatedCopySource() const;

  static void register_operations(engine::Operations<Field_Manager>& ops);

 private:
  bool setUp_ = false;
  const engine::Template* cultivatedSource_ = nullptr;
};
