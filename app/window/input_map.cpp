#include "app/window/input_map.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "engine/ui_layers.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/mobile_controls.h"
#include "sdk/services.h"

namespace app::window {
namespace {

constexpr std::int64_t mouse_channel = 1;
constexpr std::int64_t finger_base = std::int64_t(1) << 40;
constexpr std::int64_t key_base = std::int64_t(2) << 40;
constexpr std::int64_t pad_base = std::int64_t(3) << 40;
// "Mouse X" per pixel dragged in a frame, about what a desktop mouse gives.
constexpr float look_per_pixel = 0.1f;

const sdk::Presenter* presenter() {
  sdk::Services* s = sdk::services();
  return s ? &s->presenter() : nullptr;
}

bool ad_showing() {
  const sdk::Presenter* p = presenter();
  return p && p->showing().has_value();
}

/// Under a disabled canvas nothing is drawn or pressed.
bool on_shown_canvas(const engine::Object& o) {
  for (const engine::Object* p = &o; p; p = p->parent())
    if (auto c = p->get_component<engine::Canvas>(); !c.empty() && !c->enabled()) return false;
  return true;
}

/// The root canvas's sort order, for picking the topmost of several controls under a point.
int canvas_order(const engine::Object& o) {
  int order = 0;
  for (const engine::Object* p = &o; p; p = p->parent())
    if (auto c = p->get_component<engine::Canvas>(); !c.empty()) order = c->sort_order;
  return order;
}

/// The topmost live control of type T under `p`.
template <class T>
engine::Ref<T> control_at(engine::World& world, glm::vec2 p) {
  engine::Ref<T> best;
  int best_order = 0;
  for (auto& ref : world.find_objects_of_type<T>()) {
    T* t = ref.try_get();
    if (!t || !t->enabled() || !on_shown_canvas(t->object())) continue;
    if (!engine::screen_rect(t->object()).contains(p)) continue;
    if (!engine::reachable(world, t->object())) continue;  // under a modal's backdrop
    int order = canvas_order(t->object());
    if (best.empty() || order >= best_order) {
      best = ref;
      best_order = order;
    }
  }
  return best;
}

float steer_value(const engine::SteeringWheel& w, glm::vec2 p) {
  engine::Rect r = engine::screen_rect(w.object());
  return std::clamp((p.x - r.center().x) / std::max(r.width * 0.5f, 1.0f), -1.0f, 1.0f);
}

float dead_zone(float v) {
  const float dz = 0.2f;
  if (std::abs(v) < dz) return 0;
  return (v - std::copysign(dz, v)) / (1 - dz);
}

}  // namespace

bool press_button_calling(std::initializer_list<const char*> operations) {
  for (const char* op : operations) {
    engine::ButtonLookup found = engine::ui().find_button_calling(op);
    if (engine::Button* b = found.button.try_get()) return b->click();
  }
  return false;
}

InputMap::InputMap() = default;

InputMap::~InputMap() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

void InputMap::set_screen(int window_w, int window_h, int pixel_w, int pixel_h) {
  window_w_ = std::max(window_w, 1);
  window_h_ = std::max(window_h, 1);
  pixel_w_ = std::max(pixel_w, 1);
  pixel_h_ = std::max(pixel_h, 1);
}

glm::vec2 InputMap::to_pixels(float x, float y) const {
  float sx = float(pixel_w_) / float(window_w_), sy = float(pixel_h_) / float(window_h_);
  return {x * sx, float(pixel_h_) - y * sy};
}

PointerLook InputMap::look() const {
  PointerLook l;
  l.hover = mouse_;
  for (const auto& [ch, p] : pointers_)
    if (p.role == Role::ui && p.primary)
      if (const engine::Button* b = p.button.try_get(); b && engine::ui().button_at(p.pos) == p.button)
        l.pressed = b;
  return l;
}

bool InputMap::ad_close_hovered() const {
  if (!mouse_) return false;
  return ad_screen(pixel_w_, pixel_h_).close.contains(*mouse_);
}

void InputMap::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // touches come as touches
      glm::vec2 p = to_pixels(float(e.button.x), float(e.button.y));
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
      Kind k = e.type == SDL_MOUSEBUTTONDOWN ? Kind::down : Kind::up;
      queue_.push_back({k, mouse_channel + b, p, b});
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      glm::vec2 p = to_pixels(float(e.motion.x), float(e.motion.y));
      queue_.push_back({Kind::move, mouse_channel, p, 0});
      break;
    }
    case SDL_MOUSEWHEEL:
      queue_.push_back({Kind::wheel, 0, {0, 0}, 0, float(e.wheel.y)});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      glm::vec2 p{e.tfinger.x * float(pixel_w_), (1 - e.tfinger.y) * float(pixel_h_)};
      Kind k = e.type == SDL_FINGERDOWN ? Kind::down : e.type == SDL_FINGERUP ? Kind::up : Kind::move;
      queue_.push_back({k, finger_base + (std::int64_t(e.tfinger.fingerId) & 0xFFFFFFFFFF), p, 0});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      queue_.push_back({e.type == SDL_KEYDOWN ? Kind::key_down : Kind::key_up, key_base + e.key.keysym.scancode, {0, 0},
                        int(e.key.keysym.scancode)});
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
        pads_[int(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)))] = pad;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(int(e.cdevice.which)); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        std::fill(std::begin(pad_), std::end(pad_), 0.0f);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      queue_.push_back({e.type == SDL_CONTROLLERBUTTONDOWN ? Kind::pad_down : Kind::pad_up, pad_base + e.cbutton.button,
                        {0, 0}, int(e.cbutton.button)});
      break;
    case SDL_CONTROLLERAXISMOTION:
      queue_.push_back({Kind::pad_axis, 0, {0, 0}, int(e.caxis.axis), float(e.caxis.value) / 32767.0f});
      break;
    default: break;
  }
}

