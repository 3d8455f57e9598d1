#include "game/missions/CarComponents.h"

#include "engine/physics.h"
#include "engine/rendering.h"

void CarComponents::start() { Instance = engine::Ref<CarComponents>(this); }

void CarComponents::on_trigger_enter(engine::Collider& other) {
  engine::Object& marker = other.object();
  const std::string& tag = marker.tag();
  auto switch_off = [&marker] {
    marker.get_component<engine::Renderer>()->set_enabled(false);
    marker.get_component<engine::BoxCollider>()->set_enabled(false);
  };

  if (tag == "PickUp") {
    switch_off();
    pick->play();
  } else if (tag == "Drop") {
    switch_off();
  } else {
    engine::Object& level_root = marker.root();
    for (const auto& c : level_root.components())
      if (auto* level = dynamic_cast<LevelMarkers*>(c.get()); level && level->MarkerReached(*this, marker)) return;
  }
}
