#pragma once
// Screen capture: the frame that was drawn, read into an RGB texture at the end of the frame
// (co_await engine::end_of_frame() first), encoded as PNG, written to a file and made into a sprite.
//
//   co_await engine::end_of_frame();
//   auto shot = engine::capture().capture_to_file(engine::app().temporary_cache_path() + "/shared img.png");
//   ss1->set_sprite(shot.sprite);
//
// Headless runs have no pixels: the frame is the screen's size in the main camera's clear colour. A
// window front end installs a frame reader that copies the real pixels.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/module.h"
#include "engine/rendering.h"

namespace engine {

/// Fills `rgb` with width × height × 3 bytes of the drawn frame, rows from the top. False when it
/// can't (the headless frame is used then).
using FrameReader = std::function<bool(int width, int height, std::vector<std::uint8_t>& rgb)>;

struct ScreenCapture {
  TextureRef texture;  ///< RGB, 8 bits per channel, the screen's size
  SpriteRef sprite;    ///< all of the texture, pivot at the centre, 128 pixels per unit
  std::string path;    ///< where the PNG went
};

class Capture : public Module {
 public:
  static constexpr float sprite_pixels_per_unit = 128;

  void set_frame_reader(FrameReader reader) { reader_ = std::move(reader); }

  /// A new RGB texture of the screen's size holding the drawn frame.
  TextureRef read_screen();
  /// read_screen, its PNG written to `path` (replacing any file there), and a sprite of it. The
  /// previous capture's texture is released as the new one is read, so captures don't pile up.
  /// Throws std::runtime_error when the file can't be written: in a routine, the guard logs it and
  /// ends the routine before any sprite is made.
  ScreenCapture capture_to_file(const std::string& path);
  /// The last capture (texture, and sprite once it was made).
  const ScreenCapture& last() const { return last_; }

 private:
  FrameReader reader_;
  ScreenCapture last_;
};

/// The running world's capture module (added on first use).
Capture& capture();

/// Writes every byte to `path`, replacing the file. Throws std::runtime_error naming the path.
void write_all_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace engine
