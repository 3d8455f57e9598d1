#include "app/window/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/ui.h"

namespace app::window {
namespace {

constexpr float pi = 3.14159265358979f;

bool has_canvas_above(const engine::Object& o) {
  for (const engine::Object* p = o.parent(); p; p = p->parent())
    if (!p->get_component<engine::Canvas>().empty()) return true;
  return false;
}

engine::Color mul(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::optional<engine::Rect> intersect(const std::optional<engine::Rect>& a, const engine::Rect& b) {
  if (!a) return b;
  float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
  float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
  return engine::Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

/// Texture coordinates of a sprite's rectangle; the engine's rows go down from the top, its sprite
/// rectangles up from the bottom.
UvRect sprite_uv(const engine::Sprite& s) {
  const float w = float(s.texture->width()), h = float(s.texture->height());
  return {s.rect.x / w, 1 - s.rect.y / h, (s.rect.x + s.rect.width) / w, 1 - (s.rect.y + s.rect.height) / h};
}

/// Where a ray from `p` (inside or on the unit square) in direction `angle` leaves the square.
glm::vec2 ray_to_edge(glm::vec2 p, float angle) {
  glm::vec2 d{std::cos(angle), std::sin(angle)};
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - p.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -p.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - p.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -p.y / d.y);
  return glm::clamp(p + d * t, glm::vec2(0), glm::vec2(1));
}

}  // namespace

std::vector<engine::Canvas*> drawn_canvases(engine::World& world) {
  std::vector<engine::Canvas*> roots;
  for (auto& ref : world.find_objects_of_type<engine::Canvas>()) {
    engine::Canvas* c = ref.try_get();
    if (c && c->enabled() && !has_canvas_above(c->object())) roots.push_back(c);
  }
  std::stable_sort(roots.begin(), roots.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sort_order < b->sort_order; });
  return roots;
}

engine::Rect layout_in(const engine::Object& o, const engine::Rect& parent, float scale) {
  engine::Ref<engine::RectLayout> l = o.get_component<engine::RectLayout>();
  const engine::RectLayout* r = l.try_get();
  if (!r) return parent;
  glm::vec2 pmin{parent.x, parent.y}, psize{parent.width, parent.height};
  glm::vec2 amin = pmin + r->anchor_min * psize;
  glm::vec2 amax = pmin + r->anchor_max * psize;
  glm::vec2 size = (amax - amin) + r->size_delta * scale;
  glm::vec2 pivot_point = amin + (amax - amin) * r->pivot + r->anchored_position * scale;
  glm::vec2 min = pivot_point - size * r->pivot;
  return {min.x, min.y, size.x, size.y};
}

engine::Rect scroll_extent(const engine::ScrollView& view) {
  const engine::Object* content = view.content.try_get();
  if (!content) return {};
  engine::Rect c = engine::screen_rect(*content);
  float x0 = c.x, y0 = c.y, x1 = c.x + c.width, y1 = c.y + c.height;
  for (const engine::Object* item : content->children()) {
    if (!item->active_in_hierarchy()) continue;
    engine::Rect r = engine::screen_rect(*item);
    x0 = std::min(x0, r.x);
    y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.width);
    y1 = std::max(y1, r.y + r.height);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

glm::vec2 scroll_shift(const engine::ScrollView& view) {
  const engine::Object* content = view.content.try_get();
  if (!content) return {0, 0};
  const engine::Object* port = view.viewport.try_get();
  engine::Rect c = scroll_extent(view);
  engine::Rect v = engine::screen_rect(port ? *port : view.object());
  glm::vec2 shift{0, 0};
  if (view.horizontal && c.width > v.width)
    shift.x = v.x + (v.width - c.width) * view.horizontal_normalized_position() - c.x;
  if (view.vertical && c.height > v.height)
    shift.y = v.y + (v.height - c.height) * view.vertical_normalized_position() - c.y;
  return shift;
}

engine::Color button_tint(const engine::Button& b, bool hovered, bool pressed) {
  if (!b.interactable()) return {0.78f, 0.78f, 0.78f, 0.5f};
  if (pressed) return {0.78f, 0.78f, 0.78f, 1};
  if (hovered) return {0.96f, 0.96f, 0.96f, 1};
  return engine::Color::white();
}

void UiPainter::draw_canvases(engine::World& world, const PointerLook& pointer) {
  shifts_.clear();
  clip_roots_.clear();
  for (engine::Canvas* canvas : drawn_canvases(world)) {
    const engine::Object& root = canvas->object();
    float scale = canvas->scale_factor();
    walk(root, canvas->rect(), scale, std::nullopt, pointer);
  }
  batch_.set_clip(std::nullopt);
}

void UiPainter::walk(const engine::Object& o, const engine::Rect& parent, float scale, std::optional<engine::Rect> clip,
                     const PointerLook& pointer) {
  if (!o.active_in_hierarchy()) return;
  if (auto c = o.get_component<engine::Canvas>(); !c.empty() && !c->enabled()) return;
  engine::Rect r = layout_in(o, parent, scale);
  if (auto it = shifts_.find(&o); it != shifts_.end()) {
    r.x += it->second.x;
    r.y += it->second.y;
  }
  batch_.set_clip(clip);

  engine::Color tint = engine::Color::white();
  if (auto b = o.get_component<engine::Button>(); b.alive() && b->enabled()) {
    bool hovered = pointer.hover && r.contains(*pointer.hover);
    tint = button_tint(*b, hovered, pointer.pressed == b.try_get());
  }
  for (auto& img : o.get_components<engine::Image>())
    if (img->enabled()) draw_image(*img, r, tint);
  for (auto& text : o.get_components<engine::Text>())
    if (text->enabled()) draw_label(*text, r, scale);
  for (auto& slider : o.get_components<engine::Slider>())
    if (slider->enabled()) draw_slider(*slider, r);

  for (auto& sv : o.get_components<engine::ScrollView>()) {
    if (!sv->enabled()) continue;
    if (const engine::Object* content = sv->content.try_get()) shifts_[content] = scroll_shift(*sv);
    const engine::Object* port = sv->viewport.try_get();
    clip_roots_[port ? port : &o] = true;
  }
  std::optional<engine::Rect> child_clip = clip;
  if (clip_roots_.count(&o)) child_clip = intersect(clip, r);
  for (const engine::Object* child : o.children()) walk(*child, r, scale, child_clip, pointer);
}

void UiPainter::draw_image(const engine::Image& image, engine::Rect r, engine::Color tint) {
  engine::Color color = mul(image.color(), tint);
  if (const engine::Material* m = image.drawn_material().get(); m && m->has_property("_Color"))
    color = mul(color, m->color());
  if (color.a <= 0) return;
  const engine::Sprite* sprite = image.sprite().get();
  GLuint tex = sprite && sprite->texture ? textures_.get(sprite->texture) : 0;
  UvRect uv = tex ? sprite_uv(*sprite) : batch_.white();
  if (!tex) tex = batch_.atlas();
  const bool coverage = tex == batch_.atlas();

  if (image.preserve_aspect && sprite && sprite->rect.height > 0 && r.height > 0) {
    float want = sprite->rect.width / sprite->rect.height;
    if (r.width / r.height > want) {
      float w = r.height * want;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      float h = r.width / want;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }

  if (image.type != engine::ImageType::filled) {
    batch_.quad(r, uv, color, tex, coverage);
    return;
  }
  const float f = image.fill_amount();
  if (f <= 0) return;
  switch (image.fill_method) {
    case engine::FillMethod::horizontal: {
      engine::Rect q = r;
      UvRect u = uv;
      q.width = r.width * f;
      if (image.fill_origin == 1) {
        q.x = r.x + r.width - q.width;
        u.u0 = uv.u1 + (uv.u0 - uv.u1) * f;
      } else {
        u.u1 = uv.u0 + (uv.u1 - uv.u0) * f;
      }
      batch_.quad(q, u, color, tex, coverage);
      return;
    }
    case engine::FillMethod::vertical: {
      engine::Rect q = r;
      UvRect u = uv;
      q.height = r.height * f;
      if (image.fill_origin == 1) {
        q.y = r.y + r.height - q.height;
        u.v0 = uv.v1 + (uv.v0 - uv.v1) * f;
      } else {
        u.v1 = uv.v0 + (uv.v1 - uv.v0) * f;
      }
      batch_.quad(q, u, color, tex, coverage);
      return;
    }
    default: break;
  }
  // Radial: a fan from the pivot, clockwise from the origin, in the rectangle's own 0..1 square.
  glm::vec2 pivot{0.5f, 0.5f};
  float start = 0, sweep = 2 * pi;
  const int origin = ((image.fill_origin % 4) + 4) % 4;
  if (image.fill_method == engine::FillMethod::radial360) {
    const float starts[4] = {-pi / 2, 0, pi / 2, pi};  // bottom, right, top, left
    start = starts[origin];
  } else if (image.fill_method == engine::FillMethod::radial180) {
    const glm::vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    const float inward[4] = {pi / 2, 0, -pi / 2, pi};
    pivot = pivots[origin];
    start = inward[origin] + pi / 2;
    sweep = pi;
  } else {
    const glm::vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom-left, top-left, top-right, bottom-right
    const float inward[4] = {pi / 4, -pi / 4, -3 * pi / 4, 3 * pi / 4};
    pivot = pivots[origin];
    start = inward[origin] + pi / 4;
    sweep = pi / 2;
  }
  const float end = start - sweep * f;
  std::vector<float> angles;
  const int steps = std::max(2, int(std::ceil(sweep * f / (pi / 60))));
  for (int i = 0; i <= steps; ++i) angles.push_back(start + (end - start) * float(i) / float(steps));
  // The corners in between, so the fan's outline follows the rectangle exactly.
  for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
    glm::vec2 d = corner - pivot;
    if (glm::length(d) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x);
    for (float k = -2; k <= 2; ++k) {
      float ak = a + k * 2 * pi;
      if (ak < start && ak > end) angles.push_back(ak);
    }
  }
  std::sort(angles.begin(), angles.end(), std::greater<float>());
  auto to_vertex = [&](glm::vec2 p) {
    glm::vec2 px{r.x + p.x * r.width, r.y + p.y * r.height};
    glm::vec2 t{uv.u0 + (uv.u1 - uv.u0) * p.x, uv.v0 + (uv.v1 - uv.v0) * p.y};
    return ui_vertex(px, t, color, coverage);
  };
  std::vector<UiVertex> v;
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    v.push_back(to_vertex(pivot));
    v.push_back(to_vertex(ray_to_edge(pivot, angles[i])));
    v.push_back(to_vertex(ray_to_edge(pivot, angles[i + 1])));
  }
  batch_.triangles(v, tex);
}

void UiPainter::draw_label(const engine::Text& text, const engine::Rect& r, float scale) {
  if (text.text16().empty() || text.color().a <= 0) return;
  engine::Color color = text.color();
  int px = std::max(1, int(std::lround(float(text.font_size) * scale)));
  auto spans = parse_rich_text(text.text(), text.rich_text, px, color, scale);
  draw_text(batch_, fonts_, spans, {r, text.alignment, true});
}

void UiPainter::draw_slider(const engine::Slider& slider, const engine::Rect& r) {
  const float alpha = slider.interactable ? 1.0f : 0.5f;
  const float t = slider.normalized_value();
  engine::Rect track{r.x, r.y + r.height * 0.35f, r.width, r.height * 0.3f};
  batch_.rect(track, {0.15f, 0.15f, 0.18f, 0.85f * alpha});
  batch_.rect({track.x, track.y, track.width * t, track.height}, {0.25f, 0.6f, 1.0f, alpha});
  float knob = std::max(r.height * 0.5f, 6.0f);
  batch_.disc({r.x + r.width * t, r.y + r.height * 0.5f}, knob, {1, 1, 1, alpha});
}

void UiPainter::draw_gui_labels() {
  const float h = float(batch_.height());
  for (const engine::gui::Label& l : engine::gui::labels()) {
    engine::Rect r{l.rect.x, h - l.rect.y - l.rect.height, l.rect.width, l.rect.height};
    int px = l.style.font_size > 0 ? l.style.font_size : 14;
    auto spans = parse_rich_text(l.text, true, px, l.style.text_color, 1);
    draw_text(batch_, fonts_, spans, {r, l.style.alignment, true});
  }
}

}  // namespace app::window
