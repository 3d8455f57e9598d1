/*
 * Keeps one GL texture per engine texture, keyed by the engine object's address, and uploads again
 * when a hash of size and sampled bytes differs from the stored one. get() rehashes a usable
 * texture on each call, and purge() drops entries whose weak pointer has expired.
 */
#include "app/window/textures.h"

#include <algorithm>

namespace app::window {

std::uint64_t fingerprint(const engine::Texture& t) {
  const auto& px = t.pixels();
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  mix(std::uint64_t(t.width()) << 32 | std::uint32_t(t.height()));
  mix(px.size());
  const std::size_t samples = 2048;
  const std::size_t step = std::max<std::size_t>(1, px.size() / samples);
  // The offset sits above the byte's eight bits, so equal bytes at different places mix
  // differently. The step rounds down: 1,000,000 bytes give a step of 488 and 2050 samples.
  for (std::size_t i = 0; i < px.size(); i += step) mix(px[i] | (std::uint64_t(i) << 8));
  return h;
}

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_) gl::DeleteTextures(1, &e.id);
}

GLuint TextureCache::get(const engine::TextureRef& t) {
  if (!t || t->released() || t->pixels().empty() || t->width() < 1 || t->height() < 1) return 0;
  Entry& e = entries_[t.get()];
  // A new texture at the address of a dead one is a different texture.
  if (e.id && e.texture.lock() != t) e.fingerprint = 0;
  std::uint64_t f = fingerprint(*t);
  if (e.id && e.fingerprint == f) return e.id;
  if (!e.id) gl::GenTextures(1, &e.id);
  e.texture = t;
  e.fingerprint = f;
  gl::BindTexture(GL_TEXTURE_2D, e.id);
  // RGB rows are packed, while GL's default alignment of 4 expects padding: a row 5 pixels wide
  // has 15 bytes and would be read as 16.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const bool rgb = t->format() == engine::TextureFormat::rgb24;
  // Rows go up from the top, as the engine holds them: texture row 0 is the image's top.
  gl::TexImage2D(GL_TEXTURE_2D, 0, rgb ? GL_RGB8 : GL_RGBA8, t->width(), t->height(), 0, rgb ? GL_RGB : GL_RGBA,
                 GL_UNSIGNED_BYTE, t->pixels().data());
  // No mipmaps are uploaded, and GL's default minifying filter needs them, so the texture would be
  // incomplete without this.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return e.id;
}

void TextureCache::purge() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      gl::DeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace app::window
