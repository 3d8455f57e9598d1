#pragma once
// Batched 2D drawing in screen pixels (origin at the lower-left, y up, as the UI lays out): coloured
// and textured quads and fans, with a clip rectangle. Text and flat colours share one atlas texture
// whose red channel is the coverage.
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/gl.h"
#include "engine/rendering.h"

namespace app::window {

struct UiVertex {
  float x, y, u, v;
  std::uint8_t r, g, b, a;
  float coverage;  ///< 1: the texture's red channel is the alpha (atlas); 0: the texture's colour
};

/// Texture coordinates of a quad's lower-left and upper-right corners.
struct UvRect {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

class UiBatch {
 public:
  static constexpr int atlas_size = 1024;
  /// The atlas's corner that holds the white block and the rounded tiles; glyphs go elsewhere.
  static constexpr int reserved_width = 148, reserved_height = 64;

  UiBatch();
  ~UiBatch();
  UiBatch(const UiBatch&) = delete;
  UiBatch& operator=(const UiBatch&) = delete;

  void begin(int width, int height);
  void end();

  /// A flat-coloured rectangle.
  void rect(const engine::Rect& r, engine::Color c);
  /// A rectangle outline `thickness` pixels wide, inside `r`.
  void frame(const engine::Rect& r, float thickness, engine::Color c);
  /// A textured rectangle; `coverage` as in UiVertex.
  void quad(const engine::Rect& r, const UvRect& uv, engine::Color c, GLuint texture, bool coverage);
  /// Triangles (three vertices each) with one texture.
  void triangles(const std::vector<UiVertex>& v, GLuint texture);
  /// A rounded rectangle (corners of `radius` pixels) shaded from `bottom` to `top`; with `soft`,
  /// its edge fades out over the radius (a shadow).
  void rounded(const engine::Rect& r, float radius, engine::Color top, engine::Color bottom, bool soft = false);
  /// A filled disc.
  void disc(glm::vec2 centre, float radius, engine::Color c, int segments = 32);

  /// Only pixels inside `clip` are drawn until it is changed; nothing clears it.
  void set_clip(std::optional<engine::Rect> clip);
  const std::optional<engine::Rect>& clip() const { return clip_; }

  /// Draws what is queued.
  void flush();

  GLuint atlas() const { return atlas_; }
  /// The atlas's white corner, for flat colours.
  UvRect white() const;
  /// Writes a block of coverage bytes into the atlas (rows from the top of the block).
  void upload_atlas(int x, int y, int w, int h, const std::uint8_t* pixels);
  /// Clears the atlas, keeping the white corner (flushes first).
  void clear_atlas();

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void use(GLuint texture);
  GLuint program_ = 0, vao_ = 0, vbo_ = 0, atlas_ = 0;
  GLint u_screen_ = -1, u_tex_ = -1;
  GLuint texture_ = 0;
  std::vector<UiVertex> vertices_;
  std::optional<engine::Rect> clip_;
  int width_ = 1, height_ = 1;
};

UiVertex ui_vertex(glm::vec2 p, glm::vec2 uv, engine::Color c, bool coverage);

}  // namespace app::window
