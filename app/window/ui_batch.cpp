/*
 * Collects coloured triangles in one vertex list and draws the list with a single GL call. The
 * shape methods end in quad, triangles or rounded, which append vertices after use has made their
 * texture current. A change of texture or clip first flushes what is queued, so shapes reach the
 * screen in call order. Texture 0 stands for the atlas, which holds a white block and two disc
 * tiles, so flat, rounded and other atlas shapes can share a draw. Drawing belongs between begin,
 * which sets the size and GL state, and end.
 */
#include "app/window/ui_batch.h"

#include <algorithm>
#include <cmath>

namespace app::window {
namespace {

// Pixels map to clip space with y up: on a screen 800 wide, x = 0 gives -1, 400 gives 0 and 800
// gives 1.
const char* ui_vs = R"(
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_coverage;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_coverage;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_coverage = a_coverage;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* ui_fs = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_coverage;
uniform sampler2D u_tex;
out vec4 o_color;
void main() {
  vec4 t = texture(u_tex, v_uv);
  o_color = v_coverage > 0.5 ? vec4(v_color.rgb, v_color.a * t.r) : v_color * t;
}
)";

constexpr int white_block = 4;
// The sharp disc fills columns 8 to 71 and the soft one 80 to 143; the gaps keep linear filtering
// from mixing neighbours.
constexpr int tile = 64, sharp_x = 8, soft_x = 8 + tile + 8;
static_assert(soft_x + tile <= UiBatch::reserved_width && tile <= UiBatch::reserved_height,
              "glyphs are placed past the reserved corner and would overwrite the tiles");

std::uint8_t byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

}  // namespace

UiVertex ui_vertex(glm::vec2 p, glm::vec2 uv, engine::Color c, bool coverage) {
  return {p.x, p.y, uv.x, uv.y, byte(c.r), byte(c.g), byte(c.b), byte(c.a), coverage ? 1.0f : 0.0f};
}

// Needs a current GL context. The attribute numbers and types must match the locations in the
// vertex shader, and the offsets the layout of UiVertex.
UiBatch::UiBatch() {
  program_ = gl::build_program(ui_vs, ui_fs, "UI");
  u_screen_ = gl::GetUniformLocation(program_, "u_screen");
  u_tex_ = gl::GetUniformLocation(program_, "u_tex");
  gl::GenVertexArrays(1, &vao_);
  gl::BindVertexArray(vao_);
  gl::GenBuffers(1, &vbo_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  gl::EnableVertexAttribArray(2);
  // Normalised, so the bytes 0 to 255 reach the shader as 0 to 1.
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, coverage)));
  gl::BindVertexArray(0);

  gl::GenTextures(1, &atlas_);
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  std::vector<std::uint8_t> zero(std::size_t(atlas_size) * atlas_size, 0);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas_size, atlas_size, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  clear_atlas();
}

UiBatch::~UiBatch() {
  gl::DeleteTextures(1, &atlas_);
  gl::DeleteBuffers(1, &vbo_);
  gl::DeleteVertexArrays(1, &vao_);
  gl::DeleteProgram(program_);
}

UvRect UiBatch::white() const {
  // The middle of the block, 2/1024, where linear filtering blends only white texels. All corners
  // share this point, so a quad of any size stays flat.
  float c = float(white_block) * 0.5f / float(atlas_size);
  return {c, c, c, c};
}

void UiBatch::upload_atlas(int x, int y, int w, int h, const std::uint8_t* pixels) {
  if (w <= 0 || h <= 0) return;
  gl::BindTexture(GL_TEXTURE_2D, atlas_);
  // Rows are packed bytes; the default alignment of 4 would misread blocks whose width is not a
  // multiple of 4.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RED, GL_UNSIGNED_BYTE, pixels);
}

