#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "engine/packages/minimap.h"

namespace app::window {
namespace {

constexpr float pi = 3.14159265358979f;

struct Vertex {
  glm::vec3 p, n;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> i;

  std::uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    v.push_back({p, n, uv});
    return std::uint32_t(v.size() - 1);
  }
  /// Keeps every triangle facing outward (its corners' normals decide), whatever order it came in.
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    glm::vec3 face = glm::cross(v[b].p - v[a].p, v[c].p - v[a].p);
    glm::vec3 out = v[a].n + v[b].n + v[c].n;
    if (glm::dot(face, out) < 0) std::swap(b, c);
    i.insert(i.end(), {a, b, c});
  }
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
};

Mesh upload(const MeshData& d) {
  Mesh m;
  gl::GenVertexArrays(1, &m.vao);
  gl::BindVertexArray(m.vao);
  gl::GenBuffers(1, &m.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.v.size() * sizeof(Vertex)), d.v.data(), GL_STATIC_DRAW);
  gl::GenBuffers(1, &m.ibo);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.i.size() * sizeof(std::uint32_t)), d.i.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  gl::BindVertexArray(0);
  m.count = GLsizei(d.i.size());
  return m;
}

void release(Mesh& m) {
  if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
  if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
  if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
  m = {};
}

// Unit shapes, each filling the box from -0.5 to 0.5 (the plane and quad are flat in it).
MeshData box_data() {
  MeshData d;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.0f, -1.0f}) {
      glm::vec3 n = axes[a] * s, u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      glm::vec3 c = n * 0.5f;
      auto p0 = d.add(c - u * 0.5f - v * 0.5f, n, {0, 0});
      auto p1 = d.add(c + u * 0.5f - v * 0.5f, n, {1, 0});
      auto p2 = d.add(c + u * 0.5f + v * 0.5f, n, {1, 1});
      auto p3 = d.add(c - u * 0.5f + v * 0.5f, n, {0, 1});
      d.quad(p0, p1, p2, p3);
    }
  return d;
}

/// A sphere of diameter 1 (ratio 1) or a capsule as tall as `ratio` times its width, squeezed into
/// the unit box so that scaling it by its size gives round ends.
MeshData capsule_data(float ratio) {
  MeshData d;
  const int slices = 24, stacks = 16;
  const float r_y = 0.5f / ratio;          // cap height in the unit box
  const float half_body = 0.5f - r_y;      // straight part, each side of the middle
  for (int j = 0; j <= stacks; ++j) {
    // Two rows at the equator when there is a straight part, so it stays straight.
    float t = float(j) / float(stacks);
    float theta = t * pi;
    float sy = std::cos(theta), sr = std::sin(theta);
    float y = sy * r_y + (j <= stacks / 2 ? half_body : -half_body);
    for (int i = 0; i <= slices; ++i) {
      float phi = float(i) / float(slices) * 2 * pi;
      glm::vec3 p{0.5f * sr * std::cos(phi), y, 0.5f * sr * std::sin(phi)};
      glm::vec3 n = glm::normalize(glm::vec3(p.x / 0.25f, sy * r_y / (r_y * r_y), p.z / 0.25f));
      d.add(p, n, {float(i) / float(slices), 1 - t});
    }
    if (j == stacks / 2 && half_body > 0) {
      // The lower edge of the straight part.
      for (int i = 0; i <= slices; ++i) {
        Vertex v = d.v[d.v.size() - std::size_t(slices + 1)];
        v.p.y = -half_body;
        d.v.push_back(v);
      }
    }
  }
  const int rows = int(d.v.size()) / (slices + 1);
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i < slices; ++i) {
      std::uint32_t a = std::uint32_t(j * (slices + 1) + i), b = a + 1, c = a + std::uint32_t(slices + 1), e = c + 1;
      if (glm::length(d.v[a].p - d.v[b].p) < 1e-6f) d.tri(a, e, c);  // at a pole
      else if (glm::length(d.v[c].p - d.v[e].p) < 1e-6f) d.tri(a, b, c);
      else d.quad(a, b, e, c);
    }
  for (auto& v : d.v)
    if (!std::isfinite(v.n.x)) v.n = {0, v.p.y > 0 ? 1.0f : -1.0f, 0};
  return d;
}

