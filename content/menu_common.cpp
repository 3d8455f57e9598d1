#include "content/menu_common.h"

#include "engine/audio.h"

namespace content::menu {

using engine::Object;

void button_sounds(engine::World& w) {
  for (const char* name : {"Click", "Click Sound"}) {
    auto& source = w.create_object(name).add_component<engine::AudioSource>();
    source.set_clip(engine::make_clip(name, 0.05f));
  }
}

Object& stage(engine::World& w, Object*& vehicle_root, engine::Color floor) {
  Object& sun = kit::node(w, "Directional Light", nullptr, {0, 20, 0}, {50, -30, 0});
  sun.add_component<engine::Light>().set_color(kit::rgb(255, 244, 230));
  kit::box(w, "Floor", nullptr, {0, -0.05f, 0}, {14, 0.1f, 14}, floor, false);
  vehicle_root = &kit::node(w, "vehicleRoot", nullptr, {0, 0, 0});
  Object& cam = kit::node(w, "ShowroomCamera", nullptr, {0, 3, -9}, {15, 0, 0});
  cam.set_tag(std::string(engine::Camera::main_tag));
  auto& view = cam.add_component<engine::Camera>();
  view.clear_color = kit::rgb(30, 34, 44);
  return cam;
}

engine::Slider& spec_bar(engine::World& w, Object& parent, const std::string& name, const std::string& caption,
                         glm::vec2 pos, engine::Text*& number) {
  kit::label(w, parent, name + "Caption", caption, {0, 1}, pos, {160, 30}, 20, engine::TextAnchor::middle_left);
  Object& bar = kit::panel(w, parent, name, {0, 1}, pos + glm::vec2(200, 0), {200, 16}, kit::rgb(60, 60, 70));
  auto& slider = bar.add_component<engine::Slider>();
  slider.set_range(0, 100);
  slider.set_whole_numbers(true);
  slider.interactable = false;
  number = &kit::label(w, parent, name + "Text", "0%", {0, 1}, pos + glm::vec2(340, 0), {70, 30}, 20);
  return slider;
}

Object& loading_panel(engine::World& w, Object& canvas, const std::string& name, const std::string& text) {
  Object& panel = kit::fill(w, canvas, name, engine::Color{0, 0, 0, 0.85f});
  kit::label(w, panel, "Text", text, {0.5f, 0.5f}, {0, 0}, {600, 60}, 36);
  panel.set_active(false);
  return panel;
}

}  // namespace content::menu
