#include "app/window/scene_renderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/rendering.h"
#include "engine/ui.h"
#include "engine/packages/minimap.h"

namespace app::window {
namespace {

constexpr float pi = 3.14159265358979f;

// The vertex buffer's layout. upload() takes its stride and offsets from this struct, and
// attributes 0, 1 and 2 in the shaders are p, n and uv in that order.
struct Vertex {
  glm::vec3 p, n;
  glm::vec2 uv;
};

// A mesh on the CPU side while it is being built. Indices are 32 bits wide, which has to agree
// with the GL_UNSIGNED_INT that draw_batches passes.
struct MeshData {
  std::vector<Vertex> v;
  std::vector<std::uint32_t> i;

  // Returns the new vertex's index, which callers keep to name it in tri() and quad().
  std::uint32_t add(glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    v.push_back({p, n, uv});
    return std::uint32_t(v.size() - 1);
  }
  /// Keeps every triangle facing outward (its corners' normals decide), whatever order it came in.
  void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    // For a = (0,0,0), b = (1,0,0), c = (0,0,1) with normals up, the cross product is (0,-1,0);
    // its dot with up is negative, so b and c change places. A consistent winding matters because
    // closed shapes are drawn with face culling.
    glm::vec3 face = glm::cross(v[b].p - v[a].p, v[c].p - v[a].p);
    glm::vec3 out = v[a].n + v[b].n + v[c].n;
    if (glm::dot(face, out) < 0) std::swap(b, c);
    i.insert(i.end(), {a, b, c});
  }
  // The corners must go round the outline, since the split runs along the a-c diagonal. Each half
  // is oriented on its own by tri().
  void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
};

// Locations 3-6 hold the model matrix's columns, 7-9 the normal matrix's, 10 the colour and 11 the
// emission. The shaders' layout qualifiers and the numbers in draw_batches have to change together
// with these.
constexpr GLuint first_instance_attribute = 3, last_instance_attribute = 11;

// Copies the mesh into GL buffers and records its layout in a vertex array, so drawing later needs
// just the vertex array and the index count. Needs a current GL context; the caller owns the
// result and frees it with release().
Mesh upload(const MeshData& d) {
  Mesh m;
  gl::GenVertexArrays(1, &m.vao);
  gl::BindVertexArray(m.vao);
  gl::GenBuffers(1, &m.vbo);
  gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.v.size() * sizeof(Vertex)), d.v.data(), GL_STATIC_DRAW);
  gl::GenBuffers(1, &m.ibo);
  // The element buffer binding is stored in the bound vertex array, so this must come after
  // BindVertexArray, and the buffer must not be unbound before the array is.
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.i.size() * sizeof(std::uint32_t)), d.i.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, p)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, n)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // The per-instance attributes; their buffer and offset are set for each batch.
  for (GLuint a = first_instance_attribute; a <= last_instance_attribute; ++a) {
    gl::EnableVertexAttribArray(a);
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    gl::VertexAttribDivisor(a, 1);
  }
  gl::BindVertexArray(0);
  // Counts indices, not triangles: 36 for the box, 6 for the plane and the quad. batch_opaque
  // recognises flat shapes by this number.
  m.count = GLsizei(d.i.size());
  return m;
}

// Zero handles are skipped and the mesh is reset afterwards, so releasing it twice does no harm.
void release(Mesh& m) {
  if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
  if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
  if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
  m = {};
}

