#pragma once
namespace engine {
class World;
class Object;
}  // namespace engine
class GameControl;

namespace content {

/// The city's ads: the in-game ad break on `overlay_canvas` and the show-on-open components on
/// the controller's panels.
void add_city_ads(engine::World& world, GameControl& gc, engine::Object& overlay_canvas);

}  // namespace content
