/*
 * Keeps textures as 8-bit pixels in memory and builds sprites, materials and camera choices on top
 * of them. Colours are floats in the interface: writing a pixel clamps and rounds them to bytes,
 * reading divides the bytes back. Sprites hold a shared reference to their texture, and a renderer
 * starts from a shared material until someone asks for its own copy. Cameras and the rendering
 * module are looked up in the current world. Rendering a frame here draws no pixels; it sets a
 * flag and raises a counter.
 */
#include "engine/rendering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/world.h"

// The one definition of the PNG writer, private to this file.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace engine {

// ---- colour -------------------------------------------------------------------------------------

Color Color::from_rgba8(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  // Dividing by 255 rather than 256 makes 255 exactly 1.0, and a byte survives the trip through
  // float: 128 becomes about 0.502, which to8 rounds back to 128.
  return {float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}

namespace {
std::uint8_t to8(float v) {
  // Written as a negated test because every comparison with NaN is false; `v <= 0` would let NaN
  // through to lround.
  if (!(v > 0)) return 0;  // NaN and negatives
  if (v >= 1) return 255;
  // Rounds to nearest instead of truncating: 0.5 gives 127.5, stored as 128.
  return std::uint8_t(std::lround(v * 255.0f));
}
}  // namespace

std::uint8_t Color::r8() const { return to8(r); }
std::uint8_t Color::g8() const { return to8(g); }
std::uint8_t Color::b8() const { return to8(b); }
std::uint8_t Color::a8() const { return to8(a); }

std::string to_string(const Color& c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.3f, %.3f, %.3f, %.3f)", double(c.r), double(c.g), double(c.b), double(c.a));
  return buf;
}

namespace {

int hex_digit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

struct NamedColor {
  const char* name;
  std::uint32_t rgb;
};

// Keys must be lower case, since the parser lowers its input before comparing. Values are 0xRRGGBB
// without alpha.
constexpr NamedColor named_colors[] = {
    {"red", 0xFF0000},     {"cyan", 0x00FFFF},   {"blue", 0x0000FF},      {"darkblue", 0x0000A0},
    {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00},  {"lime", 0x00FF00},
    {"fuchsia", 0xFF00FF}, {"white", 0xFFFFFF},  {"silver", 0xC0C0C0},    {"grey", 0x808080},
    {"gray", 0x808080},    {"black", 0x000000},  {"orange", 0xFFA500},    {"brown", 0xA52A2A},
    {"maroon", 0x800000},  {"green", 0x008000},  {"olive", 0x808000},     {"navy", 0x000080},
    {"teal", 0x008080},    {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF},
};

}  // namespace

std::optional<Color> parse_html_color(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() == '#') {
    std::string_view hex = text.substr(1);
    int digits[8];
    // Checked before the loop, so `digits` can't overrun its eight slots; a lone "#" is refused
    // here too.
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (std::size_t i = 0; i < hex.size(); ++i)
      if ((digits[i] = hex_digit(hex[i])) < 0) return std::nullopt;
    // Alpha starts at 255, so the three- and six-digit forms come out opaque.
    std::uint8_t ch[4] = {0, 0, 0, 255};
    if (hex.size() <= 4) {
      // Multiplying by 17 doubles the digit, as in CSS short form: 8 becomes 0x88 (136) and F
      // becomes 0xFF (255).
      for (std::size_t i = 0; i < hex.size(); ++i) ch[i] = std::uint8_t(digits[i] * 17);
    } else {
      for (std::size_t i = 0; i < hex.size() / 2; ++i) ch[i] = std::uint8_t(digits[2 * i] * 16 + digits[2 * i + 1]);
    }
    return Color::from_rgba8(ch[0], ch[1], ch[2], ch[3]);
  }
  std::string lower(text);
  // The cast matters: tolower on a negative char, as in non-ASCII text, is undefined.
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  for (const NamedColor& n : named_colors)
    if (lower == n.name)
      return Color::from_rgba8(std::uint8_t(n.rgb >> 16), std::uint8_t(n.rgb >> 8), std::uint8_t(n.rgb));
  return std::nullopt;
}