void InputMap::begin_frame(engine::World& world) {
  // At most one press or release per key and pointer each frame; the rest wait, in order.
  std::set<std::int64_t> changed, waiting;
  std::vector<Event> later;
  for (const Event& e : queue_) {
    bool transition = e.kind != Kind::move && e.kind != Kind::pad_axis && e.kind != Kind::wheel;
    if (waiting.count(e.channel) || (transition && changed.count(e.channel))) {
      waiting.insert(e.channel);
      later.push_back(e);
      continue;
    }
    apply(world, e);
    if (transition) changed.insert(e.channel);
  }
  queue_ = std::move(later);

  const bool ad = ad_showing();
  bool walking = false;
  if (!ad)
    for (auto& ref : world.find_objects_of_type<engine::ThirdPersonController>())
      if (ref.alive() && ref->is_active_and_enabled()) walking = true;
  joystick_.shown = walking;
  joystick_.radius = joystick_radius(pixel_w_, pixel_h_);
  if (!joystick_.held) {
    joystick_.centre = joystick_home(pixel_w_, pixel_h_);
    joystick_.knob = {0, 0};
  }
  if (!walking && joystick_.held) {
    joystick_.held = false;
    joystick_.knob = {0, 0};
  }

  auto clamp1 = [](float v) { return std::clamp(v, -1.0f, 1.0f); };
  float kb_h = float(held(SDL_SCANCODE_D, SDL_SCANCODE_RIGHT)) - float(held(SDL_SCANCODE_A, SDL_SCANCODE_LEFT));
  float kb_v = float(held(SDL_SCANCODE_W, SDL_SCANCODE_UP)) - float(held(SDL_SCANCODE_S, SDL_SCANCODE_DOWN));
  float pad_h = dead_zone(pad_[SDL_CONTROLLER_AXIS_LEFTX]);
  float pad_v = -dead_zone(pad_[SDL_CONTROLLER_AXIS_LEFTY]) + pad_[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] -
                pad_[SDL_CONTROLLER_AXIS_TRIGGERLEFT];
  // Touch pads held down add to the keys and sticks of their axis.
  float pads_h = 0, pads_v = 0, pads_jump = 0;
  for (auto& ref : world.find_objects_of_type<engine::AxisPad>())
    if (const engine::AxisPad* pad = ref.try_get()) {
      if (pad->axis == "Horizontal") pads_h += pad->held();
      else if (pad->axis == "Vertical") pads_v += pad->held();
      else if (pad->axis == "Jump") pads_jump += pad->held();
    }
  write_axis("Horizontal", clamp1(kb_h + joystick_.knob.x + pad_h + pads_h));
  write_axis("Vertical", clamp1(kb_v + joystick_.knob.y + pad_v + pads_v));
  // "Jump" is a button to the walker and an axis to the helicopter's lift: both come from here,
  // from the same space bar, pad button and lift pad.
  const bool jump = held(SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE) || pad_jump_;
  write_axis("Jump", clamp1(float(jump) + pads_jump));
  write_axis("Mouse X", look_delta_.x * look_per_pixel + dead_zone(pad_[SDL_CONTROLLER_AXIS_RIGHTX]));
  write_axis("Mouse Y", look_delta_.y * look_per_pixel - dead_zone(pad_[SDL_CONTROLLER_AXIS_RIGHTY]));
  look_delta_ = {0, 0};
}