// Unit shapes, each filling the box from -0.5 to 0.5 (the plane and quad are flat in it).
MeshData box_data() {
  // Each face gets four vertices of its own, 24 in total, because a corner shared between faces
  // could not carry three different normals.
  MeshData d;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float s : {1.0f, -1.0f}) {
      // u and v are the two axes after a, wrapping round: for a = 1 the normal is plus or minus y,
      // u is z and v is x. On the negative faces the corners run the other way round, which tri()
      // corrects.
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
MeshData capsule_data(float ratio, int slices, int stacks) {
  MeshData d;
  // With ratio 2 both r_y and half_body are 0.25; scaled by a size of (1, 2, 1) the caps become
  // 0.5 high and 0.5 in radius, hence round. A ratio below 1 would make half_body negative, so
  // capsule() clamps it.
  const float r_y = 0.5f / ratio;          // cap height in the unit box
  const float half_body = 0.5f - r_y;      // straight part, each side of the middle
  for (int j = 0; j <= stacks; ++j) {
    // Two rows at the equator when there is a straight part, so it stays straight.
    float t = float(j) / float(stacks);
    float theta = t * pi;
    float sy = std::cos(theta), sr = std::sin(theta);
    // Rows up to stacks / 2 belong to the upper cap and the rest to the lower one. The number of
    // stacks should be even, as the 16 and 6 in use are, so that the middle row lies on the
    // equator.
    float y = sy * r_y + (j <= stacks / 2 ? half_body : -half_body);
    // Runs one past the last slice: the seam is stored twice, with u = 0 and u = 1, so that a
    // texture does not run backwards across the final slice.
    for (int i = 0; i <= slices; ++i) {
      float phi = float(i) / float(slices) * 2 * pi;
      glm::vec3 p{0.5f * sr * std::cos(phi), y, 0.5f * sr * std::sin(phi)};
      // The normal of an ellipsoid is each coordinate divided by its squared radius: 0.25 is 0.5
      // squared for x and z, and r_y squared for y. The position alone would give a wrong slope on
      // squeezed caps.
      glm::vec3 n = glm::normalize(glm::vec3(p.x / 0.25f, sy * r_y / (r_y * r_y), p.z / 0.25f));
      d.add(p, n, {float(i) / float(slices), 1 - t});
    }
    if (j == stacks / 2 && half_body > 0) {
      // The lower edge of the straight part.
      for (int i = 0; i <= slices; ++i) {
        // The array grows by one on each pass, so this same expression walks along the equator row
        // just written. Copying the vertex first keeps it valid when push_back reallocates.
        Vertex v = d.v[d.v.size() - std::size_t(slices + 1)];
        v.p.y = -half_body;
        d.v.push_back(v);
      }
    }
  }
  // stacks + 1 rows, plus one when the straight part added its lower edge: 17 or 18 for 16 stacks.
  const int rows = int(d.v.size()) / (slices + 1);
  for (int j = 0; j + 1 < rows; ++j)
    for (int i = 0; i < slices; ++i) {
      // a and b are neighbours in one row, c and e the ones beneath them in the next.
      std::uint32_t a = std::uint32_t(j * (slices + 1) + i), b = a + 1, c = a + std::uint32_t(slices + 1), e = c + 1;
      // Vertices of a pole row coincide, so one of the two triangles would have no area and is
      // left out. The tolerance is there because the sine of a float pi is not exactly zero.
      if (glm::length(d.v[a].p - d.v[b].p) < 1e-6f) d.tri(a, e, c);  // at a pole
      else if (glm::length(d.v[c].p - d.v[e].p) < 1e-6f) d.tri(a, b, c);
      else d.quad(a, b, e, c);
    }
  // Normalizing a zero vector leaves NaN in all components, so testing x is enough. Such a normal
  // is replaced by straight up or straight down.
  for (auto& v : d.v)
    if (!std::isfinite(v.n.x)) v.n = {0, v.p.y > 0 ? 1.0f : -1.0f, 0};
  return d;
}

// The side and the two caps do not share vertices, so the rim stays a sharp edge in the lighting.
// 24 slices give 144 indices for the side and 144 for the caps.
MeshData cylinder_data(int slices) {
  MeshData d;
  for (int i = 0; i <= slices; ++i) {
    float phi = float(i) / float(slices) * 2 * pi;
    glm::vec3 n{std::cos(phi), 0, std::sin(phi)};
    float u = float(i) / float(slices);
    d.add(n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 0});
    d.add(n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 1});
  }
  for (int i = 0; i < slices; ++i) {
    // Each column stores its bottom vertex at 2i and its top one at 2i + 1, so this quad goes
    // bottom, next bottom, next top, top.
    std::uint32_t a = std::uint32_t(2 * i);
    d.quad(a, a + 2, a + 3, a + 1);
  }
  for (float s : {1.0f, -1.0f}) {
    glm::vec3 n{0, s, 0};
    auto centre = d.add(n * 0.5f, n, {0.5f, 0.5f});
    // Taken after the centre was added, so it is the index of the first vertex on the rim.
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

// The scene's shader, built in variants (see Shading): a software rasteriser runs both sides of
// every branch, so what a batch does not need (a texture, fog, the shadow lookup or its fading
// edge) is left out of its shader, not skipped at run time.
const char* scene_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec3 i_n0;
layout(location = 8) in vec3 i_n1;
layout(location = 9) in vec3 i_n2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec3 i_emission;
uniform mat4 u_view_proj;
#ifdef FACETED
// Flat faces are lit the same all over: lit here, and only the shadow is left to each pixel.
uniform vec3 u_light_dir;
uniform vec4 u_toward;  // the eye (w 1) or, in a flat view, the way back toward it (w 0)
out vec2 v_light;       // the sun's light on the face before any shadow, and the normal's y
#else
out vec3 v_normal;
#endif
flat out vec4 v_color;  // one per shape: no need to interpolate
flat out vec3 v_emission;
#ifdef FOG
out vec3 v_world;
#endif
#ifdef TEXTURED
out vec2 v_uv;
#endif
#if SHADOW
uniform mat4 u_shadow_vp;
uniform float u_shadow_texel;
out vec3 v_shadow;
#endif
void main() {
  mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
  vec4 w = model * vec4(a_pos, 1.0);
  vec3 normal = mat3(i_n0, i_n1, i_n2) * a_normal;
#ifdef FACETED
  // The side the eye sees, as the rasteriser would tell it (a mirroring transform turns the
  // winding over).
  vec3 toward = u_toward.xyz - w.xyz * u_toward.w;
  float mirrored = dot(cross(i_m0.xyz, i_m1.xyz), i_m2.xyz) < 0.0 ? -1.0 : 1.0;
  vec3 lit = normalize(dot(normal, toward) * mirrored >= 0.0 ? normal : -normal);
  v_light = vec2(max(dot(lit, -u_light_dir), 0.0), lit.y);
#else
  v_normal = normal;
#endif
  v_color = i_color;
  v_emission = i_emission;
#ifdef FOG
  v_world = w.xyz;
#endif
#ifdef TEXTURED
  v_uv = a_uv;
#endif
#if SHADOW
  // Looked up a little off the surface, so that it does not shadow itself.
  float len = length(normal);
  vec3 n = len > 0.0 ? normal / len : vec3(0.0, 1.0, 0.0);
  vec4 s = u_shadow_vp * vec4(w.xyz + n * u_shadow_texel, 1.0);
  v_shadow = s.xyz / s.w;
#endif
  gl_Position = u_view_proj * w;
}
)";

const char* scene_fs = R"(
#ifdef FACETED
in vec2 v_light;
#else
in vec3 v_normal;
#endif
flat in vec4 v_color;
flat in vec3 v_emission;
uniform vec3 u_light_dir;
uniform vec3 u_light_color;
uniform vec3 u_ambient;
uniform vec3 u_sky;
#ifdef FOG
in vec3 v_world;
uniform vec3 u_eye;
uniform vec3 u_fog_color;
uniform float u_fog_density;
#endif
#ifdef TEXTURED
in vec2 v_uv;
uniform sampler2D u_tex;
#endif
#if SHADOW
in vec3 v_shadow;
uniform highp sampler2DShadow u_shadow_map;
#endif
out vec4 o_color;
float sunlit() {
#if SHADOW == 2
  vec3 p = v_shadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One filtered tap: the sampler compares the four nearest texels and blends them.
  float s = texture(u_shadow_map, p);
  // Fades out toward the edge of the shadowed area instead of stopping at a line.
  vec2 e = min(p.xy, 1.0 - p.xy);
  float edge = clamp(min(e.x, e.y) * 20.0, 0.0, 1.0);
  return mix(1.0, s, edge);
#elif SHADOW == 1
  // Wholly inside the shadowed area, clear of its fading edge.
  return texture(u_shadow_map, v_shadow);
#else
  return 1.0;
#endif
}
void main() {
  vec4 base = v_color;
#ifdef TEXTURED
  // Engine textures keep row 0 at the top; v = 0 is the bottom of the picture.
  base *= texture(u_tex, vec2(v_uv.x, 1.0 - v_uv.y));
#endif
#ifdef FACETED
  float diffuse = v_light.x * sunlit();
  vec3 ambient = u_ambient + u_sky * (0.25 + 0.2 * v_light.y);
#else
  vec3 n = normalize(gl_FrontFacing ? v_normal : -v_normal);
  float facing = dot(n, -u_light_dir);
  float diffuse = facing > 0.0 ? facing * sunlit() : 0.0;
  vec3 ambient = u_ambient + u_sky * (0.25 + 0.2 * n.y);
#endif
  vec3 rgb = base.rgb * (ambient + u_light_color * diffuse) + v_emission;
#ifdef FOG
  float d = length(v_world - u_eye) * u_fog_density;
  rgb = mix(u_fog_color, rgb, clamp(exp(-d * d), 0.0, 1.0));
#endif
  o_color = vec4(rgb, base.a);
}
)";

// Uses the same locations for position and model matrix as the scene shader, so both programs can
// draw from the same vertex arrays and instance pointers.
const char* shadow_vs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
void main() {
  gl_Position = u_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0));
}
)";

