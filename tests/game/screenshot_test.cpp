/*
 * Drives the share button through a headless world and checks what a press leaves behind: a PNG on
 * disk, a sprite on ss1 and a canvas that opens later. The fixture wires the button to its image
 * and canvas, then a test presses, steps one frame so that the capture takes place, and reads the
 * results back. The canvas delay runs on game time, so the tests change the time scale and advance
 * the world to separate the capture from the opening.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/application.h"
#include "engine/capture.h"
#include "engine/ui.h"
#include "game/services/SahreBtn.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

namespace {

using engine::Color;

struct Png {
  int width = 0, height = 0, channels = 0;
  std::vector<unsigned char> rgb;
};

// A file that stb_image cannot load gives an empty rgb, which is why the tests assert on rgb
// before indexing it. The last argument forces three bytes per pixel, so a 64 x 48 picture copies
// 9216 bytes, while channels still reports what the file itself holds.
Png decode(const std::string& path) {
  Png d;
  unsigned char* p = stbi_load(path.c_str(), &d.width, &d.height, &d.channels, 3);
  if (!p) return d;
  d.rgb.assign(p, p + std::size_t(d.width) * std::size_t(d.height) * 3);
  stbi_image_free(p);
  return d;
}

// The button, its picture and the canvas over a camera whose clear colour is the headless frame.
struct Screenshot : ::testing::Test {
  test_support::TempDir dir;
  // Must stay ahead of the references below: members initialise in declaration order, and those
  // references are made from t.world.
  test_support::TestWorld t;
  engine::Camera& camera = t.world.create_object("Main Camera").add_component<engine::Camera>();
  engine::Image& ss1 = t.world.create_object("ss1").add_component<engine::Image>();
  engine::Object& canvas = t.world.create_object("ScreenCanvex");
  SahreBtn& button = t.world.create_object("ShareButton").add_component<SahreBtn>();

  Screenshot() {
    engine::app().set_screen_size(64, 48);
    engine::app().set_temporary_cache_path(dir.file("cache"));
    camera.object().set_tag("MainCamera");
    camera.clear_color = Color::from_rgba8(12, 200, 34);
    canvas.set_active(false);
    button.ss1 = engine::Ref<engine::Image>(ss1);
    button.ScreenCanvex = engine::Ref<engine::Object>(canvas);
  }
  std::string expected_path() const { return (std::filesystem::path(dir.file("cache")) / "shared img.png").string(); }
  void press() { ASSERT_TRUE(button.call("ClickSahreBtn")); }
};

TEST_F(Screenshot, APressCapturesAtTheEndOfItsFrameAndOpensTheCanvasASecondLater) {
  press();
  t.world.step_frame();
  EXPECT_EQ(button.filePath, expected_path());
  Png png = decode(button.filePath);
  EXPECT_EQ(png.width, 64);
  EXPECT_EQ(png.height, 48);
  EXPECT_EQ(png.channels, 3);  // RGB without alpha
  ASSERT_FALSE(png.rgb.empty());
  EXPECT_EQ((std::vector<int>{png.rgb[0], png.rgb[1], png.rgb[2]}), (std::vector<int>{12, 200, 34}));
  auto sprite = ss1.sprite();
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 64, 48}));
  EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixels_per_unit, 128.0f);

  // The game still runs until the delay is over.
  EXPECT_FALSE(canvas.active_self());
  EXPECT_EQ(engine::time().scale, 1.0f);
  // With the frame already stepped this stays just short of one second; the next 0.2 s crosses it.
  t.world.run_seconds(0.9);
  EXPECT_FALSE(canvas.active_self());
  t.world.run_seconds(0.2);
  EXPECT_TRUE(canvas.active_self());
  EXPECT_EQ(engine::time().scale, 0.0f);

  ASSERT_TRUE(button.call("PlayGame"));
  EXPECT_FALSE(canvas.active_self());
  EXPECT_EQ(engine::time().scale, 1.0f);
}

TEST_F(Screenshot, ASecondPressOverwritesTheFileAndReleasesTheFirstPicture) {
  press();
  t.world.step_frame();
  auto first = ss1.sprite();
  ASSERT_TRUE(first);
  camera.clear_color = Color::from_rgba8(200, 10, 90);
  press();
  t.world.step_frame();
  auto second = ss1.sprite();
  ASSERT_TRUE(second);
  // The first sprite is kept across the second press so that its texture can be seen to be
  // released once the new picture replaces it.
  EXPECT_NE(second, first);
  EXPECT_TRUE(first->texture->released());
  EXPECT_FALSE(second->texture->released());
  Png png = decode(expected_path());
  ASSERT_FALSE(png.rgb.empty());
  EXPECT_EQ((std::vector<int>{png.rgb[0], png.rgb[1], png.rgb[2]}), (std::vector<int>{200, 10, 90}));
  // Counts the directory entries up to the default end iterator; exactly 1 means that the second
  // press added no file beside the first.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("cache")), {}), 1);
}

TEST_F(Screenshot, WhilePausedThePictureIsTakenButTheCanvasWaitsForGameTime) {
  engine::time().scale = 0;
  press();
  t.world.step_frame();
  EXPECT_TRUE(std::filesystem::exists(expected_path()));
  EXPECT_TRUE(ss1.sprite());
  t.world.run_seconds(3);  // real time only
  EXPECT_FALSE(canvas.active_self());

  engine::time().scale = 1;
  t.world.run_seconds(1.1);
  EXPECT_TRUE(canvas.active_self());
  EXPECT_EQ(engine::time().scale, 0.0f);
  ASSERT_TRUE(button.call("PlayGame"));
  EXPECT_EQ(engine::time().scale, 1.0f);  // not the pause from before the press
}

TEST_F(Screenshot, AFailedWriteLeavesThePictureEmptyButTheCanvasStillOpens) {
  std::filesystem::create_directories(expected_path());  // a folder where the file should go
  press();
  t.world.step_frame();
  test_support::expect_error("SahreBtn.routine stopped");
  EXPECT_FALSE(ss1.sprite());
  // The canvas opening does not depend on the capture routine finishing, so it still comes about a
  // second after the press.
  t.world.run_seconds(1.1);
  EXPECT_TRUE(canvas.active_self());
}

}  // namespace
