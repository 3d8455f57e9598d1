#pragma once
// Small helpers shared by the model builders: a drawn part, shared materials, glowing materials.
#include <string>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/rendering.h"

namespace content::parts {

using Shape = engine::Renderer::Shape;

/// An empty node under `parent`.
engine::Object& node(engine::Object& parent, const std::string& name, glm::vec3 at = {0, 0, 0}, glm::vec3 euler = {0, 0, 0});
/// A drawn part under `parent`, with a shared material, no collider.
engine::Object& part(engine::Object& parent, const std::string& name, Shape shape, glm::vec3 at, glm::vec3 size,
                     const engine::MaterialRef& material, glm::vec3 euler = {0, 0, 0});

engine::MaterialRef paint(const std::string& name, engine::Color c);
/// A material that glows in `emission` (drawn lit-less by front ends that know emission).
engine::MaterialRef glow(const std::string& name, engine::Color c, engine::Color emission);
/// A see-through material (alpha below 1).
engine::MaterialRef see_through(const std::string& name, engine::Color c, float alpha);

// The few materials every model shares, made once.
const engine::MaterialRef& glass();
const engine::MaterialRef& tyre();
const engine::MaterialRef& rim();
const engine::MaterialRef& trim();
const engine::MaterialRef& headlight();
const engine::MaterialRef& taillight();
const engine::MaterialRef& interior();

engine::Color shade(engine::Color c, float k);

}  // namespace content::parts