// The shadow framebuffer has no colour attachment, so this output goes nowhere and depth is what
// remains.
const char* shadow_fs = R"(
out vec4 o_color;
void main() { o_color = vec4(1.0); }
)";

// The sky is drawn after the opaque shapes, only where nothing else is (depth still cleared).
// The view ray is found at the corners and interpolated (it is affine across the screen), so each
// pixel only normalises it.
const char* sky_vs = R"(
uniform mat4 u_inv_view_proj;
out vec3 v_ray;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = u_inv_view_proj * vec4(p, -1.0, 1.0);
  vec4 b = u_inv_view_proj * vec4(p, 1.0, 1.0);
  v_ray = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* sky_fs = R"(
in vec3 v_ray;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
out vec4 o_color;
void main() {
  vec3 d = normalize(v_ray);
  vec3 c = d.y >= 0.0 ? mix(u_horizon, u_zenith, sqrt(clamp(d.y, 0.0, 1.0)))
                      : mix(u_horizon, u_ground, clamp(-d.y * 6.0, 0.0, 1.0));
  float toward = max(dot(d, -u_sun_dir), 0.0);
  // The glow around the sun: toward to the 64th power.
  float glow = toward * toward;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  glow *= glow;
  c += u_sun_color * (step(0.9995, toward) + 0.25 * glow);
  o_color = vec4(c, 1.0);
}
)";

glm::vec3 rgb(engine::Color c) { return {c.r, c.g, c.b}; }

/// The six planes of a view-projection's clip volume, each (normal, distance), normals inward.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
  // glm stores columns first, so a row is gathered across the four columns. A point is inside when
  // -w <= x <= w, and likewise for y and z, which makes each plane the last row plus or minus
  // another. The z pair assumes clip depth from -1 to 1, as the _NO projections give.
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  std::array<glm::vec4, 6> p = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // With unit normals a plane's value is a distance in world units, which sphere_outside can
  // compare with a radius. The floor avoids dividing by zero.
  for (glm::vec4& q : p) q /= std::max(glm::length(glm::vec3(q)), 1e-12f);
  return p;
}

bool sphere_outside(const std::array<glm::vec4, 6>& planes, const glm::vec3& c, float r) {
  for (const glm::vec4& q : planes)
    if (glm::dot(glm::vec3(q), c) + q.w < -r) return true;
  return false;
}

/// Whether a sphere swept from `a` to `b` lies wholly outside one of the planes.
bool swept_outside(const std::array<glm::vec4, 6>& planes, const glm::vec3& a, const glm::vec3& b, float r) {
  for (const glm::vec4& q : planes)
    if (glm::dot(glm::vec3(q), a) + q.w < -r && glm::dot(glm::vec3(q), b) + q.w < -r) return true;
  return false;
}

// Metres from the middle of the sun's shadowed square to its sides, and from its middle to its
// near and far ends along the sun's rays.
constexpr float shadow_half_extent = 60, shadow_half_depth = 300;
// Frames an object must keep still before its shadow is kept in the still casters' map.
constexpr int still_after_frames = 30;
// The farthest a shadow is followed from its caster.
constexpr float cast_reach = 2 * shadow_half_depth;

// Half the diagonal of the unit box: every unit shape fits in that sphere.
constexpr float unit_radius = 0.8661f;

// Slices and stacks of the round meshes, far to full detail.
constexpr int detail_slices[3] = {10, 16, 24}, detail_stacks[3] = {6, 10, 16};
// A round shape gets the next finer mesh once its outline's radius on the screen passes these
// pixels: its facets then stay within about 0.4 of a pixel of the true circle.
constexpr float mid_from_pixels = 8, full_from_pixels = 21;

}  // namespace

// Builds the view and projection that culling, shading and the sky share. aspect is width over
// height.
View camera_view(const engine::Camera& camera, float aspect) {
  const engine::Object& o = camera.object();
  View v;
  v.eye = o.position();
  // Left-handed, y up, z forward: the view looks along the camera's forward.
  v.view = glm::lookAtLH(v.eye, v.eye + o.forward(), o.up());
  // A perspective projection breaks down with a near plane at 0 or a far plane not beyond it. If
  // both are 0 they become 0.001 and 0.011.
  float near_clip = std::max(camera.near_clip, 0.001f);
  float far_clip = std::max(camera.far_clip, near_clip + 0.01f);
  if (camera.orthographic) {
    // The size is half the visible height: 5 with an aspect of 2 shows an area 20 wide and 10
    // high.
    float h = camera.orthographic_size;
    v.projection = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, near_clip, far_clip);
  } else {
    v.projection = glm::perspectiveLH_NO(glm::radians(camera.field_of_view()), aspect, near_clip, far_clip);
  }
  return v;
}

// A skybox material comes first, then the camera's clear colour, then black when camera is null.
// The result is opaque in each case.
engine::Color sky_color(const engine::RenderSettings& settings, const engine::Camera* camera) {
  if (const engine::Material* sky = settings.skybox.get()) {
    engine::Color base = sky->color();
    // The tint is doubled below, so 0.5 leaves the base colour as it is, and it stands in when the
    // material has no tint. Brighter results stop at 1.
    engine::Color tint = sky->has_property("_Tint") ? sky->get_color("_Tint") : engine::Color{0.5f, 0.5f, 0.5f, 1};
    return {std::min(base.r * tint.r * 2, 1.0f), std::min(base.g * tint.g * 2, 1.0f), std::min(base.b * tint.b * 2, 1.0f), 1};
  }
  if (camera) return {camera->clear_color.r, camera->clear_color.g, camera->clear_color.b, 1};
  return engine::Color::black();
}

SceneRenderer::SceneRenderer(TextureCache& textures) : textures_(textures) {
  shadow_program_ = gl::build_program(shadow_vs, shadow_fs, "shadow");
  sky_program_ = gl::build_program(sky_vs, sky_fs, "sky");
  shu_ = {gl::GetUniformLocation(shadow_program_, "u_view_proj")};
  auto sloc = [this](const char* n) { return gl::GetUniformLocation(sky_program_, n); };
  su_ = {sloc("u_inv_view_proj"), sloc("u_zenith"), sloc("u_horizon"), sloc("u_ground"), sloc("u_sun_dir"),
         sloc("u_sun_color")};
  gl::GenVertexArrays(1, &empty_vao_);
  gl::GenBuffers(GLsizei(instance_vbos_.size()), instance_vbos_.data());
  box_ = upload(box_data());
  box_.faceted = true;
  sphere_ = upload(capsule_data(1, detail_slices[2], detail_stacks[2]));
  sphere_mid_ = upload(capsule_data(1, detail_slices[1], detail_stacks[1]));
  sphere_far_ = upload(capsule_data(1, detail_slices[0], detail_stacks[0]));
  cylinder_ = upload(cylinder_data(detail_slices[2]));
  cylinder_mid_ = upload(cylinder_data(detail_slices[1]));
  cylinder_far_ = upload(cylinder_data(detail_slices[0]));
  quad_ = upload(flat_data(false));
  plane_ = upload(flat_data(true));
  quad_.faceted = plane_.faceted = true;
}

