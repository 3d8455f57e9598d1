#pragma once
// Pieces the selection screens share: their two button sounds, a lit stage with an orbiting
// camera, and a labelled bar of figures (speed, handling and the like).
#include <functional>
#include <string>

#include "content/kit.h"

class LoadingDelay;

namespace content::menu {

/// The objects "Click" and "Click Sound" whose audio sources the screens play by name.
void button_sounds(engine::World& w);
/// Light, floor, the orbit centre "vehicleRoot" and the main camera looking at it; returns the camera.
engine::Object& stage(engine::World& w, engine::Object*& vehicle_root, engine::Color floor);
/// A bar with a caption on the left and its number on the right.
engine::Slider& spec_bar(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                         glm::vec2 pos, engine::Text*& number);
/// A button with a caption that runs `fn`; `label` names it for `press` ("GameObject.SetActive").
engine::Object& action_button(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                              glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const std::string& label,
                              std::function<void()> fn, engine::Arg arg = {},
                              engine::Color color = engine::Color::from_rgba8(40, 120, 200));
/// A button that loads the scene `scene` by name ("SceneManager.LoadScene" with the name).
/// A paging button at the bottom, 220 units left (previous) or right (next) of the middle: a
/// chevron above its word.
engine::Object& paging_button(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                              bool next, glm::vec2 size, engine::Component& target, const std::string& operation,
                              int caption_size, int icon_size);
engine::Object& scene_button(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                             glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const std::string& scene,
                             engine::Color color = engine::Color::from_rgba8(40, 120, 200));
/// Adds a listener to `button` that shows or hides `target` ("GameObject.SetActive").
void also_set_active(engine::Object& button, engine::Object& target, bool on);
/// The same bar without its number, for screens that set only the bar.
engine::Slider& spec_bar(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                         glm::vec2 pos);
/// A full-screen panel that hides the screen while a scene change or a video is on its way.
engine::Object& loading_panel(engine::World& w, engine::Object& canvas, const std::string& name, const std::string& text);

/// A bar on `panel` that fills in about 8 s and then hides the panel (a `LoadingDelay`).
LoadingDelay& add_loading_bar(engine::World& w, engine::Object& panel);

}  // namespace content::menu
