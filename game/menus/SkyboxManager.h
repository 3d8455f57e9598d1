#pragma once
// Day or night: the sky material and the directional light's colour. Every scene that carries one
// opens with the look chosen last.
#include "engine/engine.h"
#include "engine/rendering.h"

class SkyboxManager : public engine::Behaviour<SkyboxManager> {
 public:
  engine::MaterialRef daySkybox;
  engine::MaterialRef nightSkybox;
  engine::Ref<engine::Light> directionalLight;

  void start() override;

  void SetDaySkybox();
  void SetNightSkybox();

  static void register_operations(engine::Operations<SkyboxManager>& ops);

 private:
  void show_day();
  void show_night();
};