SceneRenderer::~SceneRenderer() {
  for (Mesh* m : {&box_, &sphere_, &sphere_mid_, &sphere_far_, &cylinder_, &cylinder_mid_, &cylinder_far_, &quad_, &plane_})
    release(*m);
  for (auto& [k, m] : capsules_) release(m);
  release_shadow_map();
  gl::DeleteBuffers(GLsizei(instance_vbos_.size()), instance_vbos_.data());
  gl::DeleteVertexArrays(1, &empty_vao_);
  for (Program& p : programs_)
    if (p.id) gl::DeleteProgram(p.id);
  gl::DeleteProgram(shadow_program_);
  gl::DeleteProgram(sky_program_);
}

// The new map is not created here: dropping the old one makes the next draw_shadow_map allocate at
// the new size. A request for 10000 becomes 8192, and asking for the present size keeps the
// existing map.
void SceneRenderer::set_shadow_size(int texels) {
  texels = std::clamp(texels, 64, 8192);
  if (texels == shadow_size_) return;
  release_shadow_map();
  shadow_size_ = texels;
}

void SceneRenderer::mark(PassTime& into) {
  if (!timing_) return;
  gl::Finish();
  const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  const double cpu = double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
  into.wall_ms += wall - mark_wall_;
  into.cpu_ms += cpu - mark_cpu_;
  mark_wall_ = wall;
  mark_cpu_ = cpu;
}

void SceneRenderer::release_shadow_map() {
  for (GLuint* fbo : {&shadow_fbo_, &still_fbo_})
    if (*fbo) gl::DeleteFramebuffers(1, fbo);
  for (GLuint* tex : {&shadow_tex_, &still_tex_})
    if (*tex) gl::DeleteTextures(1, tex);
  shadow_fbo_ = shadow_tex_ = still_fbo_ = still_tex_ = 0;
  still_valid_ = false;
}

const Mesh& SceneRenderer::capsule(float ratio, int detail) {
  // One mesh per tenth of a ratio: round ends however tall the capsule is.
  int key = std::clamp(int(std::lround(ratio * 10)), 10, 200);
  int id = key * 4 + detail;
  auto it = capsules_.find(id);
  if (it == capsules_.end())
    it = capsules_.emplace(id, upload(capsule_data(float(key) / 10, detail_slices[detail], detail_stacks[detail]))).first;
  return it->second;
}

void SceneRenderer::collect(engine::World& world) {
  items_.clear();
  lowest_ = std::numeric_limits<float>::max();
  collected_world_ = &world;
  collected_frame_ = world.time().frame;
  for (auto& ref : world.find_objects_of_type<engine::Renderer>()) {
    engine::Renderer* r = ref.try_get();
    if (!r || !r->enabled()) continue;  // the object is active: only those are found
    const engine::Material* m = r->drawn_material().get();
    engine::Color color = m ? m->color() : engine::Color{0.8f, 0.8f, 0.8f, 1};
    engine::Color glow = m ? m->get_color("_EmissionColor") : engine::Color::clear();
    GLuint tex = m ? textures_.get(m->main_texture()) : 0;
    glm::vec3 unit{1, 1, 1};
    const Mesh* mesh = &box_;
    const Mesh* far_mesh = nullptr;
    const Mesh* mid_mesh = nullptr;
    bool two_sided = false, casts = true;
    const engine::Object& o = r->object();
    glm::mat4 world_m = o.local_to_world();
    switch (r->shape) {
      case engine::Renderer::Shape::box: mesh = &box_; break;
      case engine::Renderer::Shape::sphere:
        mesh = &sphere_;
        mid_mesh = &sphere_mid_;
        far_mesh = &sphere_far_;
        break;
      case engine::Renderer::Shape::cylinder:
        mesh = &cylinder_;
        mid_mesh = &cylinder_mid_;
        far_mesh = &cylinder_far_;
        break;
      case engine::Renderer::Shape::capsule: {
        glm::vec3 extent = r->size * o.lossy_scale();
        float width = std::max(std::abs(std::max(extent.x, extent.z)), 1e-4f);
        const float ratio = std::abs(extent.y) / width;
        mesh = &capsule(ratio, 2);
        mid_mesh = &capsule(ratio, 1);
        far_mesh = &capsule(ratio, 0);
        break;
      }
      case engine::Renderer::Shape::plane:
        mesh = &plane_;
        unit = {10, 1, 10};
        two_sided = true;
        casts = false;  // the ground: it takes shadows, it casts none worth the fill
        break;
      case engine::Renderer::Shape::quad:
        mesh = &quad_;
        two_sided = true;
        break;
    }
    glm::mat4 model = world_m;
    model[3] += world_m[0] * r->offset.x + world_m[1] * r->offset.y + world_m[2] * r->offset.z;
    glm::vec3 s = r->size * unit;
    model[0] *= s.x;
    model[1] *= s.y;
    model[2] *= s.z;
    glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    Item item;
    item.mesh = mesh;
    item.far_mesh = far_mesh ? far_mesh : mesh;
    item.mid_mesh = mid_mesh ? mid_mesh : mesh;
    item.texture = tex;
    item.two_sided = two_sided;
    item.casts_shadow = casts && color.a >= 0.999f;
    item.centre = glm::vec3(model[3]);
    item.radius = unit_radius * std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                          glm::length(glm::vec3(model[2]))});
    item.round_radius = item.radius * (0.5f / unit_radius);
    // Half its extent along each world axis.
    const glm::vec3 half = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) + glm::abs(glm::vec3(model[2])));
    item.layer = mesh->count <= 6 || half.y < 0.25f * std::min(half.x, half.z);
    item.top = item.centre.y + half.y;
    lowest_ = std::min(lowest_, item.centre.y - half.y);
    item.to_unit = glm::transpose(normal);
    if (!std::isfinite(item.to_unit[0][0] + item.to_unit[1][1] + item.to_unit[2][2])) item.to_unit = glm::mat3(0);
    for (int c = 0; c < 4; ++c) item.data.model[c] = model[c];
    for (int c = 0; c < 3; ++c) item.data.normal[c] = normal[c];
    item.data.color = {color.r, color.g, color.b, color.a};
    item.data.emission = rgb(glow);
    item.renderer = r;
    Motion& motion = motion_[r];
    if (motion.model == model) {
      motion.still_frames = std::min(motion.still_frames + 1, still_after_frames);
    } else {
      motion.model = model;
      motion.still_frames = 0;
    }
    motion.seen = collected_frame_;
    item.still = motion.still_frames >= still_after_frames;
    items_.push_back(item);
  }
  stats_.renderers = int(items_.size());
  // Forget what was destroyed (or turned off) now and then.
  if (motion_.size() > 2 * items_.size() + 64)
    for (auto m = motion_.begin(); m != motion_.end();) m = m->second.seen == collected_frame_ ? std::next(m) : motion_.erase(m);
}

