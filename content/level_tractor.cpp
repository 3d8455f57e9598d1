#include "content/kit.h"
#include "content/level_parts.h"
#include "engine/packages/minimap.h"
#include "game/missions/TractorLevel.h"

namespace content {
namespace {

using engine::Object;
using engine::World;
using kit::rgb;

// The tractor level: the crop field lies west of the main street, between the south cross street
// and the first building block; the tractor starts at the kerb facing it.
void tractor_level(World& w, Object& root) {
  // Child 0 carries the minimap item: the field itself is the mission's target.
  Object& field_start = kit::node(w, "FieldStart", &root, {-70, 0.05f, -40});
  field_start.add_component<engine::MinimapItem>();
  Object& tractor_start = kit::node(w, "TractorStart", &root, {-12, 1.7f, -40}, {0, 270, 0});
  // A flag at the field's north edge once the field is done.
  Object& done = kit::node(w, "FieldDone", &root, {-70, 0, -25});
  kit::draw(done, engine::Renderer::Shape::cylinder, {0.2f, 6, 0.2f}, rgb(230, 230, 230)).offset = {0, 3, 0};
  kit::box(w, "Flag", &done, {1.2f, 5.2f, 0}, {2.4f, 1.4f, 0.05f}, rgb(40, 180, 70), false);
  done.set_active(false);

  auto& level = root.add_component<TractorLevel>();
  level.Position = {engine::Ref<Object>(tractor_start), engine::Ref<Object>(field_start), engine::Ref<Object>(done)};
}

}  // namespace

void add_tractor_level(World& world) {
  world.add_template("Levels/TractorLevel", [](Object& root) { tractor_level(root.world(), root); });
}

}  // namespace content
