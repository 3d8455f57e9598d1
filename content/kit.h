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
inline constexpr int layer_view_blockers = 10;  // triggers round thin scenery the cameras keep out of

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

/// Icons of the icon font the window draws with (private-use code points, UTF-8).
namespace icon {
inline constexpr const char* pause = "\uE034";
inline constexpr const char* play = "\uE037";
inline constexpr const char* home = "\uE88A";
inline constexpr const char* restart = "\uE042";
inline constexpr const char* settings = "\uE8B8";
inline constexpr const char* lock = "\uE897";
inline constexpr const char* coin = "\uE263";
inline constexpr const char* cash = "\uE227";
inline constexpr const char* diamond = "\uEAD5";
inline constexpr const char* gas = "\uE546";
inline constexpr const char* brake = "\uE644";
inline constexpr const char* left = "\uE5CB";
inline constexpr const char* right = "\uE5CC";
inline constexpr const char* camera = "\uE412";
inline constexpr const char* close = "\uE5CD";
inline constexpr const char* star = "\uE838";
inline constexpr const char* star_outline = "\uE83A";
inline constexpr const char* video = "\uE04B";
inline constexpr const char* car = "\uE531";
inline constexpr const char* watch = "\uE334";
inline constexpr const char* walk = "\uE536";
inline constexpr const char* cap = "\uE80C";
inline constexpr const char* glasses = "\uE8F4";
inline constexpr const char* bag = "\uF19C";
inline constexpr const char* shirt = "\uF19E";
inline constexpr const char* money = "\uE53E";
}  // namespace icon

/// Puts an icon before a button's caption ("\uE037 PLAY"); with an empty word, the icon alone.
engine::Object& with_icon(engine::Object& button, const char* icon, bool icon_only = false);

/// Puts a big icon above a button's caption, `icon_size` layout units tall.
engine::Object& icon_above(engine::Object& button, const char* icon, int icon_size);

/// Sets the size of a button's caption (a smaller one for a long word in a small button).
engine::Object& caption_size(engine::Object& button, int font_size);

}  // namespace content::kit
