#pragma once
// Rendering settings and the things a front end draws: colours, textures, sprites, shared
// materials, the sky and fog, lights, cameras and renderers of simple shapes. Headless runs keep the
// state only; a window front end reads it every frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/module.h"

namespace engine {

// ---- colour -------------------------------------------------------------------------------------

/// Linear RGBA in floats. Components above 1 are allowed (an over-bright emission).
struct Color {
  float r = 0, g = 0, b = 0, a = 1;

  bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  /// From 8-bit channels: each is v / 255 in single precision.
  static Color from_rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255);
  /// Each channel clamped to 0..1 and rounded to 8 bits.
  std::uint8_t r8() const;
  std::uint8_t g8() const;
  std::uint8_t b8() const;
  std::uint8_t a8() const;
};

/// "(r, g, b, a)" with three decimals, for log lines and test messages.
std::string to_string(const Color& c);

/// Parses an HTML colour: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) or a
/// basic name ("red", "white", "grey", ...). Hex needs its leading "#". Empty when the text is not
/// a colour; nothing is guessed.
std::optional<Color> parse_html_color(std::string_view text);

// ---- textures and sprites -----------------------------------------------------------------------

enum class TextureFormat : std::uint8_t { rgb24, rgba32 };

/// Pixels in memory, row 0 at the top of the image (the order PNG stores them).
class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::rgba32, std::string name = {});

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int channels() const { return format_ == TextureFormat::rgb24 ? 3 : 4; }
  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }

  /// Raw bytes, width × height × channels, row by row from the top. Empty once released.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  /// (x, y) with y = 0 the top row; outside the texture throws std::out_of_range.
  Color pixel(int x, int y) const;
  void set_pixel(int x, int y, Color c);
  void fill(Color c);

  /// Frees the pixels; the texture keeps its size but has nothing to show or encode.
  void release();
  bool released() const { return released_; }

  /// PNG bytes of the whole texture. Throws std::runtime_error when released or when encoding fails.
  std::vector<std::uint8_t> encode_png() const;

 private:
  std::size_t offset(int x, int y) const;
  int width_;
  int height_;
  TextureFormat format_;
  std::string name_;
  std::vector<std::uint8_t> pixels_;
  bool released_ = false;
};

using TextureRef = std::shared_ptr<Texture>;

/// A rectangle in pixels or units: x, y of its lower-left corner, width and height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
  bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

/// A picture cut from a texture, placed by its pivot (0..1 of its rectangle).
struct Sprite {
  TextureRef texture;
  Rect rect;                        ///< in texture pixels
  glm::vec2 pivot{0.5f, 0.5f};
  float pixels_per_unit = 100;
  std::string name;
  /// Size in world units: rect size / pixels per unit.
  glm::vec2 size_in_units() const { return {rect.width / pixels_per_unit, rect.height / pixels_per_unit}; }
};

using SpriteRef = std::shared_ptr<Sprite>;

/// A sprite of `rect` of the texture. Throws std::invalid_argument for a rectangle outside the texture
/// or pixels per unit that are not positive.
SpriteRef make_sprite(TextureRef texture, Rect rect, glm::vec2 pivot = {0.5f, 0.5f}, float pixels_per_unit = 100);
/// A flat-coloured texture and a sprite of all of it (content placeholders for icons).
SpriteRef make_solid_sprite(std::string name, Color color, int width = 4, int height = 4);

// ---- materials ----------------------------------------------------------------------------------

/// A material shared by the renderers (and UI images) that use it: its colour, main texture and
/// named float, colour and texture properties. `color()` is the property "_Color" and
/// `main_texture()` the property "_MainTex", so code that uses the names sees the same values.
class Material {
 public:
  explicit Material(std::string name = "Material", std::string shader = "Standard");

  const std::string& name() const { return name_; }
  void set_name(std::string name) { name_ = std::move(name); }
  const std::string& shader() const { return shader_; }

  Color color() const { return get_color("_Color"); }
  void set_color(Color c) { set_color("_Color", c); }
  TextureRef main_texture() const { return get_texture("_MainTex"); }
  void set_main_texture(TextureRef t) { set_texture("_MainTex", std::move(t)); }

  /// A property never set reads 0 (floats), transparent black (colours) or nothing (textures).
  void set_float(std::string_view name, float v);
  float get_float(std::string_view name) const;
  void set_color(std::string_view name, Color c);
  Color get_color(std::string_view name) const;
  void set_texture(std::string_view name, TextureRef t);
  TextureRef get_texture(std::string_view name) const;
  bool has_property(std::string_view name) const;

