/*
 * Turns the current frame into a texture, a PNG file and a sprite. read_screen() asks the
 * installed reader for pixels and falls back to a plain fill; capture_to_file() builds on it, and
 * keeps the result in last_ so that the next capture can release the texture.
 */
#include "engine/capture.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "engine/application.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

TextureRef Capture::read_screen() {
  Application& a = app();
  const int w = a.screen_width(), h = a.screen_height();
  Rendering& r = rendering();
  if (r.frames_drawn() > 0 && !r.frame_drawn())
    log_warning("screen read outside the end of a frame; it shows the frame drawn last");

  auto tex = std::make_shared<Texture>(w, h, TextureFormat::rgb24, "Screen Capture");
  bool read = false;
  if (reader_) {
    std::vector<std::uint8_t> rgb;
    // A reader that reports success with the wrong byte count is treated as failed, so the
    // texture's buffer keeps its size.
    read = reader_(w, h, rgb) && rgb.size() == tex->pixels().size();
    if (read) tex->pixels() = std::move(rgb);
    else log_warning("the front end could not read the frame; the capture is blank");
  }
  if (!read) {
    // A dead camera must be tested first, because dereferencing it would throw MissingReference.
    Ref<Camera> cam = Camera::main();
    Color clear = cam.alive() ? cam->clear_color : Color::black();
    clear.a = 1;
    tex->fill(clear);
  }
  return tex;
}

ScreenCapture Capture::capture_to_file(const std::string& path) {
  TextureRef tex = read_screen();
  if (last_.texture && last_.texture != tex) last_.texture->release();
  // Stored before the write, which can throw: last_ then holds the texture with a null sprite, and
  // the next capture still releases it.
  last_ = {tex, nullptr, path};
  write_all_bytes(path, tex->encode_png());
  last_.sprite = make_sprite(tex, {0, 0, float(tex->width()), float(tex->height())}, {0.5f, 0.5f},
                             sprite_pixels_per_unit);
  last_.sprite->name = "Screen Capture";
  log_info("screen captured to " + path + " (" + std::to_string(tex->width()) + "x" +
           std::to_string(tex->height()) + ")");
  return last_;
}

Capture& capture() { return World::current().module_or_add<Capture>(); }

void write_all_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("can't write " + path + ": " + std::strerror(errno));
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  f.close();
  // Checked after close(), since buffered bytes may reach the disk only there and a full disk
  // would otherwise go unnoticed.
  if (!f) throw std::runtime_error("writing " + path + " failed: " + std::strerror(errno));
}

}  // namespace engine
