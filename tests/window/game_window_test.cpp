// The game itself in a window: the main menu's play button, the command line's screenshot of the
// city, and links handed to the desktop.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "app/window/url_open.h"
#include "content/content.h"
#include "engine/ui_pointer.h"
#include "tests/support/fixtures.h"
#include "tests/window/window_fixture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

using test_support::WindowWorld;

namespace {

// Packs each pixel into one number, red highest: the bytes 255, 128, 0 become 0xFF8000. The bound
// on i + 2 skips an incomplete pixel at the end and makes an empty picture give an empty set.
std::set<std::uint32_t> colours(const std::vector<std::uint8_t>& rgb) {
  std::set<std::uint32_t> out;
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) out.insert(std::uint32_t(rgb[i]) << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return out;
}

TEST(GameWindow, ClickingPlayOnTheMainMenuChangesWhatIsShown) {
  WindowWorld w;
  content::register_all(w.world);
  w.world.load_scene_now("mainmenu");
  OPEN_WINDOW_OR_SKIP(w, 640, 360);
  w.frames(2);
  engine::Ref<engine::Object> play = w.world.find("PlayButton");
  ASSERT_TRUE(play.alive());
  // The position is taken while the button is still on screen, because the same spot is read again
  // after the click has hidden it.
  glm::vec2 at = engine::screen_rect(*play).center();
  test_support::Rgb before = w.pixel(at.x, at.y);
  // A copy of the whole frame from before the click, to compare with the one drawn afterwards.
  auto menu = w.front->last_frame();
  w.click(at);
  w.frames(3);
  EXPECT_FALSE(play->active_in_hierarchy());
  EXPECT_FALSE(test_support::near(w.pixel(at.x, at.y), before, 20)) << test_support::show(before);
  EXPECT_NE(w.front->last_frame(), menu);
}

// The joystick belongs to the world HUD: the black fade and the screenshot preview lie over it.
TEST(GameWindow, TheJoystickLiesUnderTheFadeAndTheScreenshotPreview) {
  WindowWorld w;
  content::register_all(w.world);
  w.world.prefs().set_int("SetPref", 1);
  w.world.load_scene_now("OpenWorldGamePlay");
  OPEN_WINDOW_OR_SKIP(w, 640, 360);
  w.frames(30);
  ASSERT_TRUE(engine::pointers().joystick().shown);
  // Kept as a fixed point, so the three readings below are of the same pixel.
  const glm::vec2 knob = engine::pointers().joystick().centre;
  auto brightness = [&] {
    const test_support::Rgb c = w.pixel(knob.x, knob.y);
    return c[0] + c[1] + c[2];
  };
  // The sum of three channels, from 0 to 765. The first reading must pass 450, so that the darker
  // readings later really mean something lies over the knob.
  const int shown = brightness();
  EXPECT_GT(shown, 3 * 150) << "the knob is light";
  engine::Ref<engine::Object> fade = w.world.find_including_inactive("FadeIn");
  engine::Ref<engine::Object> preview = w.world.find_including_inactive("ScreenCanvex");
  ASSERT_TRUE(fade.alive() && preview.alive());
  fade->set_active(true);
  w.frames(2);
  EXPECT_LT(brightness(), 3 * 8) << "the fade is black over the knob";
  // The fade goes off before the preview comes on; otherwise its black would pass for the
  // preview's dim. A knob that read 600 must now read below 200.
  fade->set_active(false);
  preview->set_active(true);
  w.frames(2);
  EXPECT_LT(brightness(), shown / 3) << "the preview's dim lies over the knob";
}

TEST(GameWindow, TheScreenshotOptionWritesThePlayedFrameAtTheWindowsSize) {
  if (!app::window::display_available()) GTEST_SKIP() << "no display";
  test_support::TempDir dir;
  std::string png = dir.file("city.png");
  int rc = test_support::run_program({CITYDRIVE_BINARY_DIR "/app/citydrive", "--window", "--fresh", "--prefs",
                                      dir.file("prefs.db"), "--scene", "OpenWorldGamePlay", "--seconds", "2", "--size",
                                      "400x240", "--screenshot", png});
  ASSERT_EQ(rc, 0);
  int width = 0, height = 0, channels = 0;
  unsigned char* p = stbi_load(png.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(p, nullptr) << "not a PNG: " << png;
  // Three channels were asked for, so the buffer holds width * height * 3 bytes whatever the PNG
  // stores. It is copied and freed here, before any check.
  std::vector<std::uint8_t> rgb(p, p + std::size_t(width) * std::size_t(height) * 3);
  stbi_image_free(p);
  EXPECT_EQ(width, 400);
  EXPECT_EQ(height, 240);
  // A blank or single-colour frame would also have the right size; more than 50 colours means that
  // something was drawn.
  EXPECT_GT(colours(rgb).size(), 50u);
}

TEST(UrlOpener, TheLinkReachesTheProgramAsOneArgumentAndOnlyWebLinksGo) {
  test_support::TempDir dir;
  std::string program = dir.file("opener.sh"), out = dir.file("args.txt");
  {
    // The inner block closes the script before it is run, since the system refuses to execute a
    // file that is still open for writing.
    std::ofstream f(program);
    // The script writes the number of its arguments and then the first one, each on its own line,
    // for the test to read back.
    f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out << "'\n";
  }
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  app::window::UrlOpener opener(program);

  // Full of characters that a shell would act on. A link split or expanded on the way would change
  // the count or the text.
  const std::string link = "https://example.com/a;touch${IFS}x&b=$(id)|c";
  pid_t pid = opener.open(link);
  ASSERT_GT(pid, 0);
  int status = 0;
  // The program runs on its own, so its output is read only after it has ended.
  waitpid(pid, &status, 0);
  std::ifstream f(out);
  std::string count, arg;
  std::getline(f, count);
  std::getline(f, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, link);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "x"));

  // The first run's output is removed, so a file found at the end would mean that a refused link
  // had started the program.
  std::filesystem::remove(out);
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c"}) {
    EXPECT_EQ(opener.open(refused), -1) << refused;
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

}  // namespace
