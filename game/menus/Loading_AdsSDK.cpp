#include "game/menus/Loading_AdsSDK.h"

#include <string>

#include "engine/tween.h"

void Loading_AdsSDK::start() {
  async = engine::world().load_scene_async(sceneToLoad);
  if (async) async->allow_activation = true;
  Load();
}

void Loading_AdsSDK::Load() {
  // A scene that isn't in the build: the engine has said so; the bar keeps what the scene gave it.
  if (async->failed()) return;
  const float p = async->progress();
  auto self = engine::Ref<Loading_AdsSDK>(this);
  if (p >= 0.9f) {
    engine::tween::fill(fillImage, 1, 1).link(self).on_complete([self] { self->async->allow_activation = true; });
  } else {
    engine::tween::fill(fillImage, p, 1).link(self).on_complete([self] { self->invoke("Load", 0.5); });
  }
  percentage->set_text(std::to_string(int(p * 100)) + "%");
}