MeshData cylinder_data() {
  MeshData d;
  const int slices = 24;
  for (int i = 0; i <= slices; ++i) {
    float phi = float(i) / float(slices) * 2 * pi;
    glm::vec3 n{std::cos(phi), 0, std::sin(phi)};
    float u = float(i) / float(slices);
    d.add(n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 0});
    d.add(n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 1});
  }
  for (int i = 0; i < slices; ++i) {
    std::uint32_t a = std::uint32_t(2 * i);
    d.quad(a, a + 2, a + 3, a + 1);
  }
  for (float s : {1.0f, -1.0f}) {
    glm::vec3 n{0, s, 0};
    auto centre = d.add(n * 0.5f, n, {0.5f, 0.5f});
    std::uint32_t first = std::uint32_t(d.v.size());
    for (int i = 0; i <= slices; ++i) {
      float phi = float(i) / float(slices) * 2 * pi;
      d.add({0.5f * std::cos(phi), s * 0.5f, 0.5f * std::sin(phi)}, n,
            {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int i = 0; i < slices; ++i) d.tri(centre, first + std::uint32_t(i), first + std::uint32_t(i) + 1);
  }
  return d;
}

/// A flat square: in x-z facing up (the plane, 1 unit here and scaled by 10) or in x-y facing -z
/// (the quad, seen from a camera looking along +z).
MeshData flat_data(bool plane) {
  MeshData d;
  glm::vec3 n = plane ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
  auto at = [&](float a, float b) { return plane ? glm::vec3(a, 0, b) : glm::vec3(a, b, 0); };
  auto p0 = d.add(at(-0.5f, -0.5f), n, {0, 0});
  auto p1 = d.add(at(0.5f, -0.5f), n, {1, 0});
  auto p2 = d.add(at(0.5f, 0.5f), n, {1, 1});
  auto p3 = d.add(at(-0.5f, 0.5f), n, {0, 1});
  d.quad(p0, p1, p2, p3);
  return d;
}

const char* scene_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view_proj;
uniform mat3 u_normal_mat;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
void main() {
  vec4 w = u_model * vec4(a_pos, 1.0);
  v_world = w.xyz;
  v_normal = u_normal_mat * a_normal;
  v_uv = a_uv;
  gl_Position = u_view_proj * w;
}
)";

const char* scene_fs = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
uniform vec4 u_color;
uniform sampler2D u_tex;
uniform float u_use_tex;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_sky;
uniform vec3 u_eye;
uniform float u_fog_on;
uniform vec3 u_fog_color;
uniform float u_fog_density;
out vec4 o_color;
void main() {
  vec4 base = u_color;
  // Engine textures keep row 0 at the top; v = 0 is the bottom of the picture.
  if (u_use_tex > 0.5) base *= texture(u_tex, vec2(v_uv.x, 1.0 - v_uv.y));
  vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
  float diffuse = max(dot(n, -u_light_dir), 0.0);
  vec3 ambient = u_ambient + u_sky * (0.25 + 0.2 * n.y);
  vec3 rgb = base.rgb * (ambient + u_light_color * diffuse);
  if (u_fog_on > 0.5) {
    float d = length(v_world - u_eye) * u_fog_density;
    rgb = mix(u_fog_color, rgb, clamp(exp(-d * d), 0.0, 1.0));
  }
  o_color = vec4(rgb, base.a);
}
)";

