#pragma once
// Draws the scene through the active camera: the sky from the sky material and its tint, every
// visible renderer's shape in its material's colour and texture, lit by the directional light, with
// the scene's fog. Also the minimap's top-down view.
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "app/window/gl.h"
#include "app/window/textures.h"
#include "engine/rendering.h"

namespace engine {
class World;
class Minimap;
}  // namespace engine

namespace app::window {

struct Mesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

/// What the frame is seen through: set from the camera (or from the minimap's view).
struct View {
  glm::mat4 view{1};
  glm::mat4 projection{1};
  glm::vec3 eye{0};
};

/// The view of a camera object for a screen of that aspect ratio.
View camera_view(const engine::Camera& camera, float aspect);

/// The sky's colour: the sky material's colour times twice its "_Tint" (grey 0.5 leaves it as it
/// is); without a sky material, the camera's clear colour.
engine::Color sky_color(const engine::RenderSettings& settings, const engine::Camera* camera);

class SceneRenderer {
 public:
  explicit SceneRenderer(TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears and draws the frame of `width` x `height` pixels through the cameras.
  void draw(engine::World& world, int width, int height);
  /// The minimap's top-down view of `half_extent` metres around its player into `rect` (pixels).
  void draw_minimap(engine::World& world, const engine::Minimap& map, const engine::Rect& rect, float half_extent,
                    int width, int height);

 private:
  struct Item {
    const Mesh* mesh;
    glm::mat4 model;
    engine::Color color;
    GLuint texture;
    bool two_sided;
    float distance;
  };
  void collect(engine::World& world, const glm::vec3& eye);
  void draw_items(const View& v, bool fog, const engine::RenderSettings& rs, engine::Color sky);
  void draw_sky(const View& v, engine::Color sky);
  const Mesh& capsule(float ratio);

  TextureCache& textures_;
  GLuint program_ = 0;
  GLuint sky_program_ = 0;
  GLuint empty_vao_ = 0;
  Mesh box_, sphere_, cylinder_, quad_, plane_;
  std::map<int, Mesh> capsules_;
  std::vector<Item> opaque_, transparent_;

  struct {
    GLint model, view_proj, normal_mat, color, tex, use_tex, light_dir, light_color, ambient, sky, eye, fog_on,
        fog_color, fog_density;
  } u_{};
  struct {
    GLint inv_view_proj, zenith, horizon, ground;
  } su_{};
};

}  // namespace app::window
