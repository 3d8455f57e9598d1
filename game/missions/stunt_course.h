#pragma once
// What the two stunt level scripts share: the driven vehicle, its start point and the fail-zone
// touch. Each script keeps its own fields; these only act on them.
#include <string_view>
#include <vector>

#include "engine/engine.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace stunt {

/// The name and the tag the scripts compare.
inline constexpr std::string_view fail_zone_name = "Fail";
inline constexpr std::string_view player_tag = "Player";

/// Drag while a reset vehicle is held back, and the drag it gets afterwards.
inline constexpr float held_drag = 5.0f;
inline constexpr float free_drag = 0.01f;
/// Seconds the held drag lasts.
inline constexpr double hold_seconds = 2.0;

/// The rigid body of the vehicle the player drives.
engine::Rigidbody& player_body();
/// The driven vehicle gets the world position of `Position[0]`, then its world rotation.
void place_at_start(const std::vector<engine::Ref<engine::Object>>& Position);
/// A touch of a fail zone: with retries left, one is used and the vehicle goes back to the zone's
/// start point held by drag, `zone` calling "ResetDrag" 2 s later; with none left, the fail panel.
void touch_fail_zone(engine::Component& zone, int& Chances, const std::vector<engine::Ref<engine::Object>>& Position);

}  // namespace stunt