void InputMap::write_axis(const std::string& name, float value) {
  // Only changes are written, so a value the game holds (a flight level's "Vertical") stays until
  // the player moves that control; after a scene load clears the axes, a held control comes back.
  engine::Input& in = engine::input();
  auto it = written_.find(name);
  bool same = it != written_.end() && it->second == value;
  if (same && (value == 0 || in.has_axis(name))) return;
  in.set_axis(name, value);
  written_[name] = value;
}

void InputMap::apply(engine::World& world, const Event& e) {
  switch (e.kind) {
    case Kind::down: {
      if (e.channel != mouse_channel && e.channel < finger_base) {
        // The right and middle mouse buttons are the engine's pointers 1 and 2.
        engine::input().set_pointer_position(e.pos);
        engine::input().set_pointer(e.button, true);
        return;
      }
      pointer_down(world, e.channel, e.pos);
      return;
    }
    case Kind::up:
      if (e.channel != mouse_channel && e.channel < finger_base) {
        engine::input().set_pointer(e.button, false);
        return;
      }
      pointer_up(world, e.channel, e.pos);
      return;
    case Kind::move:
      if (e.channel == mouse_channel) mouse_ = e.pos;
      pointer_move(world, e.channel, e.pos);
      return;
    case Kind::wheel:
      if (mouse_)
        if (auto sv = control_at<engine::ScrollView>(world, *mouse_); engine::ScrollView* v = sv.try_get()) {
          if (v->horizontal) v->set_horizontal_normalized_position(v->horizontal_normalized_position() - e.value * 0.1f);
          else v->set_vertical_normalized_position(v->vertical_normalized_position() + e.value * 0.1f);
        }
      return;
    case Kind::key_down:
    case Kind::key_up: key(e.button, e.kind == Kind::key_down); return;
    case Kind::pad_down:
    case Kind::pad_up: pad_button(e.button, e.kind == Kind::pad_down); return;
    case Kind::pad_axis:
      if (e.button >= 0 && e.button < SDL_CONTROLLER_AXIS_MAX) pad_[e.button] = e.value;
      return;
  }
}

