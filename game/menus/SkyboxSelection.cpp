#include "game/menus/SkyboxSelection.h"

#include "game/menus/SkyboxManager.h"

void SkyboxSelection::start() {
  skyboxManager = engine::world().find_object_of_type<SkyboxManager>();
  // Without a manager the buttons do nothing (the guard ends the click at the empty reference).
  dayButton->add_listener("SkyboxManager.SetDaySkybox", [this] { skyboxManager->SetDaySkybox(); });
  nightButton->add_listener("SkyboxManager.SetNightSkybox", [this] { skyboxManager->SetNightSkybox(); });
}
