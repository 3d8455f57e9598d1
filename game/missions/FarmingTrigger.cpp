#include "game/missions/FarmingTrigger.h"

#include "engine/physics.h"
#include "game/missions/Crop_Entity.h"

void FarmingTrigger::on_trigger_enter(engine::Collider& other) {
  if (engine::Ref<Crop_Entity> tile = other.object().get_component<Crop_Entity>(); tile.alive()) _crop = tile;
  // Anything else touched works the last tile again, which is worked already: only the dust shows.
  if (Crop_Entity* tile = _crop.try_get()) {
    if (particle.alive()) particle->set_active(true);
    tile->ChangeCondition();
  }
}
