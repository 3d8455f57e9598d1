/*
 * Follows a screenshot from a rendered or supplied frame to a PNG on disk and to the sprite shown
 * in the scene. A button's routine waits for the end of the frame, captures to the cache folder
 * and hands the resulting sprite to an image. The tests start it by name, step one frame, then
 * decode the file with stb_image and compare it with the expected pixels. The screen size and
 * cache path must be set before the capture, which the fixture's constructor does.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "engine/application.h"
#include "engine/capture.h"
#include "engine/ui.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

using engine::Color;
using test_support::TempDir;
using test_support::TestWorld;

namespace {

struct Decoded {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> rgb;
};

// Returns an empty rgb when the file can't be loaded, so callers check the size before indexing.
Decoded decode(const std::string& path) {
  Decoded d;
  // The last argument forces three bytes per pixel in the returned data, while channels still
  // reports what the file itself holds. That is how the test can tell whether an alpha channel was
  // written.
  unsigned char* p = stbi_load(path.c_str(), &d.width, &d.height, &d.channels, 3);
  if (!p) return d;
  d.rgb.assign(p, p + std::size_t(d.width) * std::size_t(d.height) * 3);
  stbi_image_free(p);
  return d;
}

// The screenshot button: at the end of the press's frame, capture to the cache folder and show it.
class ShareButton : public engine::Behaviour<ShareButton> {
 public:
  engine::Ref<engine::Image> ss1;
  std::string file_path;
  // Calling this does not capture at once: the part after the wait runs at the end of the frame,
  // so file_path is empty until then. The sprite is set last, so a capture that fails leaves the
  // image as it was.
  engine::Routine Capture() {
    co_await engine::end_of_frame();
    file_path = (std::filesystem::path(engine::app().temporary_cache_path()) / "shared img.png").string();
    auto shot = engine::capture().capture_to_file(file_path);
    ss1->set_sprite(shot.sprite);
  }
  static void register_operations(engine::Operations<ShareButton>& ops) { ops.add("Capture", &ShareButton::Capture); }
};

struct CaptureFixture : ::testing::Test {
  // Declared before the world so that the folder is removed only after the world is gone.
  TempDir dir;
  TestWorld t;
  engine::Image& picture = t.world.create_object("ss1").add_component<engine::Image>();
  // Built after the picture, because the initializer stores a reference to it in the button.
  ShareButton& button = [this]() -> ShareButton& {
    auto& b = t.world.create_object("SahreBtn").add_component<ShareButton>();
    b.ss1 = picture;
    return b;
  }();
  CaptureFixture() {
    engine::app().set_screen_size(64, 48);
    engine::app().set_temporary_cache_path(dir.file("cache"));
    auto& cam = t.world.create_object("Main Camera").add_component<engine::Camera>();
    cam.object().set_tag("MainCamera");
    // With no frame reader set, this colour is what fills the captured frame.
    cam.clear_color = Color::from_rgba8(12, 200, 34);
  }
};

TEST_F(CaptureFixture, HeadlessFrameIsWrittenAsAPngThatDecodesToTheSamePixels) {
  button.call("Capture");
  t.world.step_frame();
  ASSERT_FALSE(button.file_path.empty());
  Decoded d = decode(button.file_path);
  ASSERT_EQ(d.width, 64);
  ASSERT_EQ(d.height, 48);
  EXPECT_EQ(d.channels, 3);  // RGB, no alpha
  for (std::size_t i = 0; i < d.rgb.size(); i += 3)
    ASSERT_EQ((std::array<int, 3>{d.rgb[i], d.rgb[i + 1], d.rgb[i + 2]}), (std::array<int, 3>{12, 200, 34})) << i;

  auto sprite = picture.sprite();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixels_per_unit, 128.0f);
  EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 64, 48}));
  EXPECT_EQ(sprite->texture->format(), engine::TextureFormat::rgb24);
}

// Supplies the frame from a callback in place of the camera's plain colour, and compares file and
// texture byte for byte.
TEST_F(CaptureFixture, AFrontEndsPixelsSurviveTheRoundTrip) {
  // Every pixel different, so a flipped or shifted row would show.
  engine::capture().set_frame_reader([](int w, int h, std::vector<std::uint8_t>& rgb) {
    rgb.resize(std::size_t(w) * std::size_t(h) * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::size_t o = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
        // With a 64 by 48 frame the largest values are 63 * 4 = 252 and 47 * 5 = 235, so nothing
        // wraps. Red alone identifies the column and green the row.
        rgb[o] = std::uint8_t(x * 4);
        rgb[o + 1] = std::uint8_t(y * 5);
        rgb[o + 2] = std::uint8_t((x + y) & 0xFF);
      }
    return true;
  });
  button.call("Capture");
  t.world.step_frame();
  Decoded d = decode(button.file_path);
  ASSERT_EQ(d.rgb.size(), 64u * 48u * 3u);
  EXPECT_EQ(d.rgb, picture.sprite()->texture->pixels());
  // Byte (10 * 64 + 3) * 3 + 1 = 1930 is the green of column 3 in row 10, and 10 * 5 = 50.
  EXPECT_EQ(d.rgb[(10 * 64 + 3) * 3 + 1], 50);  // row 10 from the top
}

TEST_F(CaptureFixture, ASecondCaptureReplacesTheFileAndReleasesTheFirst) {
  button.call("Capture");
  t.world.step_frame();
  // Held so the old texture can still be asked whether it was released after the image has moved
  // to the new one.
  auto first = picture.sprite();
  t.world.find("Main Camera")->get_component<engine::Camera>()->clear_color = Color::black();
  button.call("Capture");
  t.world.step_frame();
  EXPECT_NE(picture.sprite(), first);
  EXPECT_TRUE(first->texture->released());
  EXPECT_FALSE(picture.sprite()->texture->released());
  Decoded d = decode(button.file_path);
  ASSERT_FALSE(d.rgb.empty());
  // The first capture would have left 12 here.
  EXPECT_EQ(d.rgb[0], 0);  // the new frame's colour
}

TEST_F(CaptureFixture, AFailedWriteEndsTheRoutineBeforeThePicture) {
  std::filesystem::create_directories(dir.file("cache/shared img.png"));  // a folder where the file should go
  button.call("Capture");
  t.world.step_frame();
  test_support::expect_error("ShareButton.routine stopped: can't write");
  // The exception leaves the routine before set_sprite is reached.
  EXPECT_FALSE(picture.sprite());
}

}  // namespace
