#include "content/crop_field.h"

#include <functional>
#include <string>

#include "content/kit.h"
#include "game/missions/Crop_Entity.h"
#include "game/missions/FarmingTrigger.h"
#include "game/missions/Field_Manager.h"

namespace content {
namespace {

using engine::Object;
using engine::World;
using kit::rgb;
using Shape = engine::Renderer::Shape;

constexpr float tile_size = 8;
constexpr int tiles_across = 3;  // along the field's own x
constexpr int tiles_along = 5;   // along the field's own z

// The stage objects stand on a tile; only the field asset refers to them, so they are templates
// of their own rather than entries of a resource folder.
void stones(Object& root) {
  World& w = root.world();
  const glm::vec3 at[] = {{-2, 0.15f, 1.5f}, {1.8f, 0.15f, -2}, {0.5f, 0.15f, 2.8f}};
  for (int i = 0; i < 3; ++i) kit::draw(kit::node(w, "Stone" + std::to_string(i), &root, at[i]), Shape::sphere, {0.4f, 0.3f, 0.4f}, rgb(130, 125, 115));
}

void furrows(Object& root) {
  World& w = root.world();
  for (int i = 0; i < 3; ++i)
    kit::draw(kit::node(w, "Furrow" + std::to_string(i), &root, {-2.5f + 2.5f * float(i), 0.12f, 0}), Shape::box, {0.7f, 0.2f, 7}, rgb(90, 60, 35));
}

// A 3 × 3 grid of small shapes over the tile.
void rows(Object& root, const std::string& name, Shape shape, glm::vec3 size, engine::Color color) {
  World& w = root.world();
  for (int i = 0; i < 9; ++i) {
    glm::vec3 at{-2.5f + 2.5f * float(i % 3), size.y * 0.5f + 0.1f, -2.5f + 2.5f * float(i / 3)};
    kit::draw(kit::node(w, name + std::to_string(i), &root, at), shape, size, color);
  }
}

void puddles(Object& root) {
  World& w = root.world();
  kit::draw(kit::node(w, "Puddle0", &root, {-1.5f, 0.11f, 1}), Shape::cylinder, {2.5f, 0.02f, 1.8f}, rgb(70, 110, 170));
  kit::draw(kit::node(w, "Puddle1", &root, {2, 0.11f, -2}), Shape::cylinder, {1.6f, 0.02f, 1.4f}, rgb(70, 110, 170));
}

void bales(Object& root) {
  World& w = root.world();
  kit::draw(kit::node(w, "Bale0", &root, {-1.5f, 0.7f, 0}, {0, 0, 90}), Shape::cylinder, {1.2f, 1.4f, 1.2f}, rgb(225, 195, 110));
  kit::draw(kit::node(w, "Bale1", &root, {1.8f, 0.7f, 1.5f}, {0, 0, 90}), Shape::cylinder, {1.2f, 1.4f, 1.2f}, rgb(225, 195, 110));
}

const engine::Template cleared_stones{"CropStages/Stones", "Stones", stones};
const engine::Template plowed_furrows{"CropStages/Furrows", "Furrows", furrows};
const engine::Template seeded_rows{"CropStages/Seeds", "Seeds",
                                   [](Object& r) { rows(r, "Seed", Shape::box, {0.25f, 0.1f, 0.25f}, rgb(200, 180, 120)); }};
const engine::Template watered_puddles{"CropStages/Puddles", "Puddles", puddles};
const engine::Template sprayed_sprouts{"CropStages/Sprouts", "Sprouts",
                                       [](Object& r) { rows(r, "Sprout", Shape::cylinder, {0.3f, 0.4f, 0.3f}, rgb(90, 170, 60)); }};
const engine::Template ripe_wheat{"CropStages/Wheat", "Wheat",
                                  [](Object& r) { rows(r, "Wheat", Shape::cylinder, {1.1f, 1.3f, 1.1f}, rgb(230, 190, 60)); }};
const engine::Template cultivated_bales{"CropStages/Bales", "Bales", bales};

FieldPropertiesRef field_properties() {
  static const FieldPropertiesRef shared = [] {
    auto p = std::make_shared<Field_Properties>();
    p->clearedLand = {kit::material("clearedLand", rgb(160, 130, 90)), &cleared_stones};
    p->plowedLand = {kit::material("plowedLand", rgb(110, 75, 45)), &plowed_furrows};
    p->seededLand = {kit::material("seededLand", rgb(120, 85, 50)), &seeded_rows};
    p->wateredLand = {kit::material("wateredLand", rgb(85, 60, 40)), &watered_puddles};
    p->sprayedLand = {kit::material("sprayedLand", rgb(105, 95, 50)), &sprayed_sprouts};
    p->ripedLand = {kit::material("ripedLand", rgb(175, 150, 70)), &ripe_wheat};
    p->cultivatedLand = {kit::material("cultivatedLand", rgb(200, 180, 120)), &cultivated_bales};
    return FieldPropertiesRef(std::move(p));
  }();
  return shared;
}

}  // namespace

void build_crop_field(Object& root) {
  World& w = root.world();
  root.set_local_position({-70, 0.05f, -40});  // the level moves it onto its start point
  // A ripe field: the tractor harvests it, each worked tile's wheat giving way to bales.
  auto& field = root.add_component<Field_Manager>();
  field.cropStatus = CropStatus::Riped;
  field.OnStart = true;
  field.fieldProperties = field_properties();
  const Field_Properties& looks = *field.fieldProperties;
  field.plainedObject_Clone = looks.clearedLand._object;
  field.plowedObject_Clone = looks.plowedLand._object;
  field.seededObject_Clone = looks.seededLand._object;
  field.wateredObject_Clone = looks.wateredLand._object;
  field.pesticideObject_Clone = looks.sprayedLand._object;
  field.ripedObject_Clone = looks.ripedLand._object;

  // Only tiles as children: the field counts its children for the worked share.
  for (int i = 0; i < tiles_across * tiles_along; ++i) {
    glm::vec3 at{(float(i % tiles_across) - 1) * tile_size, 0, (float(i / tiles_across) - 2) * tile_size};
    Object& tile = kit::node(w, "Tile" + std::to_string(i), &root, at);
    tile.set_layer(kit::layer_markers);  // traffic passes them by
    kit::draw(tile, Shape::box, {tile_size - 0.2f, 0.1f, tile_size - 0.2f}, rgb(140, 100, 50));
    // Tall enough that the towed cultivator reaches into it over bumps; small gaps between tiles so
    // a tool inside one tile touches no other.
    kit::trigger(tile, {tile_size - 0.4f, 4, tile_size - 0.4f}, {0, 1.5f, 0});
    tile.add_component<Crop_Entity>();
  }
}

void add_farming_tool(Object& tractor, glm::vec3 size) {
  World& w = tractor.world();
  // Towed close behind: a tile the tractor stands in holds the tool too, whatever the heading.
  Object& tool = kit::node(w, "Cultivator", &tractor, {0, -size.y * 0.5f + 0.5f, -(size.z * 0.5f + 0.6f)});
  kit::draw(tool, Shape::box, {size.x + 0.2f, 0.3f, 1.0f}, rgb(60, 60, 65));
  kit::trigger(tool, {size.x + 0.2f, 0.8f, 1.2f});
  auto& farming = tool.add_component<FarmingTrigger>();
  Object& dust = kit::node(w, "particle", &tool, {0, 0.6f, -0.6f});
  kit::draw(dust, Shape::sphere, {2.4f, 1.2f, 1.6f}, engine::Color{0.75f, 0.65f, 0.45f, 0.5f});
  dust.set_active(false);
  farming.particle = engine::Ref<Object>(dust);
}

}  // namespace content
