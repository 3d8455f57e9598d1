#pragma once
// Draws the scene through the active camera: the sky from the sky material and its tint, every
// visible renderer's shape in its material's colour, texture and emission ("_EmissionColor", added
// unlit), lit by the first directional light with its shadow map, with the scene's fog. Renderers
// whose "_Color" alpha is below 1 are blended after the opaque ones, farthest first, without
// writing depth. Renderers of the same shape and texture are drawn as one instanced call, and only
// those in the camera's (or the sun's) view. Also the minimap's top-down view.
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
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
  bool faceted = false;  ///< every face flat, its corners sharing its normal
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

/// Where the frame's time went, pass by pass: wall and processor (every thread's) milliseconds,
/// measured only while pass timing is on (each pass is then waited for, which costs some overlap).
struct PassTime {
  double wall_ms = 0, cpu_ms = 0;
};
struct PassTimes {
  PassTime prepare;      ///< gathering, culling, batching and uploading the instances
  PassTime shadow;       ///< the shadow map
  PassTime opaque;       ///< the opaque shapes
  PassTime sky;
  PassTime transparent;  ///< the blended shapes
  PassTime minimap;      ///< the minimap's view, all of it
};

/// Counts of the frame drawn last.
struct RenderStats {
  int draw_calls = 0;      ///< every draw call: sky, shadow, opaque, transparent, minimap
  int shadow_calls = 0;    ///< of them, the shadow map's
  long triangles = 0;      ///< triangles sent in all those calls
  long shadow_triangles = 0;
  int renderers = 0;       ///< visible renderers in the world
  int drawn = 0;           ///< of them, inside the camera's view
  int transparent = 0;     ///< of the drawn, blended ones
  bool shadow = false;     ///< the shadow map was drawn
  PassTimes times;         ///< with pass timing on
};

