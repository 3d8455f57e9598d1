/*
 * Applies the day or night look and remembers it under one key, 0 for day and 1 for night. The
 * show methods change only the scene, so start can restore a look without writing; the Set methods
 * also save it.
 */
#include "game/menus/SkyboxManager.h"

#include "game/shared/keys.h"

void SkyboxManager::register_operations(engine::Operations<SkyboxManager>& ops) {
  ops.add("SetDaySkybox", &SkyboxManager::SetDaySkybox);
  ops.add("SetNightSkybox", &SkyboxManager::SetNightSkybox);
}

void SkyboxManager::start() {
  if (engine::prefs().get_int(keys::SkyboxSelection) != 0)
    show_night();
  else
    show_day();
}

void SkyboxManager::show_day() {
  engine::render_settings().skybox = daySkybox;
  directionalLight->set_color(engine::Color{1, 1, 1, 1});
}

void SkyboxManager::show_night() {
  engine::render_settings().skybox = nightSkybox;
  directionalLight->set_color(engine::Color{0, 0, 0, 1});
}

void SkyboxManager::SetDaySkybox() {
  show_day();
  engine::prefs().set_int(keys::SkyboxSelection, 0);
}

void SkyboxManager::SetNightSkybox() {
  show_night();
  engine::prefs().set_int(keys::SkyboxSelection, 1);
}
