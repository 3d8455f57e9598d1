/*
 * Turns the engine's laid-out UI elements into shapes queued on the batch. draw_canvases walks the
 * layout in order, sets each element's clip, works out a button's tint and hands its images, texts
 * and sliders to the matching draw method. An image becomes a plain quad, a shaded card, a cropped
 * quad or a radial fan, depending on its type and on whether it has a texture. Depth testing is
 * off, so later calls paint over earlier ones and the order of calls matters. The batch must have
 * begun, as its size sets the proportions used here.
 */
#include "app/window/ui_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "engine/ui_layers.h"

namespace app::window {
namespace {

constexpr float pi = 3.14159265358979f;

engine::Color mul(engine::Color a, engine::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

/// Texture coordinates of a sprite's rectangle; the engine's rows go down from the top, its sprite
/// rectangles up from the bottom.
UvRect sprite_uv(const engine::Sprite& s) {
  const float w = float(s.texture->width()), h = float(s.texture->height());
  // For a texture 100 high, a sprite at y = 20 with height 30 gets v0 = 0.8 and v1 = 0.5. v0 is
  // the larger, so code that crops must interpolate between the two and not assume an order.
  return {s.rect.x / w, 1 - s.rect.y / h, (s.rect.x + s.rect.width) / w, 1 - (s.rect.y + s.rect.height) / h};
}

/// Where a ray from `p` (inside or on the unit square) in direction `angle` leaves the square.
glm::vec2 ray_to_edge(glm::vec2 p, float angle) {
  glm::vec2 d{std::cos(angle), std::sin(angle)};
  // Each axis gives the distance to the side the ray heads for, and the nearest wins: from the
  // centre at angle 0, t is 0.5 and the exit is (1, 0.5). Near-zero components are skipped to
  // avoid huge or undefined quotients.
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1 - p.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -p.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - p.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -p.y / d.y);
  return glm::clamp(p + d * t, glm::vec2(0), glm::vec2(1));
}

}  // namespace

std::vector<engine::Rect> shine_strips(const engine::Material* m, const engine::Rect& r) {
  std::vector<engine::Rect> strips;
  if (!m || !m->has_property("_Width") || !m->has_property("_TimeController")) return strips;
  const float width = m->get_float("_Width"), centre = m->get_float("_TimeController");
  // Written as a negation so that a NaN width is refused too.
  if (!(width > 0) || !std::isfinite(centre) || r.width <= 0 || r.height <= 0) return strips;
  // The band leans right as it rises; strips keep it inside the image without a clip change.
  constexpr int rows = 32;
  constexpr float lean = 0.25f;
  for (int k = 0; k < rows; ++k) {
    const float v = (float(k) + 0.5f) / rows;
    // Each row is shifted by its height, from about -0.12 at the bottom to +0.12 at the top.
    const float mid = centre + lean * (v - 0.5f);
    // Clamping cuts the band at the image's sides. With centre 1.1 and width 0.2 the bottom row
    // covers about 0.88 to 1, while the top row collapses to nothing and is skipped.
    const float u0 = std::clamp(mid - width / 2, 0.0f, 1.0f), u1 = std::clamp(mid + width / 2, 0.0f, 1.0f);
    if (u1 <= u0) continue;
    strips.push_back({r.x + r.width * u0, r.y + r.height * float(k) / rows, r.width * (u1 - u0), r.height / rows});
  }
  return strips;
}

engine::Color button_tint(const engine::Button& b, bool hovered, bool pressed) {
  // The order is the priority: a disabled button looks disabled even while pressed, and pressed
  // wins over hovered.
  if (!b.interactable()) return {0.78f, 0.78f, 0.78f, 0.5f};
  if (pressed) return {0.78f, 0.78f, 0.78f, 1};
  if (hovered) return {0.96f, 0.96f, 0.96f, 1};
  return engine::Color::white();
}

void UiPainter::draw_canvases(engine::World& world, const PointerLook& pointer, const std::function<void()>& after_hud) {
  bool hud_done = false;
  // Runs after_hud once per call, at the first backdrop or element above the HUD, or after the
  // loop if there is none. The clip is dropped so that the last HUD element doesn't cut the
  // callback's drawing.
  auto end_hud = [&] {
    if (hud_done) return;
    hud_done = true;
    batch_.set_clip(std::nullopt);
    if (after_hud) after_hud();
  };
  for (const engine::LaidOut& e : engine::lay_out(world)) {
    const engine::Object& o = *e.object;
    if (e.backdrop || e.layer != engine::UiLayer::world_hud) end_hud();
    if (e.backdrop) {
      // The backdrop dims the whole screen, so it must not inherit the previous element's clip;
      // the element's own is set afterwards.
      batch_.set_clip(std::nullopt);
      batch_.rect({0, 0, float(batch_.width()), float(batch_.height())}, {0, 0, 0, 0.6f});
    }
    batch_.set_clip(e.clip);
    engine::Color tint = engine::Color::white();
    if (auto b = o.get_component<engine::Button>(); b.alive() && b->enabled()) {
      bool hovered = pointer.hover && e.shows(*pointer.hover);
      // Compared by identity, so just the button being held takes the pressed look. The tint goes
      // to the images alone; text and sliders keep their colours.
      tint = button_tint(*b, hovered, pointer.pressed == b.try_get());
    }
    for (auto& img : o.get_components<engine::Image>())
      if (img->enabled()) draw_image(*img, e.rect, tint);
    for (auto& text : o.get_components<engine::Text>())
      if (text->enabled()) draw_label(*text, e.rect, e.scale);
    for (auto& slider : o.get_components<engine::Slider>())
      if (slider->enabled()) draw_slider(*slider, e.rect);
  }
  end_hud();
  // end_hud does nothing if it already ran, so the last element's clip is removed here.
  batch_.set_clip(std::nullopt);
}

void UiPainter::draw_image(const engine::Image& image, engine::Rect r, engine::Color tint) {
  engine::Color color = mul(image.color(), tint);
  if (const engine::Material* m = image.drawn_material().get(); m && m->has_property("_Color"))
    color = mul(color, m->color());
  if (color.a <= 0) return;
  const engine::Sprite* sprite = image.sprite().get();
  GLuint tex = sprite && sprite->texture ? textures_.get(sprite->texture) : 0;
  // Without a usable texture the image samples the atlas's white point, which makes it a flat
  // rectangle in its colour.
  UvRect uv = tex ? sprite_uv(*sprite) : batch_.white();
  if (!tex) tex = batch_.atlas();
  const bool coverage = tex == batch_.atlas();

  if (image.preserve_aspect && sprite && sprite->rect.height > 0 && r.height > 0) {
    // Shrinks the longer direction and centres the result: a square sprite in a 200 by 100
    // rectangle is drawn 100 wide, moved right by 50.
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
    // Here coverage means that no texture was found. A card returns before the shine strips, so it
    // gets none.
    if (coverage && image.type == engine::ImageType::sliced && drawn_as_card(r)) {
      draw_card(r, color);
      return;
    }
    batch_.quad(r, uv, color, tex, coverage);
    for (const engine::Rect& strip : shine_strips(image.drawn_material().get(), r))
      batch_.rect(strip, {1, 1, 1, 0.45f * color.a});
    return;
  }
  const float f = image.fill_amount();
  if (f <= 0) return;
  switch (image.fill_method) {
    case engine::FillMethod::horizontal: {
      engine::Rect q = r;
      UvRect u = uv;
      // Rectangle and texture coordinates shrink together, so the picture is cropped, not
      // squeezed. At 0.25 of a width of 200 with u from 0 to 1, origin 1 draws the right 50 pixels
      // with u from 0.75 to 1.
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
      // Origin 1 keeps the top edge: with v0 = 0.8, v1 = 0.5 and half filled, v0 becomes 0.65.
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
  // Wraps any origin into 0 to 3, as it indexes the tables below; -1 becomes 3.
  const int origin = ((image.fill_origin % 4) + 4) % 4;
  if (image.fill_method == engine::FillMethod::radial360) {
    const float starts[4] = {-pi / 2, 0, pi / 2, pi};  // bottom, right, top, left
    start = starts[origin];
  } else if (image.fill_method == engine::FillMethod::radial180) {
    const glm::vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    // The direction from the pivot into the square. Starting a quarter turn before it centres the
    // half turn: from the bottom pivot the fan runs from pi (left) over the top to 0 (right).
    const float inward[4] = {pi / 2, 0, -pi / 2, pi};
    pivot = pivots[origin];
    start = inward[origin] + pi / 2;
    sweep = pi;
  } else {
    const glm::vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom-left, top-left, top-right, bottom-right
    // Diagonals into the square; from the bottom-left corner the fan runs from pi/2 (up) to 0
    // (right).
    const float inward[4] = {pi / 4, -pi / 4, -3 * pi / 4, 3 * pi / 4};
    pivot = pivots[origin];
    start = inward[origin] + pi / 4;
    sweep = pi / 2;
  }
  // Clockwise means falling angles, so end lies below start.
  const float end = start - sweep * f;
  std::vector<float> angles;
  // Steps of at most 3 degrees and at least two of them: 0.13 of a full circle is 46.8 degrees and
  // takes 16.
  const int steps = std::max(2, int(std::ceil(sweep * f / (pi / 60))));
  for (int i = 0; i <= steps; ++i) angles.push_back(start + (end - start) * float(i) / float(steps));
  // The corners in between, so the fan's outline follows the rectangle exactly.
  for (glm::vec2 corner : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
    glm::vec2 d = corner - pivot;
    // A pivot that is itself a corner has no direction to it.
    if (glm::length(d) < 1e-6f) continue;
    float a = std::atan2(d.y, d.x);
    // atan2 stays within -pi to pi, but the sweep may not, so whole turns are tried. Starting at
    // the bottom (-pi/2), the top-left corner at 3pi/4 is met as -5pi/4.
    for (float k = -2; k <= 2; ++k) {
      float ak = a + k * 2 * pi;
      if (ak < start && ak > end) angles.push_back(ak);
    }
  }
  // Puts the corners among the steps, so that neighbouring angles bound one triangle each. Equal
  // angles give a triangle without area.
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

bool UiPainter::drawn_as_card(const engine::Rect& r) const {
  // Backgrounds that fill the screen and thin bars stay square.
  const float w = float(batch_.width()), h = float(batch_.height());
  // Both sides must reach 95% for a background; a full-width banner of small height can still be a
  // card.
  if (r.width >= 0.95f * w && r.height >= 0.95f * h) return false;
  return std::min(r.width, r.height) >= 0.012f * h;
}

void UiPainter::draw_card(const engine::Rect& r, engine::Color c) {
  const float h = float(batch_.height());
  // On a screen 1000 high, a 200 by 60 card gets a radius of 13.2, while a 200 by 200 one is
  // capped at 22.
  const float radius = std::min(std::min(r.width, r.height) * 0.22f, 0.022f * h);
  // A soft shadow a little below, then the face, lighter at the top.
  if (c.a >= 0.5f) {
    // At a height of 1000 the shadow reaches 7 pixels past the sides, 12 below and 2 above. It is
    // queued before the face, which covers its middle.
    const float blur = 0.014f * h, drop = 0.005f * h;
    batch_.rounded({r.x - blur * 0.5f, r.y - drop - blur * 0.5f, r.width + blur, r.height + blur}, radius + blur,
                   {0, 0, 0, 0.28f * c.a}, {0, 0, 0, 0.38f * c.a}, true);
  }
  // The cap keeps bright colours in range: 0.5 becomes 0.59 at the top and 0.44 at the bottom,
  // while 1 becomes 1 and 0.86.
  auto shade = [&](float k) {
    return engine::Color{std::min(1.0f, c.r * k + 0.02f), std::min(1.0f, c.g * k + 0.02f),
                         std::min(1.0f, c.b * k + 0.02f), c.a};
  };
  batch_.rounded(r, radius, shade(1.14f), shade(0.84f));
}

void UiPainter::draw_label(const engine::Text& text, const engine::Rect& r, float scale) {
  if (text.text16().empty() || text.color().a <= 0) return;
  // Inside its padding, the room `expect text-fits` measures.
  const LabelText label = label_text(text, r, scale);
  draw_text(batch_, fonts_, label.spans, {label.room, text.alignment, true});
}

void UiPainter::draw_slider(const engine::Slider& slider, const engine::Rect& r) {
  const float alpha = slider.interactable ? 1.0f : 0.5f;
  const float t = slider.normalized_value();
  engine::Rect track{r.x, r.y + r.height * 0.35f, r.width, r.height * 0.3f};
  batch_.rect(track, {0.15f, 0.15f, 0.18f, 0.85f * alpha});
  batch_.rect({track.x, track.y, track.width * t, track.height}, {0.25f, 0.6f, 1.0f, alpha});
  // The radius is at least 6 pixels, so the knob stands out of a low slider. Its centre travels
  // the full width, so at either end half of it lies outside the rectangle.
  float knob = std::max(r.height * 0.5f, 6.0f);
  batch_.disc({r.x + r.width * t, r.y + r.height * 0.5f}, knob, {1, 1, 1, alpha});
}

void UiPainter::draw_gui_labels() {
  const float h = float(batch_.height());
  for (const engine::gui::Label& l : engine::gui::labels()) {
    // Flips to the batch's y-up pixels: on a screen 600 high, a label at y = 10 with height 20 has
    // its lower edge at 570.
    engine::Rect r{l.rect.x, h - l.rect.y - l.rect.height, l.rect.width, l.rect.height};
    int px = l.style.font_size > 0 ? l.style.font_size : 14;
    auto spans = parse_rich_text(l.text, true, px, l.style.text_color, 1);
    draw_text(batch_, fonts_, spans, {r, l.style.alignment, true});
  }
}

}  // namespace app::window
