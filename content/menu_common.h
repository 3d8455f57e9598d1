#pragma once
// Pieces the selection screens share: their two button sounds, a lit stage with an orbiting
// camera, and a labelled bar of figures (speed, handling and the like).
#include <string>

#include "content/kit.h"

namespace content::menu {

/// The objects "Click" and "Click Sound" whose audio sources the screens play by name.
void button_sounds(engine::World& w);
/// Light, floor, the orbit centre "vehicleRoot" and the main camera looking at it; returns the camera.
engine::Object& stage(engine::World& w, engine::Object*& vehicle_root, engine::Color floor);
/// A bar with a caption on the left and its number on the right.
engine::Slider& spec_bar(engine::World& w, engine::Object& parent, const std::string& name, const std::string& caption,
                         glm::vec2 pos, engine::Text*& number);
/// A full-screen panel that hides the screen while a scene change or a video is on its way.
engine::Object& loading_panel(engine::World& w, engine::Object& canvas, const std::string& name, const std::string& text);

}  // namespace content::menu
