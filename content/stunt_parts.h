#pragma once
// Pieces the stunt courses and the city's props are built from: ramps, fail zones, rings and
// knock-back obstacles.
#include <string>

#include <glm/glm.hpp>

#include "content/kit.h"
#include "engine/engine.h"

namespace content::stunt_parts {

/// A slab rising at `degrees` from the middle of its lower edge at `foot` towards the heading
/// `heading` (degrees about the vertical: 0 is +z, 90 is +x), `length` long on the slope.
engine::Object& ramp(engine::World& w, engine::Object& level, const std::string& name, glm::vec3 foot, float heading,
                     float length, float degrees, float width = 8);

/// A trigger named "Fail" drawn as a dark patch on the ground, with the level script `Script` that
/// sends the vehicle back to `back_to`.
template <class Script>
engine::Object& fail_zone(engine::World& w, engine::Object& level, glm::vec3 at, glm::vec3 size, engine::Object& back_to) {
  engine::Object& zone = kit::node(w, "Fail", &level, at);
  zone.set_layer(kit::layer_markers);
  kit::trigger(zone, size);
  kit::draw(zone, engine::Renderer::Shape::box, {size.x, 0.04f, size.z}, kit::rgb(120, 20, 20)).offset = {
      0, 0.03f - at.y, 0};
  zone.add_component<Script>().Position.emplace_back(back_to);
  return zone;
}

/// A ring tagged "ring" standing across a road that runs along `heading` (degrees about the
/// vertical: 0 is +z, 90 is +x); passed through, it chimes on what carries `CheckPoints`.
engine::Object& ring(engine::World& w, engine::Object& parent, const std::string& name, glm::vec3 at, float heading);

/// A free body without gravity that the player's vehicle knocks back against its forward direction
/// (turned by `heading` degrees), after which it falls.
engine::Object& obstacle(engine::World& w, engine::Object& parent, const std::string& name, glm::vec3 at, float heading,
                         glm::vec3 size = {1, 1, 1}, float mass = 10);

/// The finish arch over a road `road_width` wide running along `heading`: two posts and a banner,
/// nothing solid.
void finish_arch(engine::World& w, engine::Object& level, glm::vec3 at, float heading, float road_width);

}  // namespace content::stunt_parts