// ---- textures and sprites -----------------------------------------------------------------------

Texture::Texture(int width, int height, TextureFormat format, std::string name)
    : width_(width), height_(height), format_(format), name_(std::move(name)) {
  // Has to come before the allocation, where a negative size cast to size_t would turn into a huge
  // count.
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("a texture needs a positive size, not " + std::to_string(width) + "x" +
                                std::to_string(height));
  pixels_.assign(std::size_t(width) * std::size_t(height) * std::size_t(channels()), 0);
}

std::size_t Texture::offset(int x, int y) const {
  if (released_) throw std::out_of_range("texture \"" + name_ + "\" was released");
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside a " +
                            std::to_string(width_) + "x" + std::to_string(height_) + " texture");
  // Rows are packed without padding. With width 4 and four channels, pixel (1, 2) starts at (2 * 4
  // + 1) * 4 = 36.
  return (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * std::size_t(channels());
}

Color Texture::pixel(int x, int y) const {
  std::size_t o = offset(x, y);
  // A format without an alpha channel reads as opaque; set_pixel drops the alpha for it.
  std::uint8_t a = channels() == 4 ? pixels_[o + 3] : 255;
  return Color::from_rgba8(pixels_[o], pixels_[o + 1], pixels_[o + 2], a);
}

void Texture::set_pixel(int x, int y, Color c) {
  std::size_t o = offset(x, y);
  pixels_[o] = c.r8();
  pixels_[o + 1] = c.g8();
  pixels_[o + 2] = c.b8();
  if (channels() == 4) pixels_[o + 3] = c.a8();
}

void Texture::fill(Color c) {
  // Filling a released texture does nothing, whereas pixel and set_pixel throw through offset.
  if (released_) return;
  const std::uint8_t px[4] = {c.r8(), c.g8(), c.b8(), c.a8()};
  const std::size_t n = std::size_t(channels());
  for (std::size_t i = 0; i < pixels_.size(); i += n)
    for (std::size_t k = 0; k < n; ++k) pixels_[i + k] = px[k];
}

void Texture::release() {
  released_ = true;
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity. The
  // width and height stay readable.
  std::vector<std::uint8_t>().swap(pixels_);
}

std::vector<std::uint8_t> Texture::encode_png() const {
  if (released_) throw std::runtime_error("texture \"" + name_ + "\" was released; nothing to encode");
  std::vector<std::uint8_t> out;
  // The writer takes a plain function pointer, so the lambda captures nothing and gets the output
  // vector through `context`. It appends, so data may arrive in several pieces.
  auto sink = [](void* context, void* data, int size) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    static_cast<std::vector<std::uint8_t>*>(context)->insert(static_cast<std::vector<std::uint8_t>*>(context)->end(),
                                                            bytes, bytes + size);
  };
  int ok = stbi_write_png_to_func(sink, &out, width_, height_, channels(), pixels_.data(), width_ * channels());
  if (!ok || out.empty()) throw std::runtime_error("PNG encoding of texture \"" + name_ + "\" failed");
  return out;
}

SpriteRef make_sprite(TextureRef texture, Rect rect, glm::vec2 pivot, float pixels_per_unit) {
  if (!texture) throw std::invalid_argument("a sprite needs a texture");
  // The negated form also refuses NaN.
  if (!(pixels_per_unit > 0)) throw std::invalid_argument("pixels per unit must be positive");
  // The far edges may touch the texture's border, so a rectangle covering the whole texture is
  // valid.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
      rect.x + rect.width > float(texture->width()) || rect.y + rect.height > float(texture->height()))
    throw std::invalid_argument("the sprite's rectangle is outside its " + std::to_string(texture->width()) + "x" +
                                std::to_string(texture->height()) + " texture");
  auto s = std::make_shared<Sprite>();
  // Must run before the next line, which moves `texture` away and leaves it null.
  s->name = texture->name();
  s->texture = std::move(texture);
  s->rect = rect;
  s->pivot = pivot;
  s->pixels_per_unit = pixels_per_unit;
  return s;
}