  /// A separate copy named "<name> (Instance)", for one renderer's own changes.
  std::shared_ptr<Material> clone() const;

 private:
  std::string name_;
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, TextureRef, std::less<>> textures_;
};

using MaterialRef = std::shared_ptr<Material>;

/// A new shared material with that colour.
MaterialRef make_material(std::string name, Color color = Color::white(), std::string shader = "Standard");

// ---- scene settings -----------------------------------------------------------------------------

/// The loaded scene's look. Each scene starts from these defaults; its builder sets its own.
struct RenderSettings {
  MaterialRef skybox;   ///< the sky material; its tint is the colour property "_Tint"
  bool fog = false;
  Color fog_color{0.5f, 0.5f, 0.5f, 1};
  float fog_density = 0.01f;
  Color ambient_light{0.2f, 0.2f, 0.2f, 1};
};

// ---- components ---------------------------------------------------------------------------------

enum class LightType : std::uint8_t { directional, point, spot };

/// A light; off while disabled or hidden.
class Light : public Behaviour<Light> {
 public:
  LightType type = LightType::directional;
  Color color() const { return color_; }
  void set_color(Color c) { color_ = c; }
  float intensity = 1;
  float range = 10;  ///< point and spot lights

 private:
  Color color_ = Color::white();
};

/// A camera. `Camera::main()` is the first enabled camera tagged "MainCamera" in scene order.
class Camera : public Behaviour<Camera> {
 public:
  static constexpr std::string_view main_tag = "MainCamera";

  float field_of_view() const { return field_of_view_; }
  /// Vertical field of view in degrees, kept within 1e-5 .. 179.
  void set_field_of_view(float degrees);
  float near_clip = 0.3f;
  float far_clip = 1000;
  /// Cameras draw in order of depth, lower first; the highest draws on top.
  float depth = 0;
  Color clear_color = Color::from_rgba8(49, 77, 121, 0);
  bool orthographic = false;
  float orthographic_size = 5;

  static Ref<Camera> main();
  /// Enabled cameras on active objects, in drawing order (depth, then scene order).
  static std::vector<Ref<Camera>> all_in_draw_order();

 private:
  float field_of_view_ = 60;
};

/// Draws a simple shape with a material, placed by its object's transform. The shape is the unit
/// shape (a 1×1×1 box, a sphere of diameter 1, a 10×10 plane, a 1×1 quad, ...) scaled by `size` and by
/// the object's scale.
class Renderer : public Behaviour<Renderer> {
 public:
  enum class Shape : std::uint8_t { box, sphere, cylinder, capsule, plane, quad };
  Shape shape = Shape::box;
  glm::vec3 size{1, 1, 1};
  glm::vec3 offset{0, 0, 0};  ///< centre in the object's frame

  /// The material shared with other renderers.
  MaterialRef shared_material() const { return shared_; }
  void set_shared_material(MaterialRef m) {
    shared_ = std::move(m);
    own_.reset();
  }
  /// This renderer's own copy, made from the shared one on first use (an empty "Default" one when
  /// there is none); later changes to it touch no other renderer.
  MaterialRef material();
  void set_material(MaterialRef m) { set_shared_material(std::move(m)); }
  /// The material a front end draws with: the own copy when there is one, else the shared one.
  MaterialRef drawn_material() const { return own_ ? own_ : shared_; }

  /// Enabled and on an active object.
  bool visible() const { return is_active_and_enabled(); }

 private:
  MaterialRef shared_;
  MaterialRef own_;
};

std::string_view to_string(Renderer::Shape s);

// ---- the module ---------------------------------------------------------------------------------

/// The scene's render settings, and whether this frame is complete for drawing.
class Rendering : public Module {
 public:
  RenderSettings& settings() { return settings_; }
  const RenderSettings& settings() const { return settings_; }

  /// True from the end of on_gui until the frame's end (where a screen capture may read it).
  bool frame_drawn() const { return frame_drawn_; }
  std::int64_t frames_drawn() const { return frames_drawn_; }

  void render(World& w) override;
  void end_of_frame(World&) override { frame_drawn_ = false; }
  /// Each scene sets its own look; a new one starts from the defaults.
  void scene_unloading(World&) override { settings_ = RenderSettings{}; }

 private:
  RenderSettings settings_;
  bool frame_drawn_ = false;
  std::int64_t frames_drawn_ = 0;
};

/// The running world's rendering module (added on first use).
Rendering& rendering();
/// Shorthand for rendering().settings().
inline RenderSettings& render_settings() { return rendering().settings(); }

}  // namespace engine
