/*
 * Builds the pieces that the selection screens put together: stage, bars, buttons and loading
 * panels. Each helper creates its objects in the given world and hands back the part the caller
 * goes on to wire up. Buttons gather listeners in order, so a helper that adds one to an existing
 * button acts after those already there. Bars and loading panels hold no logic of their own: the
 * caller sets the values and decides when a panel is shown.
 */
#include "content/menu_common.h"

#include "engine/audio.h"
#include "engine/ui_layers.h"
#include "game/menus/LoadingDelay.h"

namespace content::menu {

using engine::Object;

void button_sounds(engine::World& w) {
  // One string names both the object and its clip. Screens look the object up by that name, so the
  // text must not change on its own.
  for (const char* name : {"Click", "Click Sound"}) {
    auto& source = w.create_object(name).add_component<engine::AudioSource>();
    source.set_clip(engine::make_clip(name, 0.05f));
  }
}

// Overwrites vehicle_root with the new node, so the caller's pointer may be null on entry. The
// camera stands 9 back and 3 up, pitched by 15 degrees; over 9 units that drops about 2.4, so it
// looks at a point roughly 0.6 above the root.
Object& stage(engine::World& w, Object*& vehicle_root, engine::Color floor) {
  Object& sun = kit::node(w, "Directional Light", nullptr, {0, 20, 0}, {50, -30, 0});
  sun.add_component<engine::Light>().set_color(kit::rgb(255, 244, 230));
  // Centred at -0.05 with a thickness of 0.1, so the top face lies at y = 0, where the root
  // stands.
  kit::box(w, "Floor", nullptr, {0, -0.05f, 0}, {14, 0.1f, 14}, floor, false);
  vehicle_root = &kit::node(w, "vehicleRoot", nullptr, {0, 0, 0});
  Object& cam = kit::node(w, "ShowroomCamera", nullptr, {0, 3, -9}, {15, 0, 0});
  cam.set_tag(std::string(engine::Camera::main_tag));
  auto& view = cam.add_component<engine::Camera>();
  view.clear_color = kit::rgb(30, 34, 44);
  return cam;
}

// Bar and number are not linked: the label keeps its "0%" until the caller sets both. With
// positions read as centres, the bar ends at 190 + 85 = 275 and the number starts at 315 - 32 =
// 283, a gap of 8.
engine::Slider& spec_bar(engine::World& w, Object& parent, const std::string& name, const std::string& caption,
                         glm::vec2 pos, engine::Text*& number) {
  kit::label(w, parent, name + "Caption", caption, {0, 1}, pos, {160, 30}, 20, engine::TextAnchor::middle_left);
  // The bar ends short of its number, so a full bar's knob never covers the figure.
  Object& bar = kit::panel(w, parent, name, {0, 1}, pos + glm::vec2(190, 0), {170, 16}, kit::rgb(60, 60, 70));
  auto& slider = bar.add_component<engine::Slider>();
  slider.set_range(0, 100);
  slider.set_whole_numbers(true);
  // The bar is a display, so the player must not be able to drag it.
  slider.interactable = false;
  number = &kit::label(w, parent, name + "Text", "0%", {0, 1}, pos + glm::vec2(315, 0), {64, 30}, 18);
  return slider;
}

// Chosen by leaving out the last argument. With no number to make room for, the bar is 240 wide
// instead of 170.
engine::Slider& spec_bar(engine::World& w, Object& parent, const std::string& name, const std::string& caption,
                         glm::vec2 pos) {
  kit::label(w, parent, name + "Caption", caption, {0, 1}, pos, {160, 30}, 20, engine::TextAnchor::middle_left);
  Object& bar = kit::panel(w, parent, name, {0, 1}, pos + glm::vec2(210, 0), {240, 16}, kit::rgb(60, 60, 70));
  auto& slider = bar.add_component<engine::Slider>();
  slider.set_range(0, 100);
  slider.set_whole_numbers(true);
  slider.interactable = false;
  return slider;
}

Object& action_button(engine::World& w, Object& parent, const std::string& name, const std::string& caption,
                      glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const std::string& label,
                      std::function<void()> fn, engine::Arg arg, engine::Color color) {
  Object& o = kit::panel(w, parent, name, anchor, pos, size, color);
  // Function and argument were taken by value, so they can be moved into the listener without
  // touching the caller's copies.
  o.add_component<engine::Button>().add_listener(label, std::move(fn), std::move(arg));
  kit::label(w, o, "Caption", caption, {0.5f, 0.5f}, {0, 0}, size, 22);
  return o;
}

Object& scene_button(engine::World& w, Object& parent, const std::string& name, const std::string& caption,
                     glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, const std::string& scene, engine::Color color) {
  // The lambda copies the scene name because the caller's string may be gone by the time of the
  // tap. The name is passed again as the listener's argument, beside the label.
  return action_button(w, parent, name, caption, anchor, pos, size, "SceneManager.LoadScene",
                       [scene] { engine::world().load_scene(scene); }, scene, color);
}

// The button must already have its Button component. The value of `on` is fixed here, so this sets
// a state and does not toggle; a swap takes one call per object.
void also_set_active(Object& button, Object& target, bool on) {
  button.get_component<engine::Button>()->add_listener(
      "GameObject.SetActive", [t = engine::Ref<Object>(target), on] { t->set_active(on); }, on);
}

Object& paging_button(engine::World& w, Object& parent, const std::string& name, const std::string& caption, bool next,
                      glm::vec2 size, engine::Component& target, const std::string& operation, int caption_size,
                      int icon_size) {
  Object& b = kit::button(w, parent, name, caption, {0.5f, 0}, {next ? 220.0f : -220.0f, 80}, size, target, operation);
  return kit::icon_above(kit::caption_size(b, caption_size), next ? kit::icon::right : kit::icon::left, icon_size);
}

Object& loading_panel(engine::World& w, Object& canvas, const std::string& name, const std::string& text) {
  Object& panel = kit::fill(w, canvas, name, engine::Color{0, 0, 0, 0.85f});
  kit::label(w, panel, "Text", text, {0.5f, 0.5f}, {0, 0}, {600, 60}, 36);
  engine::put_in_layer(panel, engine::UiLayer::popups, true);
  // Starts hidden; the caller keeps the returned panel and activates it when the wait begins.
  panel.set_active(false);
  return panel;
}

// Expects a panel whose middle is taken by a text, as loading_panel() makes it: the bar goes 70
// below the centre and the figure 120 below. The slider runs from 0 to 1, a fraction, unlike the 0
// to 100 of the spec bars.
LoadingDelay& add_loading_bar(engine::World& w, Object& panel) {
  auto& delay = panel.add_component<LoadingDelay>();
  Object& bar = kit::panel(w, panel, "SliderBar", {0.5f, 0.5f}, {0, -70}, {600, 24}, kit::rgb(40, 50, 70));
  auto& slider = bar.add_component<engine::Slider>();
  slider.set_range(0, 1);
  slider.interactable = false;
  delay.SliderBar = engine::Ref<engine::Slider>(slider);
  delay.loadingText = engine::Ref<engine::Text>(kit::label(w, panel, "loadingText", "0", {0.5f, 0.5f}, {0, -120}, {200, 40}, 20));
  return delay;
}

}  // namespace content::menu
