#pragma once
class Ads_Manager;

namespace engine {
class World;
}

namespace content {

/// Build index 0: the first scene of a launch.
void add_launch_scene(engine::World& world);

/// "ConsentChoice": the consent controller's screen, reached from the menu's links.
void add_consent_choice_scene(engine::World& world);
/// The advertising object of the launch scene (the manager and its remote switches, surviving
/// scene loads), added to the scene being built.
Ads_Manager& add_advertising_object(engine::World& world);

}  // namespace content