bool SceneRenderer::casts_into_view(const Item& it) const {
  // Its shadow runs from it along the sun's rays down to the lowest shape in the world (or the
  // shadowed box's depth): if none of that is in the camera's view, nobody sees it.
  const float down = -cast_dir_.y;
  const float reach = down > 1e-3f ? std::min((it.centre.y + it.radius - lowest_) / down, cast_reach) : cast_reach;
  return !swept_outside(cast_view_, it.centre, it.centre + cast_dir_ * std::max(reach, 0.0f), it.radius);
}

const Mesh* SceneRenderer::detail(const Item& it, float half_height, float distance) const {
  if (half_height <= 0) return it.far_mesh;  // a flat view
  // A round shape gets as many faces as its outline's size in pixels needs.
  const float pixels = it.round_radius * half_height / std::max(distance, 1e-3f) * 0.5f * view_height_;
  return pixels > full_from_pixels ? it.mesh : pixels > mid_from_pixels ? it.mid_mesh : it.far_mesh;
}

void SceneRenderer::batch_opaque(const glm::mat4& view_proj, bool shadow_pass, std::vector<Batch>& out, Casters casters) {
  out.clear();
  const auto planes = frustum_planes(view_proj);
  // A perspective view (w grows with distance) picks detail by how big a shape looks; the sun's and
  // the minimap's flat views take the plain meshes.
  const bool perspective = std::abs(view_proj[2][3]) > 1e-6f;
  const glm::vec4 near_point = glm::inverse(view_proj) * glm::vec4(0, 0, -1, 1);
  const glm::vec3 eye = glm::vec3(near_point) / near_point.w;
  const float half_height = perspective ? std::abs(view_proj[1][1]) : 0;  // cot(fov / 2)
  struct Pick {
    const Item* item;
    const Mesh* mesh;
    float order;
    int shadowing;
  };
  std::vector<Pick> kept;
  kept.reserve(items_.size());
  for (const Item& it : items_) {
    if (it.data.color.w < 0.999f || (shadow_pass && !it.casts_shadow)) continue;
    if (sphere_outside(planes, it.centre, it.radius)) continue;
    if (shadow_pass && casters != Casters::all && it.still != (casters == Casters::still)) continue;
    // The still casters' map serves any view; the frame's only needs what shadows the view.
    if (shadow_pass && casters != Casters::still && !casts_into_view(it)) continue;
    const bool flat = it.mesh->count <= 6;
    const float distance = glm::length(it.centre - eye);
    const Mesh* mesh = detail(it, half_height, distance);
    if (perspective) {
      // Its radius on a screen one unit high: a shape smaller than a pixel or so is left out.
      const float size = it.radius * half_height / std::max(distance, 1e-3f);
      if (size < 0.0015f && !flat) continue;
    } else if (shadow_pass ? it.radius < shadow_min_radius_ : it.radius < min_flat_radius_) {
      continue;  // smaller than the shadow map's texels, or than the minimap's pixels
    }
    // Nearest first (by the nearest point of its box: a big wall's middle can be far off while
    // its face is close), and of the layers on the ground the highest first (a marking over the
    // road over the grass), so that hidden pixels fail the depth test instead of being shaded twice.
    float order = -it.top;
    if (!it.layer) {
      const glm::vec3 inside = glm::clamp(it.to_unit * (eye - it.centre), glm::vec3(-0.5f), glm::vec3(0.5f));
      const glm::mat3 m(glm::vec3(it.data.model[0]), glm::vec3(it.data.model[1]), glm::vec3(it.data.model[2]));
      order = glm::length(it.centre + m * inside - eye);
    }
    kept.push_back({&it, mesh, order, shadow_pass ? 0 : shadowing(it)});
  }
  // One batch per mesh, texture, sidedness and shadowing; the layers on the ground last, so that
  // what stands on them hides their pixels before they are shaded.
  auto key = [](const Pick& p) {
    return std::make_tuple(p.item->layer, p.mesh, p.item->texture, p.item->two_sided, p.shadowing);
  };
  std::sort(kept.begin(), kept.end(), [&](const Pick& a, const Pick& b) {
    auto ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a.order < b.order;
  });
  for (std::size_t i = 0; i < kept.size();) {
    std::size_t j = i;
    while (j < kept.size() && key(kept[j]) == key(kept[i])) staging_.push_back(kept[j++].item->data);
    out.push_back({kept[i].mesh, kept[i].item->texture, kept[i].item->two_sided, int(staging_.size() - (j - i)), int(j - i),
                   kept[i].shadowing});
    i = j;
  }
  if (!shadow_pass) stats_.drawn += int(kept.size());
}

void SceneRenderer::batch_transparent(const glm::mat4& view_proj, const glm::vec3& eye, std::vector<Batch>& out) {
  out.clear();
  transparent_order_.clear();
  const auto planes = frustum_planes(view_proj);
  std::vector<std::pair<float, const Item*>> kept;
  const bool perspective = std::abs(view_proj[2][3]) > 1e-6f;
  const float half_height = perspective ? std::abs(view_proj[1][1]) : 0;
  for (const Item& it : items_) {
    if (it.data.color.w >= 0.999f || sphere_outside(planes, it.centre, it.radius)) continue;
    kept.push_back({glm::length(it.centre - eye), &it});
  }
  // Farthest first; neighbours in that order that share a shape still go in one call.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [d, it] : kept) {
    transparent_order_.push_back(it->renderer);
    const int shading = shadowing(*it);
    const Mesh* mesh = detail(*it, half_height, d);
    if (!out.empty() && out.back().mesh == mesh && out.back().texture == it->texture &&
        out.back().two_sided == it->two_sided && out.back().shadowing == shading)
      ++out.back().count;
    else
      out.push_back({mesh, it->texture, it->two_sided, int(staging_.size()), 1, shading});
    staging_.push_back(it->data);
  }
  stats_.drawn += int(kept.size());
  stats_.transparent += int(kept.size());
}