const char* sky_vs = R"(
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* sky_fs = R"(
in vec2 v_ndc;
uniform mat4 u_inv_view_proj;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
out vec4 o_color;
void main() {
  vec4 a = u_inv_view_proj * vec4(v_ndc, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(v_ndc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = d.y >= 0.0 ? mix(u_horizon, u_zenith, pow(clamp(d.y, 0.0, 1.0), 0.5))
                      : mix(u_horizon, u_ground, clamp(-d.y * 6.0, 0.0, 1.0));
  o_color = vec4(c, 1.0);
}
)";

glm::vec3 rgb(engine::Color c) { return {c.r, c.g, c.b}; }

}  // namespace

View camera_view(const engine::Camera& camera, float aspect) {
  const engine::Object& o = camera.object();
  View v;
  v.eye = o.position();
  // Left-handed, y up, z forward: the view looks along the camera's forward.
  v.view = glm::lookAtLH(v.eye, v.eye + o.forward(), o.up());
  float near_clip = std::max(camera.near_clip, 0.001f);
  float far_clip = std::max(camera.far_clip, near_clip + 0.01f);
  if (camera.orthographic) {
    float h = camera.orthographic_size;
    v.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_clip, far_clip);
  } else {
    v.projection = glm::perspectiveLH_NO(glm::radians(camera.field_of_view()), aspect, near_clip, far_clip);
  }
  return v;
}

engine::Color sky_color(const engine::RenderSettings& settings, const engine::Camera* camera) {
  if (const engine::Material* sky = settings.skybox.get()) {
    engine::Color base = sky->color();
    engine::Color tint = sky->has_property("_Tint") ? sky->get_color("_Tint") : engine::Color{0.5f, 0.5f, 0.5f, 1};
    return {std::min(base.r * tint.r * 2, 1.0f), std::min(base.g * tint.g * 2, 1.0f), std::min(base.b * tint.b * 2, 1.0f), 1};
  }
  if (camera) return {camera->clear_color.r, camera->clear_color.g, camera->clear_color.b, 1};
  return engine::Color::black();
}

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {
  program_ = gl::build_program(scene_vs, scene_fs, "scene");
  sky_program_ = gl::build_program(sky_vs, sky_fs, "sky");
  auto loc = [this](const char* n) { return gl::GetUniformLocation(program_, n); };
  u_ = {loc("u_model"),    loc("u_view_proj"),   loc("u_normal_mat"), loc("u_color"),   loc("u_tex"),
        loc("u_use_tex"),  loc("u_light_dir"),   loc("u_light_color"), loc("u_ambient"), loc("u_sky"),
        loc("u_eye"),      loc("u_fog_on"),      loc("u_fog_color"),  loc("u_fog_density")};
  auto sloc = [this](const char* n) { return gl::GetUniformLocation(sky_program_, n); };
  su_ = {sloc("u_inv_view_proj"), sloc("u_zenith"), sloc("u_horizon"), sloc("u_ground")};
  gl::GenVertexArrays(1, &empty_vao_);
  box_ = upload(box_data());
  sphere_ = upload(capsule_data(1));
  cylinder_ = upload(cylinder_data());
  quad_ = upload(flat_data(false));
  plane_ = upload(flat_data(true));
}

SceneRenderer::~SceneRenderer() {
  for (Mesh* m : {&box_, &sphere_, &cylinder_, &quad_, &plane_}) release(*m);
  for (auto& [k, m] : capsules_) release(m);
  gl::DeleteVertexArrays(1, &empty_vao_);
  gl::DeleteProgram(program_);
  gl::DeleteProgram(sky_program_);
}

const Mesh& SceneRenderer::capsule(float ratio) {
  // One mesh per tenth of a ratio: round ends however tall the capsule is.
  int key = std::clamp(int(std::lround(ratio * 10)), 10, 200);
  auto it = capsules_.find(key);
  if (it == capsules_.end()) it = capsules_.emplace(key, upload(capsule_data(float(key) / 10))).first;
  return it->second;
}

