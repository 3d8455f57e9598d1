#include "engine/ui_pointer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

float overlay_scale(int width, int height) {
  // As a canvas laid out for 1280 x 720, matching width and height halfway.
  float lw = std::log2(float(width) / 1280.0f), lh = std::log2(float(height) / 720.0f);
  return std::exp2((lw + lh) * 0.5f);
}

glm::vec2 joystick_home(int width, int height) {
  float s = overlay_scale(width, height);
  return {300 * s, 150 * s};
}

Rect joystick_area(int width, int height) { return {0, 0, float(width) * 0.45f, float(height) * 0.6f}; }

float joystick_radius(int width, int height) { return 80 * overlay_scale(width, height); }

namespace {

PointerTarget* as_target(const Ref<Component>& c) { return dynamic_cast<PointerTarget*>(c.try_get()); }

/// The clickable button or live pointer target on `o` or the nearest parent that has one. A button
/// that can't be clicked (greyed out) passes the press on to what holds it, a scroll view say.
PointerHit resolve(const Object& element) {
  PointerHit hit;
  hit.element = &element;
  for (const Object* o = &element; o; o = o->parent()) {
    if (Ref<Button> b = o->get_component<Button>(); Button* btn = b.try_get())
      if (btn->can_click()) {
        hit.role = PointerRole::button;
        hit.button = b;
        return hit;
      }
    for (const auto& c : o->components())
      if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->takes_pointer())
        if (c->is_active_and_enabled()) {
          hit.role = PointerRole::target;
          hit.target = Ref<Component>(c.get());
          return hit;
        }
  }
  return hit;
}

bool covers_screen(const Rect& r) {
  Application& a = app();
  return r.x <= 0 && r.y <= 0 && r.x + r.width >= float(a.screen_width()) && r.y + r.height >= float(a.screen_height());
}

}  // namespace

// ---- queue --------------------------------------------------------------------------------------

void Pointers::down(PointerId id, glm::vec2 p) { queue_.push_back({Kind::down, id, p}); }
void Pointers::move(PointerId id, glm::vec2 p) { queue_.push_back({Kind::move, id, p}); }
void Pointers::up(PointerId id, glm::vec2 p) { queue_.push_back({Kind::up, id, p}); }
void Pointers::wheel(glm::vec2 p, float steps) { queue_.push_back({Kind::wheel, 0, p, steps}); }

void Pointers::latch_input(World& w) {
  // At most one press or release per pointer each frame; the rest wait, in order.
  std::set<PointerId> changed, waiting;
  std::vector<Event> later;
  std::vector<Event> now = std::move(queue_);
  queue_.clear();
  for (const Event& e : now) {
    const bool transition = e.kind == Kind::down || e.kind == Kind::up;
    if (e.kind != Kind::wheel && (waiting.count(e.id) || (transition && changed.count(e.id)))) {
      waiting.insert(e.id);
      later.push_back(e);
      continue;
    }
    deliver(w, e);
    if (transition) changed.insert(e.id);
  }
  // Events a delivery queued (none today) go after the ones that waited.
  later.insert(later.end(), queue_.begin(), queue_.end());
  queue_ = std::move(later);
  settle_joystick();
}

void Pointers::deliver(World&, const Event& e) {
  fed_ = true;
  switch (e.kind) {
    case Kind::down: press(e.id, e.pos); return;
    case Kind::move: drag(e.id, e.pos); return;
    case Kind::up: release(e.id, e.pos); return;
    case Kind::wheel: {
      const Object* top = ui().element_at(e.pos);
      for (const Object* o = top; o; o = o->parent())
        if (ScrollView* v = o->get_component<ScrollView>().try_get(); v && v->enabled()) {
          if (v->horizontal) v->set_horizontal_normalized_position(v->horizontal_normalized_position() - e.value * 0.1f);
          else v->set_vertical_normalized_position(v->vertical_normalized_position() + e.value * 0.1f);
          return;
        }
      return;
    }
  }
}

// ---- the hit test -------------------------------------------------------------------------------

PointerHit Pointers::element_at(glm::vec2 p) const {
  std::vector<Cover> covers = ui().covers();
  for (std::size_t i = 0; i < covers.size(); ++i)
    if (covers[i].rect.contains(p)) {
      PointerHit hit;
      hit.role = PointerRole::cover;
      hit.cover = int(i);
      return hit;
    }
  // An element that takes presses takes this one, whether or not it does anything with it.
  if (const Object* top = ui().element_at(p)) return resolve(*top);
  // Over no element: the joystick's corner while it shows, else the view turns.
  PointerHit hit;
  Application& a = app();
  if (joystick_.shown && !joystick_.held && joystick_area(a.screen_width(), a.screen_height()).contains(p))
    hit.role = PointerRole::joystick;
  else
    hit.role = PointerRole::look;
  return hit;
}

bool Pointers::screen_covered() const {
  for (const Cover& c : ui().covers())
    if (covers_screen(c.rect)) return true;
  return false;
}

const Button* Pointers::held_button() const {
  for (const auto& [id, h] : held_)
    if (h.hit.role == PointerRole::button && h.primary)
      if (const Button* b = h.hit.button.try_get(); b && ui().button_at(h.pos) == h.hit.button) return b;
  return nullptr;
}