void InputMap::pointer_down(engine::World& world, std::int64_t channel, glm::vec2 pos) {
  bool primary = true;
  for (const auto& [ch, p] : pointers_)
    if (p.primary) primary = false;
  Pointer& p = pointers_[channel];
  p = Pointer{};
  p.pos = pos;
  p.primary = primary;
  if (channel == mouse_channel) mouse_ = pos;

  if (ad_showing()) {
    // The test ad covers everything: the game gets no press.
    p.role = Role::ad;
    p.on_close = ad_screen(pixel_w_, pixel_h_).close.contains(pos);
    return;
  }
  for (const engine::Rect& r : ad_boxes_)
    if (r.contains(pos)) return;  // the banner takes it, as it does on a phone
  // The engine hits what it lays out and draws (scrolled items where they are drawn), and clicks
  // for the primary pointer.
  engine::Ref<engine::Button> button = engine::ui().button_at(pos);
  if (primary) {
    engine::input().set_pointer_position(pos);
    engine::input().set_pointer(0, true);
  }
  if (!button.empty()) {
    p.role = Role::ui;
    p.button = button;
    return;
  }
  if (auto pedal = control_at<engine::PedalButton>(world, pos); !pedal.empty()) {
    p.role = Role::pedal;
    p.pedal = pedal;
    pedal->press();
    return;
  }
  if (auto pad = control_at<engine::AxisPad>(world, pos); !pad.empty()) {
    p.role = Role::pad;
    p.pad = pad;
    pad->press();
    return;
  }
  if (auto wheel = control_at<engine::SteeringWheel>(world, pos); !wheel.empty()) {
    p.role = Role::wheel;
    p.wheel = wheel;
    wheel->hold(steer_value(*wheel, pos));
    return;
  }
  if (auto slider = control_at<engine::Slider>(world, pos); !slider.empty() && slider->interactable) {
    p.role = Role::slider;
    p.slider = slider;
    drag(p, pos);
    return;
  }
  if (auto sv = control_at<engine::ScrollView>(world, pos); !sv.empty()) {
    p.role = Role::scroll;
    p.scroll = sv;
    return;
  }
  // A modal takes every tap: nothing reaches the joystick or the camera behind it.
  if (engine::top_modal(engine::lay_out(world))) return;
  if (joystick_.shown && !joystick_.held && joystick_area(pixel_w_, pixel_h_).contains(pos)) {
    // The stick comes to the thumb, wherever it lands in the corner.
    p.role = Role::joystick;
    joystick_.held = true;
    glm::vec2 home = joystick_home(pixel_w_, pixel_h_);
    joystick_.centre = glm::length(pos - home) <= joystick_.radius ? home : pos;
    drag(p, pos);
    return;
  }
  p.role = Role::look;
}

void InputMap::drag(Pointer& p, glm::vec2 pos) {
  glm::vec2 delta = pos - p.pos;
  p.pos = pos;
  switch (p.role) {
    case Role::joystick: {
      glm::vec2 k = (pos - joystick_.centre) / std::max(joystick_.radius, 1.0f);
      if (glm::length(k) > 1) k = glm::normalize(k);
      joystick_.knob = k;
      break;
    }
    case Role::slider:
      if (engine::Slider* s = p.slider.try_get(); s && s->interactable) {
        engine::Rect r = engine::screen_rect(s->object());
        s->set_normalized_value((pos.x - r.x) / std::max(r.width, 1.0f));
      }
      break;
    case Role::scroll:
      if (engine::ScrollView* sv = p.scroll.try_get()) {
        const engine::Object* content = sv->content.try_get();
        const engine::Object* port = sv->viewport.try_get();
        if (!content) break;
        engine::Rect c = engine::scroll_extent(*sv), v = engine::screen_rect(port ? *port : sv->object());
        if (sv->horizontal && c.width > v.width)
          sv->set_horizontal_normalized_position(sv->horizontal_normalized_position() - delta.x / (c.width - v.width));
        if (sv->vertical && c.height > v.height)
          sv->set_vertical_normalized_position(sv->vertical_normalized_position() - delta.y / (c.height - v.height));
      }
      break;
    case Role::wheel:
      if (engine::SteeringWheel* w = p.wheel.try_get()) w->hold(steer_value(*w, pos));
      break;
    case Role::look: look_delta_ += delta; break;
    default: break;
  }
}