void SceneRenderer::collect(engine::World& world, const glm::vec3& eye) {
  opaque_.clear();
  transparent_.clear();
  for (auto& ref : world.find_objects_of_type<engine::Renderer>()) {
    engine::Renderer* r = ref.try_get();
    if (!r || !r->visible()) continue;
    const engine::Material* m = r->drawn_material().get();
    engine::Color color = m ? m->color() : engine::Color::white();
    if (!m) color = {0.8f, 0.8f, 0.8f, 1};
    GLuint tex = m ? textures_.get(m->main_texture()) : 0;
    glm::vec3 unit{1, 1, 1};
    const Mesh* mesh = &box_;
    bool two_sided = false;
    const engine::Object& o = r->object();
    glm::vec3 extent = r->size * o.lossy_scale();
    switch (r->shape) {
      case engine::Renderer::Shape::box: mesh = &box_; break;
      case engine::Renderer::Shape::sphere: mesh = &sphere_; break;
      case engine::Renderer::Shape::cylinder: mesh = &cylinder_; break;
      case engine::Renderer::Shape::capsule: {
        float width = std::max(std::abs(std::max(extent.x, extent.z)), 1e-4f);
        mesh = &capsule(std::abs(extent.y) / width);
        break;
      }
      case engine::Renderer::Shape::plane:
        mesh = &plane_;
        unit = {10, 1, 10};
        two_sided = true;
        break;
      case engine::Renderer::Shape::quad:
        mesh = &quad_;
        two_sided = true;
        break;
    }
    glm::mat4 model = o.local_to_world() * glm::translate(glm::mat4(1), r->offset) * glm::scale(glm::mat4(1), r->size * unit);
    glm::vec3 centre = glm::vec3(model[3]);
    Item item{mesh, model, color, tex, two_sided, glm::length(centre - eye)};
    (color.a < 0.999f ? transparent_ : opaque_).push_back(item);
  }
  std::sort(transparent_.begin(), transparent_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
}

void SceneRenderer::draw_sky(const View& v, engine::Color sky) {
  glm::vec3 s = rgb(sky);
  glm::vec3 zenith = s * 0.88f;
  glm::vec3 horizon = glm::mix(s, glm::vec3(1), 0.4f);
  glm::vec3 ground = s * 0.45f;
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::UseProgram(sky_program_);
  glm::mat4 inv = glm::inverse(v.projection * v.view);
  gl::UniformMatrix4fv(su_.inv_view_proj, 1, GL_FALSE, glm::value_ptr(inv));
  gl::Uniform3f(su_.zenith, zenith.x, zenith.y, zenith.z);
  gl::Uniform3f(su_.horizon, horizon.x, horizon.y, horizon.z);
  gl::Uniform3f(su_.ground, ground.x, ground.y, ground.z);
  gl::BindVertexArray(empty_vao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::BindVertexArray(0);
  gl::DepthMask(GL_TRUE);
}

void SceneRenderer::draw_items(const View& v, bool fog, const engine::RenderSettings& rs, engine::Color sky) {
  // The first lit directional light is the sun.
  glm::vec3 light_dir{0, -1, 0}, light_color{0, 0, 0};
  for (auto& ref : engine::world().find_objects_of_type<engine::Light>()) {
    engine::Light* l = ref.try_get();
    if (!l || !l->is_active_and_enabled() || l->type != engine::LightType::directional) continue;
    light_dir = glm::normalize(l->object().forward());
    light_color = rgb(l->color()) * l->intensity;
    break;
  }
  gl::UseProgram(program_);
  glm::mat4 vp = v.projection * v.view;
  gl::UniformMatrix4fv(u_.view_proj, 1, GL_FALSE, glm::value_ptr(vp));
  gl::Uniform3f(u_.light_dir, light_dir.x, light_dir.y, light_dir.z);
  gl::Uniform3f(u_.light_color, light_color.x, light_color.y, light_color.z);
  gl::Uniform3f(u_.ambient, rs.ambient_light.r, rs.ambient_light.g, rs.ambient_light.b);
  gl::Uniform3f(u_.sky, sky.r, sky.g, sky.b);
  gl::Uniform3f(u_.eye, v.eye.x, v.eye.y, v.eye.z);
  gl::Uniform1f(u_.fog_on, fog ? 1.0f : 0.0f);
  gl::Uniform3f(u_.fog_color, rs.fog_color.r, rs.fog_color.g, rs.fog_color.b);
  gl::Uniform1f(u_.fog_density, rs.fog_density);
  gl::Uniform1i(u_.tex, 0);
  gl::ActiveTexture(GL_TEXTURE0);

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  // The meshes wind counter-clockwise seen from outside in right-handed terms; the left-handed
  // projection mirrors that to clockwise on the screen.
  gl::FrontFace(GL_CW);
  auto draw = [&](const Item& it) {
    if (it.two_sided) gl::Disable(GL_CULL_FACE);
    else gl::Enable(GL_CULL_FACE);
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(it.model)));
    gl::UniformMatrix4fv(u_.model, 1, GL_FALSE, glm::value_ptr(it.model));
    gl::UniformMatrix3fv(u_.normal_mat, 1, GL_FALSE, glm::value_ptr(normal));
    gl::Uniform4f(u_.color, it.color.r, it.color.g, it.color.b, it.color.a);
    gl::Uniform1f(u_.use_tex, it.texture ? 1.0f : 0.0f);
    gl::BindTexture(GL_TEXTURE_2D, it.texture);
    gl::BindVertexArray(it.mesh->vao);
    gl::DrawElements(GL_TRIANGLES, it.mesh->count, GL_UNSIGNED_INT, nullptr);
  };
  gl::Disable(GL_BLEND);
  for (const Item& it : opaque_) draw(it);
  if (!transparent_.empty()) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
    for (const Item& it : transparent_) draw(it);
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
  }
  gl::BindVertexArray(0);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_DEPTH_TEST);
}