void SceneRenderer::upload_instances() {
  instance_turn_ = (instance_turn_ + 1) % instance_buffers;
  instance_vbo_ = instance_vbos_[instance_turn_];
  std::size_t& capacity = instance_capacity_[instance_turn_];
  gl::BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  const std::size_t need = std::max<std::size_t>(staging_.size(), 1);
  if (need > capacity) {
    capacity = std::max(need, capacity * 3 / 2);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * sizeof(Instance)), nullptr, GL_STREAM_DRAW);
  }
  if (!staging_.empty())
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(staging_.size() * sizeof(Instance)), staging_.data());
}

void SceneRenderer::use_program(int shading) {
  Program& p = programs_[std::size_t(shading)];
  if (!p.id) {
    std::string defines;
    if (shading & textured) defines += "#define TEXTURED\n";
    if (shading & fogged) defines += "#define FOG\n";
    if (shading & faceted) defines += "#define FACETED\n";
    defines += "#define SHADOW " + std::to_string(shading & shadow_edge ? 2 : shading & shadow_inside ? 1 : 0) + "\n";
    const std::string vs = defines + scene_vs, fs = defines + scene_fs;
    p.id = gl::build_program(vs.c_str(), fs.c_str(), "scene");
    auto loc = [&p](const char* n) { return gl::GetUniformLocation(p.id, n); };
    p.u = {loc("u_view_proj"), loc("u_tex"),       loc("u_light_dir"),   loc("u_light_color"),
           loc("u_ambient"),   loc("u_sky"),       loc("u_eye"),         loc("u_fog_color"),
           loc("u_fog_density"), loc("u_shadow_map"), loc("u_shadow_vp"), loc("u_shadow_texel"), loc("u_toward")};
  }
  gl::UseProgram(p.id);
  current_shading_ = shading;
  if (p.pass == pass_serial_) return;
  p.pass = pass_serial_;
  const PassUniforms& u = pass_;
  gl::UniformMatrix4fv(p.u.view_proj, 1, GL_FALSE, glm::value_ptr(u.view_proj));
  gl::UniformMatrix4fv(p.u.shadow_vp, 1, GL_FALSE, glm::value_ptr(u.shadow_vp));
  gl::Uniform1f(p.u.shadow_texel, u.shadow_texel);
  gl::Uniform3f(p.u.light_dir, u.light_dir.x, u.light_dir.y, u.light_dir.z);
  gl::Uniform3f(p.u.light_color, u.light_color.x, u.light_color.y, u.light_color.z);
  gl::Uniform3f(p.u.ambient, u.ambient.x, u.ambient.y, u.ambient.z);
  gl::Uniform3f(p.u.sky, u.sky.x, u.sky.y, u.sky.z);
  gl::Uniform3f(p.u.eye, u.eye.x, u.eye.y, u.eye.z);
  gl::Uniform3f(p.u.fog_color, u.fog_color.x, u.fog_color.y, u.fog_color.z);
  gl::Uniform1f(p.u.fog_density, u.fog_density);
  gl::Uniform4f(p.u.toward, u.toward.x, u.toward.y, u.toward.z, u.toward.w);
  gl::Uniform1i(p.u.tex, 0);
  gl::Uniform1i(p.u.shadow_map, 1);
}

float SceneRenderer::lookup_offset() const { return 2 * shadow_half_extent / float(shadow_size_) * 1.5f; }

glm::mat4 SceneRenderer::shadow_texture_vp(const Sun& sun) {
  // Light-space positions in 0..1 for the shadow map's lookup.
  const glm::mat4 to_texture = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  return to_texture * sun.view_proj;
}

int SceneRenderer::shadowing(const Item& it) const {
  if (!receive_shadow_) return 0;
  // The sun's view is flat: the bounding sphere (grown by the lookup's offset off the surface)
  // maps to a box of these half sizes in the map's 0..1 cube.
  const glm::vec3 c = glm::vec3(receive_vp_ * glm::vec4(it.centre, 1));
  const float r = it.radius + lookup_offset();
  const glm::vec3 h = r * glm::vec3(glm::length(glm::vec3(receive_vp_[0][0], receive_vp_[1][0], receive_vp_[2][0])),
                                    glm::length(glm::vec3(receive_vp_[0][1], receive_vp_[1][1], receive_vp_[2][1])),
                                    glm::length(glm::vec3(receive_vp_[0][2], receive_vp_[1][2], receive_vp_[2][2])));
  if (c.x + h.x <= 0 || c.x - h.x >= 1 || c.y + h.y <= 0 || c.y - h.y >= 1 || c.z - h.z >= 1) return 0;
  // Clear of the fading band along the sides (a twentieth of the map) and of the far end.
  constexpr float band = 0.05f;
  if (c.x - h.x >= band && c.x + h.x <= 1 - band && c.y - h.y >= band && c.y + h.y <= 1 - band && c.z + h.z < 1)
    return shadow_inside;
  return shadow_edge;
}

void SceneRenderer::draw_batches(const std::vector<Batch>& batches, bool textured) {
  gl::BindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  for (const Batch& b : batches) {
    gl::BindVertexArray(b.mesh->vao);
    const std::size_t base = std::size_t(b.first) * sizeof(Instance);
    auto at = [&](std::size_t field) { return reinterpret_cast<void*>(base + field); };
    for (int c = 0; c < 4; ++c)
      gl::VertexAttribPointer(GLuint(3 + c), 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, model) + sizeof(glm::vec4) * std::size_t(c)));
    for (int c = 0; c < 3; ++c)
      gl::VertexAttribPointer(GLuint(7 + c), 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, normal) + sizeof(glm::vec3) * std::size_t(c)));
    gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, color)));
    gl::VertexAttribPointer(11, 3, GL_FLOAT, GL_FALSE, sizeof(Instance), at(offsetof(Instance, emission)));
    if (b.two_sided) gl::Disable(GL_CULL_FACE);
    else gl::Enable(GL_CULL_FACE);
    if (textured) {
      const int shading = (pass_.shadowed ? b.shadowing : 0) | (b.texture ? SceneRenderer::textured : 0) |
                          (pass_.fog ? fogged : 0) | (b.mesh->faceted ? faceted : 0);
      if (shading != current_shading_) use_program(shading);
      if (b.texture) gl::BindTexture(GL_TEXTURE_2D, b.texture);
    }
    gl::DrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, b.count);
    ++stats_.draw_calls;
    stats_.triangles += long(b.mesh->count / 3) * b.count;
  }
  gl::BindVertexArray(0);
}