SpriteRef make_solid_sprite(std::string name, Color color, int width, int height) {
  auto t = std::make_shared<Texture>(width, height, TextureFormat::rgba32, name);
  t->fill(color);
  return make_sprite(t, {0, 0, float(width), float(height)});
}

// ---- materials ----------------------------------------------------------------------------------

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {
  colors_.emplace("_Color", Color::white());
}

void Material::set_float(std::string_view name, float v) { floats_.insert_or_assign(std::string(name), v); }

float Material::get_float(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Material::set_color(std::string_view name, Color c) { colors_.insert_or_assign(std::string(name), c); }

Color Material::get_color(std::string_view name) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? Color::clear() : it->second;
}

void Material::set_texture(std::string_view name, TextureRef t) { textures_.insert_or_assign(std::string(name), std::move(t)); }

TextureRef Material::get_texture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

bool Material::has_property(std::string_view name) const {
  // Floats, colours and textures live in separate maps, so one name can exist in each. This also
  // tells a missing float from a stored 0, which get_float can't.
  return floats_.count(name) || colors_.count(name) || textures_.count(name);
}

std::shared_ptr<Material> Material::clone() const {
  // Copies the property maps, but textures are held by reference: both materials still show the
  // same pixels.
  auto m = std::make_shared<Material>(*this);
  m->name_ = name_ + " (Instance)";
  return m;
}

MaterialRef make_material(std::string name, Color color, std::string shader) {
  auto m = std::make_shared<Material>(std::move(name), std::move(shader));
  m->set_color(color);
  return m;
}

// ---- components ---------------------------------------------------------------------------------

void Camera::set_field_of_view(float degrees) {
  // clamp would pass NaN straight through, so the previous angle is kept instead.
  if (std::isnan(degrees)) return;
  field_of_view_ = std::clamp(degrees, 1e-5f, 179.0f);
}

Ref<Camera> Camera::main() {
  Ref<Camera> found;
  World::current().for_each_object([&](Object& o) {
    // The visit can't be cut short, so once a camera is found the remaining objects are skipped
    // here. The first enabled camera in visiting order wins.
    if (found.alive() || !o.active_in_hierarchy() || o.is_being_destroyed() || o.tag() != main_tag) return;
    for (auto& c : o.get_components<Camera>())
      if (c->enabled()) {
        found = c;
        return;
      }
  });
  return found;
}

std::vector<Ref<Camera>> Camera::all_in_draw_order() {
  std::vector<Ref<Camera>> cams;
  for (auto& c : World::current().find_objects_of_type<Camera>())
    if (c->enabled()) cams.push_back(c);
  // Stable, so cameras of equal depth keep the order in which the world listed them.
  std::stable_sort(cams.begin(), cams.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) { return a->depth < b->depth; });
  return cams;
}

std::string_view to_string(Renderer::Shape s) {
  using Shape = Renderer::Shape;
  switch (s) {
    case Shape::box: return "box";
    case Shape::sphere: return "sphere";
    case Shape::cylinder: return "cylinder";
    case Shape::capsule: return "capsule";
    case Shape::plane: return "plane";
    case Shape::quad: return "quad";
  }
  // Reached only by a value outside the enum.
  return "shape";
}

MaterialRef Renderer::material() {
  // The copy is made on first request and then reused, so edits through it leave other users of
  // the shared material alone. Values set on the shared material afterwards don't reach it.
  if (!own_) own_ = shared_ ? shared_->clone() : std::make_shared<Material>("Default (Instance)");
  return own_;
}

// ---- the module ---------------------------------------------------------------------------------

void Rendering::render(World&) {
  frame_drawn_ = true;
  ++frames_drawn_;
}

Rendering& rendering() { return World::current().module_or_add<Rendering>(); }

}  // namespace engine