void SceneRenderer::draw(engine::World& world, int width, int height) {
  gl::Viewport(0, 0, width, height);
  gl::Disable(GL_SCISSOR_TEST);
  gl::ClearColor(0, 0, 0, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Every camera fills the screen and clears it, so only the last in drawing order shows.
  auto cameras = engine::Camera::all_in_draw_order();
  if (cameras.empty()) return;
  engine::Camera* cam = cameras.back().try_get();
  if (!cam) return;
  const engine::RenderSettings& rs = engine::render_settings();
  View v = camera_view(*cam, float(width) / float(std::max(height, 1)));
  engine::Color sky = sky_color(rs, cam);
  draw_sky(v, sky);
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  collect(world, v.eye);
  draw_items(v, rs.fog, rs, sky);
}

void SceneRenderer::draw_minimap(engine::World& world, const engine::Minimap& map, const engine::Rect& rect,
                                 float half_extent, int width, int height) {
  // The map's object hangs above the player looking down, its up the player's heading.
  const engine::Object& o = map.object();
  const engine::Object* player = map.active_player().try_get();
  View v;
  v.eye = o.position();
  v.view = glm::lookAtLH(v.eye, v.eye + o.forward(), o.up());
  float depth = (player ? v.eye.y - player->position().y : map.height) + 300;
  v.projection = glm::orthoLH_NO(-half_extent, half_extent, -half_extent, half_extent, 0.1f, std::max(depth, 1.0f));

  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(GLint(rect.x), GLint(rect.y), GLsizei(rect.width), GLsizei(rect.height));
  gl::Viewport(GLint(rect.x), GLint(rect.y), GLsizei(rect.width), GLsizei(rect.height));
  gl::ClearColor(0.12f, 0.14f, 0.12f, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  collect(world, v.eye);
  engine::RenderSettings flat = engine::render_settings();
  flat.ambient_light = {0.55f, 0.55f, 0.55f, 1};
  draw_items(v, false, flat, engine::Color{0.3f, 0.3f, 0.3f, 1});
  gl::Disable(GL_SCISSOR_TEST);
  gl::Viewport(0, 0, width, height);
}

}  // namespace app::window