void UiBatch::clear_atlas() {
  // Queued vertices sample the atlas when they are drawn, so they must go out before its contents
  // change. Whatever was uploaded past the reserved corner is lost, and coordinates kept for it no
  // longer hold.
  flush();
  std::vector<std::uint8_t> zero(std::size_t(atlas_size) * atlas_size, 0);
  for (int y = 0; y < white_block; ++y)
    for (int x = 0; x < white_block; ++x) zero[std::size_t(y) * atlas_size + std::size_t(x)] = 255;
  // Two discs for nine-slicing: a sharp one (panels and buttons) and one that fades (shadows).
  for (int y = 0; y < tile; ++y)
    for (int x = 0; x < tile; ++x) {
      const float d = std::hypot(float(x) + 0.5f - tile / 2.0f, float(y) + 0.5f - tile / 2.0f);
      // One texel of antialiasing at the rim: a distance of 31.5 gives 1, 32 gives 0.5 and 32.5
      // gives 0.
      const float sharp = std::clamp(tile / 2.0f - d + 0.5f, 0.0f, 1.0f);
      const float t = std::clamp((tile / 2.0f - d) / (tile / 2.0f), 0.0f, 1.0f);
      // Smoothstep, so the fade has no visible crease at the centre or the rim: t = 0.25 gives
      // about 0.16, t = 0.5 gives 0.5.
      const float soft = t * t * (3 - 2 * t);
      zero[std::size_t(y) * atlas_size + std::size_t(sharp_x + x)] = byte(sharp);
      zero[std::size_t(y) * atlas_size + std::size_t(soft_x + x)] = byte(soft);
    }
  upload_atlas(0, 0, atlas_size, atlas_size, zero.data());
}

void UiBatch::rounded(const engine::Rect& r, float radius, engine::Color top, engine::Color bottom, bool soft) {
  if (r.width <= 0 || r.height <= 0 || (top.a <= 0 && bottom.a <= 0)) return;
  use(0);
  // Corners may not overlap: a 100 by 40 rectangle with radius 30 gets 20, which leaves its middle
  // row empty.
  const float c = std::max(0.0f, std::min({radius, r.width / 2, r.height / 2}));
  const float x[4] = {r.x, r.x + c, r.x + r.width - c, r.x + r.width};
  const float y[4] = {r.y, r.y + c, r.y + r.height - c, r.y + r.height};
  const float u0 = float(soft ? soft_x : sharp_x) / atlas_size, um = u0 + tile / 2.0f / atlas_size,
              u1 = u0 + float(tile) / atlas_size;
  const float v0 = 0, vm = tile / 2.0f / atlas_size, v1 = float(tile) / atlas_size;
  // The two inner lines both sample the disc's centre, so the corners show its quarters while the
  // edges and middle stretch it without distorting the curve.
  const float u[4] = {u0, um, um, u1}, v[4] = {v0, vm, vm, v1};
  auto at = [&](int i, int j) {
    // 0 at the bottom edge and 1 at the top, as y points up.
    const float t = (y[j] - r.y) / r.height;
    engine::Color k{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                    bottom.b + (top.b - bottom.b) * t, bottom.a + (top.a - bottom.a) * t};
    return ui_vertex({x[i], y[j]}, {u[i], v[j]}, k, true);
  };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Empty cells are skipped; with radius 0 only the middle one remains, a plain rectangle.
      if (x[i + 1] <= x[i] || y[j + 1] <= y[j]) continue;
      UiVertex a = at(i, j), b = at(i + 1, j), d = at(i + 1, j + 1), e = at(i, j + 1);
      vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
    }
}

void UiBatch::begin(int width, int height) {
  // At least 1, because the vertex shader divides by the size.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  vertices_.clear();
  // Has to agree with the scissor test switched off below, since set_clip skips GL calls when the
  // clip is unchanged.
  clip_.reset();
  texture_ = 0;
  gl::Viewport(0, 0, width_, height_);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_SCISSOR_TEST);
  gl::Enable(GL_BLEND);
  // Alpha is added with factor 1, so drawing at 0.5 over an opaque target keeps it at 1 instead of
  // lowering it to 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiBatch::end() {
  // Needed even though set_clip can flush: it returns early when no clip is set. Blending must
  // still be on here.
  flush();
  set_clip(std::nullopt);
  gl::Disable(GL_BLEND);
}