SceneRenderer::Sun SceneRenderer::find_sun(const View& v) {
  // The first lit directional light is the sun.
  Sun sun;
  for (auto& ref : engine::world().find_objects_of_type<engine::Light>()) {
    engine::Light* l = ref.try_get();
    if (!l || !l->is_active_and_enabled() || l->type != engine::LightType::directional) continue;
    sun.dir = glm::normalize(l->object().forward());
    sun.color = rgb(l->color()) * l->intensity;
    sun.on = glm::length(sun.color) > 1e-4f;
    break;
  }
  if (!sun.on) return sun;
  // The shadowed area: a square the sun sees around the ground ahead of the camera, moved in
  // whole texels so that shadow edges do not crawl as the camera moves.
  constexpr float half = shadow_half_extent;
  glm::vec3 ahead = v.eye;
  glm::vec3 fwd = glm::vec3(glm::inverse(v.view)[2]);  // the camera's forward
  fwd.y = 0;
  if (glm::length(fwd) > 1e-3f) ahead += glm::normalize(fwd) * (half * 0.5f);
  glm::vec3 up = std::abs(sun.dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::mat4 rot = glm::lookAtLH(glm::vec3(0), sun.dir, up);
  glm::vec3 c = glm::vec3(rot * glm::vec4(ahead, 1));
  const float texel = 2 * half / float(shadow_size_);
  shadow_min_radius_ = texel;
  sun.rot = rot;
  sun.at = {int(std::floor(c.x / texel)), int(std::floor(c.y / texel))};
  sun.depth_at = c.z;
  sun.view_proj = sun_square(sun, sun.at, shadow_size_, c.z);
  return sun;
}

glm::mat4 SceneRenderer::sun_square(const Sun& sun, glm::ivec2 at, int texels, float depth_at) const {
  const float texel = 2 * shadow_half_extent / float(shadow_size_), half = texel * float(texels) * 0.5f;
  const float x = float(at.x) * texel, y = float(at.y) * texel;
  return glm::orthoLH_NO(x - half, x + half, y - half, y + half, depth_at - shadow_half_depth, depth_at + shadow_half_depth) *
         sun.rot;
}

void SceneRenderer::plan_shadow(Sun& sun) {
  const int margin = shadow_size_ / 4, still_size = shadow_size_ + 2 * margin;
  // What the still casters' map holds: every still caster in its square, as it stands.
  auto signature = [&](const glm::mat4& vp) {
    const auto planes = frustum_planes(vp);
    std::uint64_t sum = 0;
    for (const Item& it : items_) {
      if (!it.still || !it.casts_shadow || it.data.color.w < 0.999f || sphere_outside(planes, it.centre, it.radius)) continue;
      std::uint64_t h = std::uint64_t(reinterpret_cast<std::uintptr_t>(it.renderer)) ^
                        std::uint64_t(reinterpret_cast<std::uintptr_t>(it.far_mesh)) * 0x9e3779b97f4a7c15ull;
      const float* f = &it.data.model[0][0];
      for (int i = 0; i < 16; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, f + i, sizeof bits);
        h = (h ^ bits) * 0x100000001b3ull;
      }
      h ^= h >> 31;
      sum += h * 0xbf58476d1ce4e5b9ull;  // a sum: the order the shapes come in does not matter
    }
    return sum;
  };
  const bool fits = still_valid_ && still_tex_ && still_dir_ == sun.dir && std::abs(sun.at.x - still_at_.x) <= margin &&
                    std::abs(sun.at.y - still_at_.y) <= margin;
  still_redraw_ = !fits || signature(still_vp_) != still_signature_;
  if (still_redraw_) {
    // Drawn afresh around the frame's square.
    still_at_ = sun.at;
    still_depth_at_ = sun.depth_at;
    still_dir_ = sun.dir;
    still_vp_ = sun_square(sun, still_at_, still_size, still_depth_at_);
    still_signature_ = signature(still_vp_);
  }
  sun.view_proj = sun_square(sun, sun.at, shadow_size_, still_depth_at_);
}

bool SceneRenderer::make_depth_target(GLuint& tex, GLuint& fbo, int texels) {
  gl::GenTextures(1, &tex);
  gl::BindTexture(GL_TEXTURE_2D, tex);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, texels, texels, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::GenFramebuffers(1, &fbo);
  gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
  GLenum none = GL_NONE;
  gl::DrawBuffers(1, &none);
  gl::ReadBuffer(GL_NONE);
  return gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void SceneRenderer::draw_shadow_map(const Sun& sun) {
  const int margin = shadow_size_ / 4, still_size = shadow_size_ + 2 * margin;
  if (!shadow_tex_) {
    still_valid_ = false;
    if (!make_depth_target(shadow_tex_, shadow_fbo_, shadow_size_) || !make_depth_target(still_tex_, still_fbo_, still_size)) {
      engine::log_warning("the shadow map's framebuffer is incomplete; no shadows");
      shadows_ = false;
      return;
    }
  }
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Enable(GL_POLYGON_OFFSET_FILL);
  gl::PolygonOffset(2.0f, 4.0f);
  gl::UseProgram(shadow_program_);
  const int before = stats_.draw_calls;
  const long triangles_before = stats_.triangles;
  // Closed shapes cast with their far sides: the lit sides then never shadow themselves, and half
  // the faces are skipped. Open ones cast with both.
  gl::FrontFace(GL_CW);
  gl::CullFace(GL_FRONT);
  if (still_redraw_ || !still_valid_) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, still_fbo_);
    gl::Viewport(0, 0, still_size, still_size);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::UniformMatrix4fv(shu_.view_proj, 1, GL_FALSE, glm::value_ptr(still_vp_));
    draw_batches(still_batches_, false);
    still_valid_ = true;
  }
  // The frame's square out of the still map (both in whole texels of the same grid), then the
  // moving casters over it.
  const int x = sun.at.x - still_at_.x + margin, y = sun.at.y - still_at_.y + margin;
  gl::BindFramebuffer(GL_READ_FRAMEBUFFER, still_fbo_);
  gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
  gl::BlitFramebuffer(x, y, x + shadow_size_, y + shadow_size_, 0, 0, shadow_size_, shadow_size_, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  gl::BindFramebuffer(GL_FRAMEBUFFER, shadow_fbo_);
  gl::Viewport(0, 0, shadow_size_, shadow_size_);
  gl::UniformMatrix4fv(shu_.view_proj, 1, GL_FALSE, glm::value_ptr(sun.view_proj));
  draw_batches(shadow_batches_, false);
  gl::CullFace(GL_BACK);
  stats_.shadow_calls = stats_.draw_calls - before;
  stats_.shadow_triangles = stats_.triangles - triangles_before;
  gl::Disable(GL_POLYGON_OFFSET_FILL);
}

