#pragma once
// GL copies of the engine's textures, made on first use and refreshed when the pixels change.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "app/window/gl.h"
#include "engine/rendering.h"

namespace app::window {

class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  /// The GL texture holding `t`'s pixels; 0 for none or a released one.
  GLuint get(const engine::TextureRef& t);
  /// Frees the copies of textures nobody holds any more.
  void purge();

 private:
  struct Entry {
    std::weak_ptr<engine::Texture> texture;
    GLuint id = 0;
    std::uint64_t fingerprint = 0;
  };
  std::unordered_map<const engine::Texture*, Entry> entries_;
};

/// A cheap fingerprint of the pixels (size and an even sample of the bytes): a change of content
/// almost always changes it, at a fixed cost per frame however big the texture.
std::uint64_t fingerprint(const engine::Texture& t);

}  // namespace app::window