void UiBatch::use(GLuint texture) {
  // Call this before appending vertices: the whole queue is drawn with one texture.
  if (texture == texture_) return;
  flush();
  texture_ = texture;
}

void UiBatch::flush() {
  if (vertices_.empty()) return;
  gl::UseProgram(program_);
  gl::Uniform2f(u_screen_, float(width_), float(height_));
  gl::Uniform1i(u_tex_, 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, texture_ ? texture_ : atlas_);
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(UiVertex)), vertices_.data(), GL_STREAM_DRAW);
  gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  gl::BindVertexArray(0);
  vertices_.clear();
}

void UiBatch::set_clip(std::optional<engine::Rect> clip) {
  // An equal clip keeps the batch whole; a new one must flush first, as the scissor applies at
  // draw time.
  if (clip == clip_) return;
  flush();
  clip_ = clip;
  if (clip) {
    gl::Enable(GL_SCISSOR_TEST);
    // Rounds outwards to whole pixels: x = 10.4 with width 5 covers 10 to 16. Negative sizes,
    // which GL rejects, become 0 and hide everything.
    float x0 = std::floor(clip->x), y0 = std::floor(clip->y);
    float x1 = std::ceil(clip->x + clip->width), y1 = std::ceil(clip->y + clip->height);
    gl::Scissor(GLint(x0), GLint(y0), GLsizei(std::max(0.0f, x1 - x0)), GLsizei(std::max(0.0f, y1 - y0)));
  } else {
    gl::Disable(GL_SCISSOR_TEST);
  }
}

void UiBatch::quad(const engine::Rect& r, const UvRect& uv, engine::Color c, GLuint texture, bool coverage) {
  if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
  // Both names of the atlas become 0, so they don't split the batch.
  use(texture == atlas_ ? 0 : texture);
  UiVertex a = ui_vertex({r.x, r.y}, {uv.u0, uv.v0}, c, coverage);
  UiVertex b = ui_vertex({r.x + r.width, r.y}, {uv.u1, uv.v0}, c, coverage);
  UiVertex d = ui_vertex({r.x + r.width, r.y + r.height}, {uv.u1, uv.v1}, c, coverage);
  UiVertex e = ui_vertex({r.x, r.y + r.height}, {uv.u0, uv.v1}, c, coverage);
  vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void UiBatch::rect(const engine::Rect& r, engine::Color c) { quad(r, white(), c, atlas_, true); }

void UiBatch::frame(const engine::Rect& r, float t, engine::Color c) {
  rect({r.x, r.y, r.width, t}, c);
  rect({r.x, r.y + r.height - t, r.width, t}, c);
  // The sides stop short of the horizontal bars, so a translucent colour isn't blended twice at
  // the corners.
  rect({r.x, r.y + t, t, r.height - 2 * t}, c);
  rect({r.x + r.width - t, r.y + t, t, r.height - 2 * t}, c);
}

void UiBatch::triangles(const std::vector<UiVertex>& v, GLuint texture) {
  use(texture == atlas_ ? 0 : texture);
  vertices_.insert(vertices_.end(), v.begin(), v.end());
}

void UiBatch::disc(glm::vec2 centre, float radius, engine::Color c, int segments) {
  if (radius <= 0 || c.a <= 0) return;
  UvRect w = white();
  std::vector<UiVertex> v;
  for (int i = 0; i < segments; ++i) {
    // The last segment ends at a full turn and closes the disc. With radius 10 and 32 segments,
    // the straight edges stay within 0.05 pixels of the circle.
    float a0 = float(i) / float(segments) * 6.2831853f, a1 = float(i + 1) / float(segments) * 6.2831853f;
    v.push_back(ui_vertex(centre, {w.u0, w.v0}, c, true));
    v.push_back(ui_vertex(centre + radius * glm::vec2(std::cos(a0), std::sin(a0)), {w.u0, w.v0}, c, true));
    v.push_back(ui_vertex(centre + radius * glm::vec2(std::cos(a1), std::sin(a1)), {w.u0, w.v0}, c, true));
  }
  triangles(v, atlas_);
}

}  // namespace app::window