void SceneRenderer::draw_sky(const View& v, engine::Color sky, const Sun& sun, bool fogged_below) {
  glm::vec3 s = rgb(sky);
  glm::vec3 zenith = s * 0.88f;
  glm::vec3 horizon = glm::mix(s, glm::vec3(1), 0.4f) * std::min(1.0f, glm::length(s) * 2);
  // Under a fog the ground fades into the horizon's colour, so below it the sky stays that colour.
  glm::vec3 ground = fogged_below ? horizon : s * 0.45f;
  glm::vec3 sun_color = sun.on ? glm::min(sun.color, glm::vec3(1)) : glm::vec3(0);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  gl::UseProgram(sky_program_);
  glm::mat4 inv = glm::inverse(v.projection * v.view);
  gl::UniformMatrix4fv(su_.inv_view_proj, 1, GL_FALSE, glm::value_ptr(inv));
  gl::Uniform3f(su_.zenith, zenith.x, zenith.y, zenith.z);
  gl::Uniform3f(su_.horizon, horizon.x, horizon.y, horizon.z);
  gl::Uniform3f(su_.ground, ground.x, ground.y, ground.z);
  gl::Uniform3f(su_.sun_dir, sun.dir.x, sun.dir.y, sun.dir.z);
  gl::Uniform3f(su_.sun_color, sun_color.x, sun_color.y, sun_color.z);
  gl::BindVertexArray(empty_vao_);
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.draw_calls;
  gl::BindVertexArray(0);
  gl::DepthMask(GL_TRUE);
}

void SceneRenderer::draw_items(const View& v, bool fog, const engine::RenderSettings& rs, engine::Color sky,
                               const Sun& sun) {
  const bool shadowed = sun.on && stats_.shadow;
  ++pass_serial_;
  current_shading_ = -1;
  pass_.view_proj = v.projection * v.view;
  pass_.shadow_vp = shadow_texture_vp(sun);
  pass_.shadow_texel = lookup_offset();
  pass_.shadowed = shadowed;
  pass_.light_dir = sun.dir;
  pass_.light_color = sun.on ? sun.color : glm::vec3(0);
  pass_.ambient = rgb(rs.ambient_light);
  pass_.sky = rgb(sky);
  pass_.eye = v.eye;
  // A perspective view sees a face from its eye; a flat one along its forward.
  const bool perspective = std::abs(v.projection[2][3]) > 1e-6f;
  pass_.toward = perspective ? glm::vec4(v.eye, 1) : glm::vec4(-glm::vec3(glm::inverse(v.view)[2]), 0);
  pass_.fog = fog;
  pass_.fog_color = rgb(rs.fog_color);
  pass_.fog_density = rs.fog_density;
  gl::ActiveTexture(GL_TEXTURE1);
  gl::BindTexture(GL_TEXTURE_2D, shadowed ? shadow_tex_ : 0);
  gl::ActiveTexture(GL_TEXTURE0);

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::CullFace(GL_BACK);
  // The meshes wind counter-clockwise seen from outside in right-handed terms; the left-handed
  // projection mirrors that to clockwise on the screen.
  gl::FrontFace(GL_CW);
  gl::Disable(GL_BLEND);
  draw_batches(opaque_batches_, true);
}

void SceneRenderer::draw(engine::World& world, int width, int height) {
  stats_ = {};
  PassTime before;  // what came before the frame: not the renderer's
  mark(before);
  GLint target = 0;
  gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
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
  view_height_ = float(std::max(height, 1));
  engine::Color sky = sky_color(rs, cam);
  collect(world);
  Sun sun = find_sun(v);
  const glm::mat4 vp = v.projection * v.view;

  staging_.clear();
  stats_.shadow = shadows_ && sun.on;
  cast_view_ = frustum_planes(vp);
  cast_dir_ = sun.dir;
  if (stats_.shadow) {
    plan_shadow(sun);
    if (still_redraw_) batch_opaque(still_vp_, true, still_batches_, Casters::still);
    batch_opaque(sun.view_proj, true, shadow_batches_, Casters::moving);
  }
  receive_shadow_ = stats_.shadow;
  receive_vp_ = shadow_texture_vp(sun);
  batch_opaque(vp, false, opaque_batches_);
  batch_transparent(vp, v.eye, transparent_batches_);
  upload_instances();
  mark(stats_.times.prepare);

  if (stats_.shadow) {
    draw_shadow_map(sun);
    stats_.shadow = shadows_;  // false when the map could not be made
    gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    gl::Viewport(0, 0, width, height);
  }
  mark(stats_.times.shadow);
  draw_items(v, rs.fog, rs, sky, sun);
  mark(stats_.times.opaque);
  draw_sky(v, sky, sun, rs.fog);
  mark(stats_.times.sky);
  current_shading_ = -1;  // the sky's program is bound
  draw_transparent();
  mark(stats_.times.transparent);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_DEPTH_TEST);
}

// See-through shapes after the opaque ones, blended and without depth writes.
void SceneRenderer::draw_transparent() {
  if (transparent_batches_.empty()) return;
  gl::Enable(GL_BLEND);
  // Colour is mixed by alpha, while the alpha channel itself accumulates coverage: 0.5 drawn over
  // 1 stays 1 instead of dropping to 0.75.
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Depth testing stays on, so opaque shapes still hide what is behind them, but see-through
  // shapes do not block one another.
  gl::DepthMask(GL_FALSE);
  draw_batches(transparent_batches_, true);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
}

void SceneRenderer::draw_minimap(engine::World& world, const engine::Minimap& map, const engine::Rect& rect,
                                 float half_extent, int width, int height) {
  PassTime before;
  mark(before);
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
  // The frame's renderers were just gathered for the main view.
  if (collected_world_ != &world || collected_frame_ != world.time().frame) collect(world);
  const RenderStats main = stats_;
  // A top-down map shows streets and buildings; what is smaller than a couple of its pixels is
  // left out.
  min_flat_radius_ = 2 * half_extent / std::max(rect.width, 1.0f);
  const std::vector<const engine::Renderer*> main_order = transparent_order_;
  const glm::mat4 vp = v.projection * v.view;
  staging_.clear();
  receive_shadow_ = false;
  batch_opaque(vp, false, opaque_batches_);
  batch_transparent(vp, v.eye, transparent_batches_);
  upload_instances();
  engine::RenderSettings flat = engine::render_settings();
  flat.ambient_light = {0.55f, 0.55f, 0.55f, 1};
  Sun overhead;
  overhead.color = glm::vec3(0.45f);
  overhead.on = true;
  stats_.shadow = false;
  draw_items(v, false, flat, engine::Color{0.3f, 0.3f, 0.3f, 1}, overhead);
  draw_transparent();
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_DEPTH_TEST);
  min_flat_radius_ = 0;
  gl::Disable(GL_SCISSOR_TEST);
  gl::Viewport(0, 0, width, height);
  // The frame's figures stay the main view's, plus the minimap's calls.
  const int calls = stats_.draw_calls;
  const long triangles = stats_.triangles;
  stats_ = main;
  stats_.draw_calls = calls;
  stats_.triangles = triangles;
  mark(stats_.times.minimap);
  transparent_order_ = main_order;
}

}  // namespace app::window