class SceneRenderer {
 public:
  explicit SceneRenderer(TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  /// Clears and draws the frame of `width` x `height` pixels through the cameras into the bound
  /// framebuffer.
  void draw(engine::World& world, int width, int height);
  /// The minimap's top-down view of `half_extent` metres around its player into `rect` (pixels).
  void draw_minimap(engine::World& world, const engine::Minimap& map, const engine::Rect& rect, float half_extent,
                    int width, int height);

  /// Sun shadows on or off (on by default); without a lit directional light there are none.
  void set_shadows(bool on) { shadows_ = on; }
  bool shadows() const { return shadows_; }
  /// The shadow map's side in texels.
  void set_shadow_size(int texels);
  int shadow_size() const { return shadow_size_; }

  const RenderStats& stats() const { return stats_; }
  /// Waits for each pass to finish and times it into the stats (for the bench: it costs speed).
  void set_pass_timing(bool on) { timing_ = on; }
  /// The order of the last frame's transparent renderers, as drawn (for tests).
  const std::vector<const engine::Renderer*>& transparent_order() const { return transparent_order_; }

 private:
  /// Per-instance attributes, as the shaders read them.
  struct Instance {
    glm::vec4 model[4];
    glm::vec3 normal[3];
    glm::vec4 color;
    glm::vec3 emission;
  };
  struct Item {
    const Mesh* mesh;
    const Mesh* far_mesh;  ///< fewer faces, for small or distant shapes and for shadows
    const Mesh* mid_mesh;  ///< between the two
    float round_radius;    ///< of its rounded outline (what the number of faces is chosen by)
    GLuint texture;
    bool two_sided;
    bool casts_shadow;
    bool still;        ///< has not moved for a while: its shadow is kept from frame to frame
    glm::vec3 centre;
    float radius;
    bool layer;        ///< a plane, a quad or a slab lying flat (a road, a pavement, a marking)
    float top;         ///< the height of its upper side
    glm::mat3 to_unit; ///< world offsets from the centre into its unit shape's box
    Instance data;
    const engine::Renderer* renderer;
  };
  /// What a batch's shader does: the bits of a scene program variant.
  enum Shading : int { textured = 1, fogged = 2, shadow_inside = 4, shadow_edge = 8, faceted = 16 };
  struct Batch {
    const Mesh* mesh;
    GLuint texture;
    bool two_sided;
    int first, count;
    int shadowing = 0;  ///< shadow_inside, shadow_edge or neither (no shadow falls on it)
  };
  /// The scene program's uniforms for the pass being drawn; each variant takes them when first used.
  struct PassUniforms {
    glm::mat4 view_proj{1}, shadow_vp{1};
    float shadow_texel = 0, fog_density = 0;
    glm::vec3 light_dir{0}, light_color{0}, ambient{0}, sky{0}, eye{0}, fog_color{0};
    glm::vec4 toward{0, 0, 0, 1};
    bool fog = false, shadowed = false;
  };
  struct Program {
    GLuint id = 0;
    struct {
      GLint view_proj, tex, light_dir, light_color, ambient, sky, eye, fog_color, fog_density, shadow_map, shadow_vp,
          shadow_texel, toward;
    } u{};
    unsigned pass = 0;  ///< the pass whose uniforms it holds
  };
  struct Sun {
    bool on = false;
    glm::vec3 dir{0, -1, 0};
    glm::vec3 color{0};
    glm::mat4 view_proj{1};
    glm::mat4 rot{1};      ///< world to the sun's view
    glm::ivec2 at{0};      ///< the shadowed square's middle, in whole texels of the sun's view
    float depth_at = 0;    ///< and its middle along the rays
  };
  /// How an object has moved lately, to tell the still from the moving.
  struct Motion {
    glm::mat4 model{0};
    int still_frames = 0;
    std::int64_t seen = 0;
  };
  /// Which casters a shadow batch takes.
  enum class Casters { all, still, moving };

  void collect(engine::World& world);
  /// Batches of the items passing `keep`, in the staging buffer after what is there.
  void batch_opaque(const glm::mat4& view_proj, bool shadow_pass, std::vector<Batch>& out,
                    Casters casters = Casters::all);
  /// Plans the frame's shadow map: the still casters' map is kept while its square still holds the
  /// frame's and none of them moved; the frame's map is copied out of it and the moving ones drawn on.
  void plan_shadow(Sun& sun);
  /// The sun's view of a square `texels` wide around `at`, its depth range around `depth_at`.
  glm::mat4 sun_square(const Sun& sun, glm::ivec2 at, int texels, float depth_at) const;
  /// A depth texture to draw a shadow map into; false when the framebuffer is incomplete.
  static bool make_depth_target(GLuint& tex, GLuint& fbo, int texels);
  void batch_transparent(const glm::mat4& view_proj, const glm::vec3& eye, std::vector<Batch>& out);
  void upload_instances();
  void draw_batches(const std::vector<Batch>& batches, bool textured);
  /// Binds the scene program variant, built on first use, with this pass's uniforms.
  void use_program(int shading);
  /// Which part of the shadow code an item needs: none, the plain lookup, or with the fading edge.
  int shadowing(const Item& it) const;
  /// How far off a surface its shadow is looked up, in metres.
  float lookup_offset() const;
  static glm::mat4 shadow_texture_vp(const Sun& sun);
  void draw_transparent();
  Sun find_sun(const View& v);
  void draw_shadow_map(const Sun& sun);
  void draw_items(const View& v, bool fog, const engine::RenderSettings& rs, engine::Color sky, const Sun& sun);
  void draw_sky(const View& v, engine::Color sky, const Sun& sun, bool fogged_below = false);
  /// Whether the item's shadow can fall anywhere the camera sees.
  bool casts_into_view(const Item& it) const;
  /// The mesh an item is drawn with from `distance` in a view of that cot(fov / 2) (0: a flat view).
  const Mesh* detail(const Item& it, float half_height, float distance) const;
  /// Round shapes in three levels of detail: far, mid and full.
  const Mesh& capsule(float ratio, int detail);
  void release_shadow_map();
  /// With pass timing on, waits for the GL and adds the time since the last mark to `into`.
  void mark(PassTime& into);

  TextureCache& textures_;
  std::array<Program, 32> programs_{};
  PassUniforms pass_;
  unsigned pass_serial_ = 0;
  int current_shading_ = -1;
  bool receive_shadow_ = false;  ///< the batches being made are lit with the sun's shadow map
  glm::mat4 receive_vp_{1};      ///< world to the shadow map's 0..1 cube
  GLuint shadow_program_ = 0;
  GLuint sky_program_ = 0;
  GLuint empty_vao_ = 0;
  /// The instance buffers, taken in turn: each upload writes one the frames in flight no longer
  /// read, into the store it already has (a fresh store every upload costs the driver an
  /// allocation and its page faults).
  static constexpr std::size_t instance_buffers = 4;
  std::array<GLuint, instance_buffers> instance_vbos_{};
  std::array<std::size_t, instance_buffers> instance_capacity_{};
  std::size_t instance_turn_ = 0;
  GLuint instance_vbo_ = 0;  ///< the one holding the batches being drawn
  Mesh box_, sphere_, sphere_mid_, sphere_far_, cylinder_, cylinder_mid_, cylinder_far_, quad_, plane_;
  float view_height_ = 720;
  std::array<glm::vec4, 6> cast_view_{};  ///< the camera's view, which shadows must reach to be drawn
  glm::vec3 cast_dir_{0, -1, 0};          ///< the sun's rays
  float lowest_ = 0;                      ///< the bottom of the lowest shape  ///< the main view's height in pixels, which the detail is chosen for
  std::map<int, Mesh> capsules_;
  std::vector<Item> items_;
  std::vector<Instance> staging_;
  std::vector<Batch> shadow_batches_, opaque_batches_, transparent_batches_;
  std::vector<const engine::Renderer*> transparent_order_;
  const engine::World* collected_world_ = nullptr;
  std::int64_t collected_frame_ = -1;

  bool shadows_ = true;
  int shadow_size_ = 1024;
  float shadow_min_radius_ = 0.05f;
  float min_flat_radius_ = 0;  ///< in a flat view other than the sun's, smaller shapes are left out
  GLuint shadow_tex_ = 0, shadow_fbo_ = 0;
  // The still casters' shadow map: larger than the frame's by a margin each side, so that it
  // serves while the camera moves within the margin.
  GLuint still_tex_ = 0, still_fbo_ = 0;
  bool still_valid_ = false, still_redraw_ = false;
  glm::ivec2 still_at_{0};
  float still_depth_at_ = 0;
  glm::vec3 still_dir_{0};
  std::uint64_t still_signature_ = 0;
  glm::mat4 still_vp_{1};
  std::vector<Batch> still_batches_;
  std::unordered_map<const engine::Renderer*, Motion> motion_;
  RenderStats stats_;
  bool timing_ = false;
  double mark_wall_ = 0, mark_cpu_ = 0;

  struct {
    GLint view_proj;
  } shu_{};
  struct {
    GLint inv_view_proj, zenith, horizon, ground, sun_dir, sun_color;
  } su_{};
};

}  // namespace app::window