void InputMap::pointer_move(engine::World& world, std::int64_t channel, glm::vec2 pos) {
  auto it = pointers_.find(channel);
  if (it == pointers_.end()) {
    if (channel == mouse_channel && !ad_showing()) engine::input().set_pointer_position(pos);
    return;
  }
  Pointer& p = it->second;
  if (p.primary && p.role != Role::ad) engine::input().set_pointer_position(pos);
  if (p.role == Role::pedal) {
    // Sliding a thumb from one pedal to the next.
    auto now = control_at<engine::PedalButton>(world, pos);
    if (now != p.pedal) {
      release_pedal(channel);
      p.pedal = now;
      if (engine::PedalButton* b = now.try_get()) b->press();
    }
  }
  if (p.role == Role::pad) {
    auto now = control_at<engine::AxisPad>(world, pos);
    if (now != p.pad) {
      release_pad(channel);
      p.pad = now;
      if (engine::AxisPad* b = now.try_get()) b->press();
    }
  }
  drag(p, pos);
}

void InputMap::release_pad(std::int64_t channel) {
  Pointer& p = pointers_[channel];
  engine::AxisPad* pad = p.pad.try_get();
  if (!pad) return;
  for (const auto& [ch, other] : pointers_)
    if (ch != channel && other.pad == p.pad) return;
  pad->release();
}

void InputMap::release_pedal(std::int64_t channel) {
  Pointer& p = pointers_[channel];
  engine::PedalButton* pedal = p.pedal.try_get();
  if (!pedal) return;
  for (const auto& [ch, other] : pointers_)
    if (ch != channel && other.pedal == p.pedal) return;  // another thumb still holds it
  pedal->release();
}

void InputMap::pointer_up(engine::World& world, std::int64_t channel, glm::vec2 pos) {
  auto it = pointers_.find(channel);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  if (p.role != Role::ad) pointer_move(world, channel, pos);
  switch (p.role) {
    case Role::ad:
      if (sdk::Services* s = sdk::services(); s && s->presenter().showing()) {
        if (p.on_close && ad_screen(pixel_w_, pixel_h_).close.contains(pos)) s->presenter().close();
        else if (!p.on_close) s->presenter().click();
      }
      break;
    case Role::ui:
      // The engine clicks for the primary pointer; other fingers click here the same way.
      if (!p.primary)
        if (engine::Button* b = p.button.try_get(); b && engine::ui().button_at(pos) == p.button) b->click();
      break;
    case Role::pedal: release_pedal(channel); break;
    case Role::pad: release_pad(channel); break;
    case Role::wheel:
      if (engine::SteeringWheel* w = p.wheel.try_get()) w->let_go();
      break;
    case Role::joystick:
      joystick_.held = false;
      joystick_.knob = {0, 0};
      break;
    default: break;
  }
  if (p.primary && p.role != Role::ad) {
    engine::input().set_pointer_position(pos);
    engine::input().set_pointer(0, false);
  } else if (p.primary) {
    engine::input().set_pointer(0, false);
  }
  pointers_.erase(channel);
}

void InputMap::key(int scancode, bool down) {
  if (down) keys_.insert(scancode);
  else keys_.erase(scancode);
  switch (scancode) {
    case SDL_SCANCODE_SPACE: engine::input().set_button("Jump", down || pad_jump_); break;
    case SDL_SCANCODE_ESCAPE:
      if (!down) break;
      if (sdk::Services* s = sdk::services(); s && s->presenter().showing()) s->presenter().close();
      else press_button_calling({"GameControl.Pause", "GameControl.Resume"});
      break;
    case SDL_SCANCODE_E:
    case SDL_SCANCODE_RETURN:
      if (down && !ad_showing()) press_button_calling({"GameControl.GetInVehicle", "GameControl.GetOutVehicle"});
      break;
    default: break;
  }
}

void InputMap::pad_button(int button, bool down) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      pad_jump_ = down;
      engine::input().set_button("Jump", down || keys_.count(SDL_SCANCODE_SPACE));
      break;
    case SDL_CONTROLLER_BUTTON_START:
    case SDL_CONTROLLER_BUTTON_BACK:
      if (down) {
        if (sdk::Services* s = sdk::services(); s && s->presenter().showing()) s->presenter().close();
        else press_button_calling({"GameControl.Pause", "GameControl.Resume"});
      }
      break;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_Y:
      if (down && !ad_showing()) press_button_calling({"GameControl.GetInVehicle", "GameControl.GetOutVehicle"});
      break;
    default: break;
  }
}

}  // namespace app::window
