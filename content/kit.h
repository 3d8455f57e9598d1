#pragma once
// Small builders that keep the scene descriptions short: shapes with colliders, UI panels, labels
// and buttons bound to operations.
#include <string>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/rendering.h"
#include "engine/ui.h"

namespace content::kit {

/// The tags and layers the code compares.
inline constexpr int layer_default = 0;
inline constexpr int layer_traffic = 8;  // traffic cars: mission markers ignore them
inline constexpr int layer_markers = 9;  // mission triggers

engine::Color rgb(int r, int g, int b);
engine::MaterialRef material(const std::string& name, engine::Color c);

/// An object at a local position under `parent` (a root when null).
engine::Object& node(engine::World& w, const std::string& name, engine::Object* parent = nullptr, glm::vec3 pos = {0, 0, 0},
                     glm::vec3 euler = {0, 0, 0});
/// A drawn box; `solid` adds a matching box collider.
engine::Object& box(engine::World& w, const std::string& name, engine::Object* parent, glm::vec3 pos, glm::vec3 size,
                    engine::Color color, bool solid = true);
/// A trigger box (no drawing unless a colour is given).
engine::BoxCollider& trigger(engine::Object& o, glm::vec3 size, glm::vec3 center = {0, 0, 0});
/// A drawn shape without collider.
engine::Renderer& draw(engine::Object& o, engine::Renderer::Shape shape, glm::vec3 size, engine::Color color);

// ---- UI -----------------------------------------------------------------------------------------
/// A canvas laid out for a 1280 x 720 screen.
engine::Object& canvas(engine::World& w, const std::string& name, int sort_order = 0, engine::Object* parent = nullptr);
/// A coloured rectangle at `anchor` (0..1 of the parent), offset by `pos`, of `size` units.
engine::Object& panel(engine::World& w, engine::Object& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                      glm::vec2 size, engine::Color color);
/// A panel that fills its parent.
engine::Object& fill(engine::World& w, engine::Object& parent, const std::string& name, engine::Color color);
engine::Text& label(engine::World& w, engine::Object& parent, const std::string& name, const std::string& text,
                    glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, int font_size = 24,
                    engine::TextAnchor align = engine::TextAnchor::middle_center);
/// A button with a caption that calls `operation` on `target` (with `arg`).
engine::Object& button(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                       glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, engine::Component& target,
                       const std::string& operation, engine::Arg arg = {},
                       engine::Color color = engine::Color::from_rgba8(40, 120, 200));

/// Sets the size of a button's caption (a smaller one for a long word in a small button).
engine::Object& caption_size(engine::Object& button, int font_size);

}  // namespace content::kit
