/*
 * Turns the object trees under the canvases into one flat list of screen rectangles and searches
 * that list for what lies under a pointer. lay_out walks the tree of each root canvas, applying
 * layout_in, scroll shifts and viewport clips, then passes the list to apply_layers;
 * Ui::element_at hit-tests the result and button_at resolves the hit to a button. screen_rect
 * works out a single element without any scrolling, and the scroll and slider code is built on it.
 * Buttons and sliders run their listeners from a copy of the list, so a callback may change the
 * original.
 */
#include "engine/ui.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui_layers.h"
#include "engine/world.h"

namespace engine {

// ---- layout -------------------------------------------------------------------------------------

float Canvas::scale_factor() const {
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
  Application& a = app();
  // The two ratios are blended as logarithms, so the result is a weighted geometric mean. With a
  // reference of 800x600 on a 1600x600 screen, lw is 1 and lh is 0; a match of 0.5 gives 2^0.5,
  // about 1.41, where a plain average would give 1.5.
  float lw = std::log2(float(a.screen_width()) / reference_resolution.x);
  float lh = std::log2(float(a.screen_height()) / reference_resolution.y);
  float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
  return std::exp2(lw + (lh - lw) * m);
}

Rect Canvas::rect() const {
  Application& a = app();
  return {0, 0, float(a.screen_width()), float(a.screen_height())};
}

namespace {

// The search starts at the parent, so an object's own canvas does not count. A disabled canvas
// does count, which keeps a canvas nested below it from being taken for a root.
bool has_canvas_above(const Object& o) {
  for (const Object* p = o.parent(); p; p = p->parent())
    if (!p->get_component<Canvas>().empty()) return true;
  return false;
}

Rect intersect(const std::optional<Rect>& a, const Rect& b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
  // Rectangles that do not overlap give a zero size instead of a negative one, so later
  // intersections stay empty.
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

/// Lays out `o` and its children as they are drawn: a disabled canvas hides its subtree, a scroll
/// view moves its content and cuts what is under its viewport.
struct LayoutWalk {
  std::vector<LaidOut>& out;
  // Filled in when the walk reaches a scroll view and read when it reaches the content or
  // viewport, so those must come after the view in the walk, as its descendants do.
  std::unordered_map<const Object*, glm::vec2> shifts;
  std::unordered_set<const Object*> clip_roots;

  void walk(const Object& o, const Rect& parent, float scale, const std::optional<Rect>& clip) {
    if (!o.active_in_hierarchy()) return;
    if (auto c = o.get_component<Canvas>(); !c.empty() && !c->enabled()) return;
    Rect r = layout_in(o, parent, scale);
    // The shift goes in before the children are walked. They are laid out inside the moved
    // rectangle and so follow it without shifts of their own.
    if (auto it = shifts.find(&o); it != shifts.end()) {
      r.x += it->second.x;
      r.y += it->second.y;
    }
    // The element is recorded with the clip from above; a viewport cuts its children, not itself.
    out.push_back({&o, r, clip, scale});
    for (auto& sv : o.get_components<ScrollView>()) {
      if (!sv->enabled()) continue;
      if (const Object* content = sv->content.try_get()) shifts[content] = scroll_shift(*sv);
      const Object* port = sv->viewport.try_get();
      clip_roots.insert(port ? port : &o);
    }
    std::optional<Rect> child_clip = clip;
    // This test has to follow the scroll view loop, because a view without a viewport object has
    // just registered `o` itself. Nested viewports intersect, so an inner one can't show more than
    // the outer one allows.
    if (clip_roots.count(&o)) child_clip = intersect(clip, r);
    for (const Object* child : o.children()) walk(*child, r, scale, child_clip);
  }
};

}  // namespace

Rect layout_in(const Object& o, const Rect& parent, float scale) {
  Ref<RectLayout> l = o.get_component<RectLayout>();
  if (l.empty()) return parent;
  const RectLayout& r = *l;
  glm::vec2 pmin{parent.x, parent.y}, psize{parent.width, parent.height};
  // Anchors are fractions of the parent and need no scale; only size_delta and anchored_position
  // are in layout units. In an 800 wide parent at scale 1, anchors 0 and 1 with a size_delta of
  // -20 and a pivot of 0.5 give a width of 780, a pivot point at 400 and a left edge at 10.
  glm::vec2 amin = pmin + r.anchor_min * psize;
  glm::vec2 amax = pmin + r.anchor_max * psize;
  glm::vec2 size = (amax - amin) + r.size_delta * scale;
  glm::vec2 pivot_point = amin + (amax - amin) * r.pivot + r.anchored_position * scale;
  glm::vec2 min = pivot_point - size * r.pivot;
  return {min.x, min.y, size.x, size.y};
}

std::vector<Canvas*> drawn_canvases(World& w) {
  std::vector<Canvas*> roots;
  for (auto& ref : w.find_objects_of_type<Canvas>()) {
    Canvas* c = ref.try_get();
    if (c && c->enabled() && !has_canvas_above(c->object())) roots.push_back(c);
  }
  // The sort must be stable so that canvases of equal sort_order keep the order in which they were
  // found.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  return roots;
}

Rect screen_rect(const Object& element) {
  std::vector<const Object*> chain;
  const Canvas* canvas = nullptr;
  for (const Object* o = &element; o; o = o->parent()) {
    chain.push_back(o);
    // Only the outermost canvas ends the climb; a nested one is passed through as an ordinary
    // element of the chain.
    if (Ref<Canvas> c = o->get_component<Canvas>(); !c.empty() && !has_canvas_above(*o)) {
      canvas = c.try_get();
      break;
    }
  }
  if (!canvas) return {};
  float scale = canvas->scale_factor();
  Rect r = canvas->rect();
  // The chain runs from the element up to the canvas, so it is read backwards. The first entry is
  // skipped because the canvas object's rectangle is already in `r`.
  for (auto it = chain.rbegin() + 1; it != chain.rend(); ++it) r = layout_in(**it, r, scale);
  return r;
}

Rect scroll_extent(const ScrollView& view) {
  const Object* content = view.content.try_get();
  if (!content) return {};
  Rect c = screen_rect(*content);
  float x0 = c.x, y0 = c.y, x1 = c.x + c.width, y1 = c.y + c.height;
  // Only direct children are measured, and inactive ones add nothing. Content spanning 0 to 300
  // with an active item ending at 500 has an extent of 500.
  for (const Object* item : content->children()) {
    if (!item->active_in_hierarchy()) continue;
    Rect r = screen_rect(*item);
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.width);
    y1 = std::max(y1, r.y + r.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

glm::vec2 scroll_shift(const ScrollView& view) {
  const Object* content = view.content.try_get();
  if (!content) return {0, 0};
  const Object* port = view.viewport.try_get();
  Rect c = scroll_extent(view);
  Rect v = screen_rect(port ? *port : view.object());
  glm::vec2 shift{0, 0};
  // Content that fits is left where its layout puts it. Otherwise, with a viewport at 0 that is
  // 300 wide and an extent at 50 that is 500 wide, position 1 gives 0 + (300 - 500) - 50 = -250:
  // the extent then runs from -200 to 300 and its right edge meets the viewport's.
  if (view.horizontal && c.width > v.width)
    shift.x = v.x + (v.width - c.width) * view.horizontal_normalized_position() - c.x;
  if (view.vertical && c.height > v.height)
    shift.y = v.y + (v.height - c.height) * view.vertical_normalized_position() - c.y;
  return shift;
}

Rect LaidOut::shown() const { return clip ? intersect(clip, rect) : rect; }

std::vector<LaidOut> lay_out(World& w) {
  std::vector<LaidOut> out;
  for (Canvas* canvas : drawn_canvases(w)) {
    LayoutWalk walk{out, {}, {}};
    walk.walk(canvas->object(), canvas->rect(), canvas->scale_factor(), std::nullopt);
  }
  // Runs once after the canvases are all walked, because layers are settled across the whole list
  // and not within one canvas.
  apply_layers(out);
  return out;
}

bool catches_pointer(const Object& o) {
  for (auto& g : o.get_components<Graphic>())
    if (g->enabled() && g->raycast_target) return true;
  // A button, slider or scroll view with nothing drawn on its object still takes presses on its
  // rectangle.
  if (o.get_components<Graphic>().empty()) {
    // This fallback needs an object with no Graphic at all. A graphic that is disabled or has
    // raycast_target off still rules it out, so such a button takes no press through its own
    // object.
    if (Ref<Button> b = o.get_component<Button>(); !b.empty() && b->enabled()) return true;
    if (Ref<Slider> s = o.get_component<Slider>(); !s.empty() && s->enabled()) return true;
    if (Ref<ScrollView> v = o.get_component<ScrollView>(); !v.empty() && v->enabled()) return true;
  }
  return false;
}

bool draws_something(const Object& o) {
  for (auto& img : o.get_components<Image>()) {
    if (!img->enabled()) continue;
    Color c = img->color();
    // Reads drawn_material() because material() would create one just by asking. The alphas
    // multiply, so a material alpha of 0 hides an image of any colour.
    if (const Material* m = img->drawn_material().get(); m && m->has_property("_Color")) c.a *= m->color().a;
    if (c.a <= 0) continue;
    if (img->type == ImageType::filled && img->fill_amount() <= 0) continue;
    return true;
  }
  for (auto& t : o.get_components<Text>())
    if (t->enabled() && !t->text16().empty() && t->color().a > 0) return true;
  for (auto& s : o.get_components<Slider>())
    if (s->enabled()) return true;
  return false;
}

// ---- graphics -----------------------------------------------------------------------------------

MaterialRef Graphic::material() {
  // A material given through set_material is returned as it is; only an empty slot gets a new
  // instance.
  if (!material_) material_ = std::make_shared<Material>("UI Default (Instance)", "UI/Default");
  return material_;
}

void Image::set_fill_amount(float v) {
  if (!(v > 0)) v = 0;  // negatives and NaN
  if (v > 1) v = 1;
  fill_ = v;
}

// ---- controls -----------------------------------------------------------------------------------

void Button::add_listener(Ref<Component> target, std::string operation, Arg arg) {
  Component* c = target.try_get();
  // Thrown before anything is stored, so a failed binding leaves the listener list as it was.
  if (!c) throw MissingReference("a button listener needs a live target for \"" + operation + "\"");
  ClickListener l;
  l.label = std::string(c->type_name()) + "." + operation;
  l.arg = std::move(arg);
  l.target = target;
  l.operation = std::move(operation);
  // An unregistered operation is only logged and the listener is still added. The name is read
  // from `l` because `operation` has been moved from by now.
  if (!c->operations().find(l.operation))
    log_warning("button \"" + object().name() + "\" is bound to " + l.label + ", which " +
                std::string(c->type_name()) + " does not register");
  listeners_.push_back(std::move(l));
}

void Button::add_listener(std::string label, std::function<void()> fn, Arg arg) {
  ClickListener l;
  l.label = std::move(label);
  l.arg = std::move(arg);
  l.fn = std::move(fn);
  listeners_.push_back(std::move(l));
}

bool arg_matches(const Arg& arg, std::string_view text) {
  struct V {
    std::string_view t;
    // An absent argument matches only empty text.
    bool operator()(std::monostate) const { return t.empty(); }
    bool operator()(int v) const {
      int x = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), x);
      // The whole text must be consumed: "3" matches 3, but "3.0" stops at the point and does not.
      return ec == std::errc() && p == t.data() + t.size() && x == v;
    }
    bool operator()(float v) const {
      try {
        std::size_t used = 0;
        float x = std::stof(std::string(t), &used);
        // The comparison is exact on the parsed value, so "0.5" and "0.50" both match 0.5.
        return used == t.size() && x == v;
      } catch (const std::exception&) {
        // std::stof throws on text that is no number or is out of range; both count as no match.
        return false;
      }
    }
    bool operator()(bool v) const { return t == (v ? "true" : "false"); }
    bool operator()(const std::string& v) const { return t == v; }
    bool operator()(const Ref<Component>& v) const {
      Component* c = v.try_get();
      return c && c->object().name() == t;
    }
    bool operator()(const Ref<Object>& v) const {
      Object* o = v.try_get();
      return o && o->name() == t;
    }
  };
  return std::visit(V{text}, arg);
}

// Checks the canvases on the button's own object and on each ancestor, as the layout walk drops
// the subtree of a disabled one. A button under no canvas passes.
bool Button::on_shown_canvas() const {
  for (const Object* o = &object(); o; o = o->parent())
    for (auto& c : o->get_components<Canvas>())
      if (!c->enabled()) return false;
  return true;
}

bool Button::calls(std::string_view label, const std::optional<std::string>& arg_text) const {
  for (const ClickListener& l : listeners_)
    if (l.label == label && (!arg_text || arg_matches(l.arg, *arg_text))) return true;
  return false;
}

bool Button::click() {
  // Tested once, before the first listener; a listener that disables the button does not hold back
  // the rest of this click.
  if (!can_click()) return false;
  // A listener may change the list (or destroy the button); run a copy, and stop if the button goes.
  std::vector<ClickListener> listeners = listeners_;
  Ref<Button> self(this);
  for (const ClickListener& l : listeners) {
    if (l.fn) {
      Button* b = self.try_get();
      // run_guarded needs a live button to run on. Once a listener has destroyed it, code-only
      // listeners run through the free guard under the name "Button".
      if (b) World::current().run_guarded(*b, l.label, l.fn);
      else guarded("Button", l.label, l.fn);
    } else if (Component* c = l.target.try_get()) {
      c->call(l.operation, l.arg);
    } else {
      report_failure("Button", l.label, "missing reference: the listener's target was destroyed");
    }
  }
  return true;
}

// ---- slider -------------------------------------------------------------------------------------

float Slider::constrain(float v) const {
  // NaN fails both comparisons below and would otherwise be stored as the value.
  if (std::isnan(v)) v = min_;
  if (v < min_) v = min_;
  else if (v > max_) v = max_;
  // Rounding after the clamp can't leave the range, since the setters keep both limits whole while
  // whole_ is on. In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  if (whole_) v = std::nearbyint(v);
  return v;
}

void Slider::apply(float v, bool notify) {
  float next = constrain(v);
  // Compared after constraining, so pushing a slider past the end it already rests at notifies
  // nobody.
  if (next == value_) return;
  value_ = next;
  if (!notify) return;
  auto listeners = listeners_;
  // Not a structured binding: the web build's compiler can't capture one in a lambda.
  for (auto& listener : listeners) {
    auto& fn = listener.second;
    // Listeners get value_ as it is when they are called. If the first of two answers 3 by setting
    // 5, the nested call tells both 5, and this loop then hands the second 5 as well, not 3.
    World::current().run_guarded(*this, listener.first, [&] { fn(value_); });
  }
}

void Slider::set_value(float v) { apply(v, true); }
void Slider::set_value_without_notify(float v) { apply(v, false); }

void Slider::set_min_value(float v) {
  min_ = whole_ ? std::nearbyint(v) : v;
  apply(value_, true);
}

void Slider::set_max_value(float v) {
  max_ = whole_ ? std::nearbyint(v) : v;
  apply(value_, true);
}

void Slider::set_range(float min, float max) {
  min_ = whole_ ? std::nearbyint(min) : min;
  max_ = whole_ ? std::nearbyint(max) : max;
  // Both limits are in place before the value is re-applied, so it is constrained once, against
  // the new pair.
  apply(value_, true);
}

void Slider::set_whole_numbers(bool on) {
  whole_ = on;
  // The limits are rounded before the value is: 0.4 to 2.6 with a value of 1.7 becomes 0 to 3 with
  // 2. Turning whole numbers off again does not bring the old fractions back.
  if (on) {
    min_ = std::nearbyint(min_);
    max_ = std::nearbyint(max_);
  }
  apply(value_, true);
}

float Slider::normalized_value() const {
  // An empty range would divide by zero below.
  if (max_ == min_) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

void Slider::set_normalized_value(float t) { set_value(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::add_listener(std::string label, std::function<void(float)> fn) {
  listeners_.emplace_back(std::move(label), std::move(fn));
}

void Slider::pointer_dragged(glm::vec2 p, glm::vec2) {
  if (!interactable) return;
  Rect r = screen_rect(object());
  // The lower bound of 1 pixel avoids dividing by zero for an empty rectangle. A pointer at 150 on
  // a slider from 100 to 300 gives 0.25; positions past either end are clamped by the setter.
  set_normalized_value((p.x - r.x) / std::max(r.width, 1.0f));
}

// ---- scroll view --------------------------------------------------------------------------------

namespace {
float clamp01(float v) { return v > 0 ? (v < 1 ? v : 1.0f) : 0.0f; }  // NaN reads 0
}  // namespace

void ScrollView::set_horizontal_normalized_position(float v) { horizontal_ = clamp01(v); }
void ScrollView::set_vertical_normalized_position(float v) { vertical_ = clamp01(v); }

void ScrollView::pointer_dragged(glm::vec2, glm::vec2 delta) {
  const Object* port = viewport.try_get();
  if (!content.try_get()) return;
  Rect c = scroll_extent(*this), v = screen_rect(port ? *port : object());
  // Dividing by the hidden width makes the content follow the pointer pixel for pixel: with an
  // extent of 500 in a viewport of 300, a drag of -50 adds 0.25, which scroll_shift turns into
  // -50. The width test also keeps the divisor above zero.
  if (horizontal && c.width > v.width)
    set_horizontal_normalized_position(horizontal_normalized_position() - delta.x / (c.width - v.width));
  if (vertical && c.height > v.height)
    set_vertical_normalized_position(vertical_normalized_position() - delta.y / (c.height - v.height));
}

int ScrollView::item_count() const {
  Object* c = content.try_get();
  return c ? c->child_count() : 0;
}

// ---- immediate mode -----------------------------------------------------------------------------

namespace gui {

void label(Rect rect, std::string_view text, const Style& style) {
  // Collected in gui_frame_ and not visible through labels() until Ui::render moves the list to
  // gui_last_.
  ui().gui_frame_.push_back({rect, std::string(text), style});
}

const std::vector<Label>& labels() { return ui().gui_last_; }

}  // namespace gui

// ---- the module ---------------------------------------------------------------------------------

const Object* Ui::element_at(glm::vec2 p) const {
  const Object* top = nullptr;
  std::vector<LaidOut> laid = lay_out(World::current());
  // The list runs back to front, so the loop goes to the end and the last hit is the topmost.
  for (const LaidOut& e : laid)
    if (!e.dimmed && e.shows(p) && catches_pointer(*e.object)) top = e.object;
  return top ? top : top_modal(laid);
}

Ref<Button> Ui::button_at(glm::vec2 p) const {
  const Object* top = element_at(p);
  if (!top) return {};
  Ref<Button> b = top->get_component_in_parent<Button>();
  // A button that can't be clicked ends the search with an empty result; neither a button further
  // up nor one underneath gets the press.
  if (Button* btn = b.try_get(); btn && btn->can_click()) return b;
  return {};
}

ButtonLookup Ui::find_button_calling(std::string_view label, const std::optional<std::string>& arg_text) const {
  std::string what(label);
  if (arg_text) what += " " + *arg_text;
  std::vector<Button*> matching;
  World::current().for_each_object([&](Object& o) {
    if (o.is_being_destroyed()) return;
    // Buttons that can't be clicked are collected too, so that a failed lookup can say why.
    for (auto& b : o.get_components<Button>())
      if (b->calls(label, arg_text)) matching.push_back(b.try_get());
  });
  if (matching.empty()) return {{}, "no button calls " + what};
  for (Button* b : matching)
    if (b->can_click()) return {Ref<Button>(b), {}};
  // Name the first one and the reason it can't be pressed.
  Button& b = *matching.front();
  std::string who = "the button \"" + b.object().name() + "\" that calls " + what;
  // These tests take apart the conditions of can_click(). With the first three ruled out,
  // interactable is the only one left to have failed.
  if (!b.object().active_in_hierarchy()) return {{}, who + " is not active"};
  if (!b.enabled()) return {{}, who + " is disabled"};
  if (!b.on_shown_canvas()) return {{}, who + " is on a disabled canvas"};
  return {{}, who + " is not interactable"};
}

Ui& ui() { return World::current().module_or_add<Ui>(); }

}  // namespace engine