void Pointers::add_joystick_user(Component& c) { joystick_users_.emplace_back(&c); }

// ---- delivery -----------------------------------------------------------------------------------

void Pointers::press(PointerId id, glm::vec2 p) {
  if (held_.count(id)) release(id, p);  // a press without its release (a lost event) ends the old one
  bool primary = std::none_of(held_.begin(), held_.end(), [](const auto& kv) { return kv.second.primary; });
  Held& h = held_[id];
  h.pos = h.down_at = p;
  h.primary = primary;
  h.hit = element_at(p);
  Input& in = input();
  if (primary && h.hit.role != PointerRole::cover) {
    // The primary pointer is also the input's pointer 0, for code that reads a drag as a look.
    in.set_pointer_position(p);
    in.set_pointer(0, true);
  }
  switch (h.hit.role) {
    case PointerRole::target:
      if (PointerTarget* t = as_target(h.hit.target)) {
        h.slides = t->slides();
        t->pointer_pressed(p);
      }
      break;
    case PointerRole::joystick: {
      // The stick comes to the thumb, wherever it lands in the corner.
      Application& a = app();
      joystick_.held = true;
      glm::vec2 home = joystick_home(a.screen_width(), a.screen_height());
      joystick_.centre = glm::length(p - home) <= joystick_.radius ? home : p;
      drag(id, p);
      break;
    }
    default: break;
  }
}

void Pointers::drag(PointerId id, glm::vec2 p) {
  auto it = held_.find(id);
  if (it == held_.end()) {
    // The mouse moving with no button down.
    if (held_.empty()) input().set_pointer_position(p);
    return;
  }
  Held& h = it->second;
  const glm::vec2 delta = p - h.pos;
  h.pos = p;
  if (h.primary && h.hit.role != PointerRole::cover) input().set_pointer_position(p);
  switch (h.hit.role) {
    case PointerRole::target: {
      PointerTarget* t = as_target(h.hit.target);
      if (h.slides) {
        // Sliding a thumb from one pedal to the next.
        PointerHit now = element_at(p);
        Ref<Component> next = now.role == PointerRole::target ? now.target : Ref<Component>();
        PointerTarget* n = as_target(next);
        if (next != h.hit.target && (!n || n->slides())) {
          let_go(id, h.hit.target);
          h.hit.target = next;
          if (n) n->pointer_pressed(p);
        }
        break;
      }
      if (t) t->pointer_dragged(p, delta);
      break;
    }
    case PointerRole::joystick: {
      glm::vec2 k = (p - joystick_.centre) / std::max(joystick_.radius, 1.0f);
      if (glm::length(k) > 1) k = glm::normalize(k);
      joystick_.knob = k;
      break;
    }
    case PointerRole::look: look_delta_ += delta; break;
    default: break;
  }
}

void Pointers::let_go(PointerId id, const Ref<Component>& target) {
  PointerTarget* t = as_target(target);
  if (!t) return;
  for (const auto& [other, h] : held_)
    if (other != id && h.hit.role == PointerRole::target && h.hit.target == target) return;  // another thumb holds it
  t->pointer_released();
}

void Pointers::release(PointerId id, glm::vec2 p) {
  auto it = held_.find(id);
  if (it == held_.end()) return;
  if (it->second.hit.role != PointerRole::cover) drag(id, p);
  Held h = it->second;
  switch (h.hit.role) {
    case PointerRole::cover: {
      std::vector<Cover> covers = ui().covers();
      // What showed at the press may have gone; a tap on a cover that closed meanwhile is lost.
      if (h.hit.cover >= 0 && h.hit.cover < int(covers.size()) && covers[std::size_t(h.hit.cover)].tap)
        covers[std::size_t(h.hit.cover)].tap(h.down_at, p);
      break;
    }
    case PointerRole::button:
      // Pressed and released on the same clickable button: a click, for every finger alike.
      if (Button* b = h.hit.button.try_get(); b && ui().button_at(p) == h.hit.button && b->click()) ++clicks_;
      break;
    case PointerRole::target: let_go(id, h.hit.target); break;
    case PointerRole::joystick:
      joystick_.held = false;
      joystick_.knob = {0, 0};
      break;
    default: break;
  }
  held_.erase(id);
  if (h.primary) {
    Input& in = input();
    if (h.hit.role != PointerRole::cover) in.set_pointer_position(p);
    in.set_pointer(0, false);
  }
}

void Pointers::settle_joystick() {
  Application& a = app();
  const int w = a.screen_width(), hgt = a.screen_height();
  bool walking = false;
  joystick_users_.erase(std::remove_if(joystick_users_.begin(), joystick_users_.end(),
                                       [](const Ref<Component>& c) { return !c.alive(); }),
                        joystick_users_.end());
  if (!screen_covered())
    for (const auto& c : joystick_users_)
      if (c->is_active_and_enabled()) walking = true;
  joystick_.shown = walking;
  joystick_.radius = joystick_radius(w, hgt);
  if (!joystick_.held) {
    joystick_.centre = joystick_home(w, hgt);
    joystick_.knob = {0, 0};
  }
  if (!walking && joystick_.held) {
    joystick_.held = false;
    joystick_.knob = {0, 0};
  }
}

Pointers& pointers() { return World::current().module_or_add<Pointers>(); }

}  // namespace engine
