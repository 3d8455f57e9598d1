#pragma once
// The looks of a crop field: the stage a field is at, and the data asset that pairs a ground
// material with a stage object for each kind of ground.
#include <memory>

#include "engine/rendering.h"
#include "engine/world.h"

/// The stage of a whole field. Values outside the list are possible (a stored int) and give no look.
enum class CropStatus : int {
  Plained = 0,
  Plowed = 1,
  SowedSeeds = 2,
  Waterd = 3,
  Pesticide_Sprayed = 4,
  Riped = 5,
  Cultivated = 6,
};

struct CropProperty {
  engine::MaterialRef _material;
  const engine::Template* _object = nullptr;
};

/// Content: one entry per kind of ground, in this order.
struct Field_Properties {
  CropProperty clearedLand;
  CropProperty plowedLand;
  CropProperty seededLand;
  CropProperty wateredLand;
  CropProperty sprayedLand;
  CropProperty ripedLand;
  CropProperty cultivatedLand;
};

using FieldPropertiesRef = std::shared_ptr<const Field_Properties>;
