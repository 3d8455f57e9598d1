// The window front end under a real GL context: what is drawn, what a click or a key does, what a
// capture reads.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/application.h"
#include "engine/capture.h"
#include "engine/input.h"
#include "app/window/overlay.h"
#include "content/key_actions.h"
#include "engine/packages/mobile_controls.h"
#include "sdk/services.h"
#include "tests/support/fixtures.h"
#include "tests/window/window_fixture.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

using engine::Color;
using test_support::near;
using test_support::Rgb;
using test_support::show;
using test_support::WindowWorld;

namespace {

// ---- the UI -------------------------------------------------------------------------------------

struct ClickCase {
  // Handed to `set_interactable` before the first frame, so it holds for the whole test.
  bool interactable;
  Rgb button_look;  // the button's middle after the mouse went over it
  // Whether the listener is expected to run, and with it whether the background turns green.
  bool clicked;
};

class ButtonClick : public ::testing::TestWithParam<ClickCase> {};

// The listener both counts and repaints the background, so one click is checked twice: that the
// callback ran, and that its change reached the drawn pixels.
TEST_P(ButtonClick, APressAndReleaseBetweenTwoFramesClicksAndChangesTheScreen) {
  const ClickCase& c = GetParam();
  int clicks = 0;
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w);
  engine::Object& canvas = w.canvas();
  // Made before the button so that the button is drawn over it; the check of the middle pixel
  // relies on that order.
  engine::Image& background = w.fill(canvas, {0, 0, 1, 1});
  engine::Image& face = w.panel(canvas, "Button", {0.5f, 0.5f}, {0, 0}, {120, 60}, Color::white());
  auto& button = face.object().add_component<engine::Button>();
  button.set_interactable(c.interactable);
  button.add_listener("Test.Toggle", [&] {
    ++clicks;
    background.set_color({0, 1, 0, 1});
  });
  w.frames(2);
  // At 480 x 270 the button covers x 180 to 300 and y 105 to 165, so (5, 5) shows bare background.
  // It must be blue here, or the green seen later would prove nothing.
  ASSERT_TRUE(near(w.pixel(5, 5), {0, 0, 255})) << show(w.pixel(5, 5));

  glm::vec2 middle{w.width() * 0.5f, w.height() * 0.5f};
  w.click(middle);
  w.frames(3);
  EXPECT_EQ(clicks, c.clicked ? 1 : 0);
  EXPECT_TRUE(near(w.pixel(5, 5), c.clicked ? Rgb{0, 255, 0} : Rgb{0, 0, 255})) << show(w.pixel(5, 5));
  // The click leaves the mouse over the button, so an interactable one shows its hover tint rather
  // than plain white.
  EXPECT_TRUE(near(w.pixel(middle.x, middle.y), c.button_look, 8)) << show(w.pixel(middle.x, middle.y));
}

// The greyed numbers are a blend with the blue background, which stays blue because no click
// lands: a grey of about 200 at half opacity gives 100 in red and green, and 100 + 127 = 227 in
// blue.
INSTANTIATE_TEST_SUITE_P(Interactable, ButtonClick,
                         ::testing::Values(ClickCase{true, {245, 245, 245}, true},     // hovered tint
                                           ClickCase{false, {99, 99, 227}, false}));  // greyed, half see-through

struct FillCase {
  engine::FillMethod method;
  // Which edge or corner the fill grows from; its meaning depends on the method. For horizontal, 0
  // starts at the left and 1 at the right.
  int origin;
  float amount;
  glm::vec2 inside, outside;  // 0..1 of the image
};

// Each case names one point the fill must cover and one it must leave bare, so a wrong origin,
// direction or share shows up at one of the two.
class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, AFilledImageCoversItsShareFromItsOrigin) {
  const FillCase& c = GetParam();
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w);
  engine::Object& canvas = w.canvas();
  w.fill(canvas, Color::black());
  engine::Image& img = w.panel(canvas, "Bar", {0.5f, 0.5f}, {0, 0}, {200, 200}, {1, 0, 0, 1});
  img.type = engine::ImageType::filled;
  img.fill_method = c.method;
  img.fill_origin = c.origin;
  img.set_fill_amount(c.amount);
  w.frames(1);
  engine::Rect r = engine::screen_rect(img.object());
  // Turns a 0..1 point of the image, y up, into a screen pixel. In a 480 x 270 window the image
  // starts at (140, 35), so (0.25, 0.5) is read at (190, 135).
  auto at = [&](glm::vec2 f) { return w.pixel(r.x + f.x * r.width, r.y + f.y * r.height); };
  EXPECT_TRUE(near(at(c.inside), {255, 0, 0})) << show(at(c.inside));
  EXPECT_TRUE(near(at(c.outside), {0, 0, 0})) << show(at(c.outside));
}

// The points keep clear of the fill's edge, so rounding can't flip a result. The vertical quarter
// ends at 0.25 of the height, between 0.1 and 0.6; the two points of the last case mirror each
// other across the image's diagonal.
INSTANTIATE_TEST_SUITE_P(
    Methods, Fill,
    ::testing::Values(FillCase{engine::FillMethod::horizontal, 0, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
                      FillCase{engine::FillMethod::horizontal, 1, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}},
                      FillCase{engine::FillMethod::vertical, 0, 0.25f, {0.5f, 0.1f}, {0.5f, 0.6f}},
                      // Clockwise from the bottom: the left half first.
                      FillCase{engine::FillMethod::radial360, 0, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
                      FillCase{engine::FillMethod::radial360, 0, 0.25f, {0.25f, 0.3f}, {0.25f, 0.75f}},
                      FillCase{engine::FillMethod::radial90, 0, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}}));

// Five items of 100 px make a row of 500 px behind a 200 px view, so two show at a time. Position
// 0 shows items 0 and 1; position 1 moves the row by 500 - 200 = 300 px and shows items 3 and 4.
TEST(Window, AScrollViewShowsItsItemsForItsPositionClippedAndClickableWhereTheyAreDrawn) {
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w);
  engine::Object& canvas = w.canvas();
  w.fill(canvas, Color::black());
  engine::Object& scroll = w.world.create_object("Scroll", &canvas);
  scroll.add_component<engine::RectLayout>().place({0.5f, 0.5f}, {0, 0}, {200, 100});
  auto& view = scroll.add_component<engine::ScrollView>();
  // Viewport and Content are given no size here; what the test expects of the scroll range follows
  // from the items alone.
  engine::Object& port = w.world.create_object("Viewport", &scroll);
  engine::Object& content = w.world.create_object("Content", &port);
  view.viewport = engine::Ref<engine::Object>(port);
  view.content = engine::Ref<engine::Object>(content);
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}};
  std::vector<int> clicked;
  for (int i = 0; i < 5; ++i) {
    // Items are placed by their middle: item 3 sits at 50 + 300 = 350 and so spans 300 to 400 of
    // the row.
    engine::Image& item = w.panel(content, "Item" + std::to_string(i), {0, 0.5f}, {50 + 100.0f * float(i), 0}, {100, 100},
                                  colours[i]);
    // `i` is captured by value because the loop variable is gone by the time a click runs the
    // listener; `clicked` is shared by reference and outlives the clicks.
    item.object().add_component<engine::Button>().add_listener("Test.Item", [&clicked, i] { clicked.push_back(i); });
  }
  w.frames(1);
  engine::Rect v = engine::screen_rect(scroll);
  // These points are 50 and 150 px into the view, the middles of the two visible items at either
  // end of the scroll range.
  glm::vec2 left{v.x + v.width * 0.25f, v.center().y}, right{v.x + v.width * 0.75f, v.center().y};
  // The tolerance of 12 lets a hovered item pass too: the hover tint brings 255 down to about 245,
  // which the default of 6 would reject.
  EXPECT_TRUE(near(w.pixel(left.x, left.y), {255, 0, 0}, 12)) << show(w.pixel(left.x, left.y));
  EXPECT_TRUE(near(w.pixel(right.x, right.y), {0, 255, 0}, 12)) << show(w.pixel(right.x, right.y));  // maybe hovered
  EXPECT_TRUE(near(w.pixel(v.x + v.width + 20, left.y), {0, 0, 0}));  // the third item is clipped

  view.set_horizontal_normalized_position(1);
  w.frames(1);
  EXPECT_TRUE(near(w.pixel(left.x, left.y), {255, 255, 0}, 12)) << show(w.pixel(left.x, left.y));
  EXPECT_TRUE(near(w.pixel(right.x, right.y), {255, 0, 255}, 12)) << show(w.pixel(right.x, right.y));
  // Item 0 was drawn at this spot before the scroll. Expecting exactly one click on item 3 shows
  // that hit testing follows the scrolled position.
  w.click(left);
  w.frames(2);
  EXPECT_EQ(clicked, std::vector<int>{3});
}

// The parameter is the font folder handed to the window. With a folder that doesn't exist, text
// must still be drawn, and still inside its rectangle.
class TextFaces : public ::testing::TestWithParam<const char*> {};

TEST_P(TextFaces, TextIsDrawnInsideItsRectangleWithOrWithoutTheFontFile) {
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w, 480, 270, "", GetParam());
  engine::Object& canvas = w.canvas();
  w.fill(canvas, Color::black());
  engine::Object& o = w.world.create_object("Label", &canvas);
  o.add_component<engine::RectLayout>().place({0.5f, 0.5f}, {0, 0}, {300, 60});
  auto& text = o.add_component<engine::Text>();
  text.set_text("Hello <b>city</b>");
  text.font_size = 32;
  text.alignment = engine::TextAnchor::middle_center;
  w.frames(1);
  engine::Rect r = engine::screen_rect(o);
  // The two counts catch opposite failures: too few lit pixels inside means no text was drawn, and
  // a single one outside means it spilled over.
  int lit_inside = 0, lit_outside = 0;
  for (int y = 0; y < w.height(); ++y)
    for (int x = 0; x < w.width(); ++x) {
      // Over black, a threshold of half brightness leaves out the faint pixels of smoothed letter
      // edges.
      bool lit = w.pixel(float(x), float(y))[0] > 128;
      // The half added to each coordinate tests the pixel's centre, so pixels on the rectangle's
      // border fall clearly on one side.
      bool inside = r.contains({float(x) + 0.5f, float(y) + 0.5f});
      (inside ? lit_inside : lit_outside) += lit ? 1 : 0;
    }
  EXPECT_GT(lit_inside, 150);
  EXPECT_EQ(lit_outside, 0);
}

INSTANTIATE_TEST_SUITE_P(Faces, TextFaces, ::testing::Values("", "/nonexistent-font-folder"));

// Draws its label from `on_gui`, with no canvas or layout involved, so the rectangle is taken
// straight as screen coordinates.
class GuiLabel : public engine::Behaviour<GuiLabel> {
 public:
  void on_gui() override {
    engine::gui::Style style;
    style.font_size = 28;
    style.text_color = {1, 0, 0, 1};
    // y counts down from the top here, unlike the canvas: the label takes the rows 10 to 50 below
    // the window's top edge.
    engine::gui::label({10, 10, 300, 40}, "HELLO", style);
  }
};

TEST(Window, TheImmediateModeLabelMeasuresFromTheTopLeft) {
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w);
  w.world.create_object("Gui").add_component<GuiLabel>();
  w.frames(3);
  // `red_top` counts red pixels inside the label's rectangle and `red_bottom` those anywhere else
  // in the window, not just near the bottom.
  int red_top = 0, red_bottom = 0;
  for (int y = 0; y < w.height(); ++y)
    for (int x = 0; x < w.width(); ++x) {
      Rgb c = w.pixel(float(x), float(y));
      bool red = c[0] > 150 && c[1] < 80;
      // The label's rectangle turned into y-up pixels: in a window 270 high, rows 10 to 50 from
      // the top become y from 220 up to 260.
      bool in_label = x >= 10 && x < 310 && y >= w.height() - 50 && y < w.height() - 10;
      (in_label ? red_top : red_bottom) += red ? 1 : 0;
    }
  EXPECT_GT(red_top, 100);
  EXPECT_EQ(red_bottom, 0);
}

TEST(Window, AResizedWindowDrawsAndLaysOutAtItsNewSize) {
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w, 320, 200);
  engine::Object& canvas = w.canvas();
  // Anchored to the top-right corner, it covers the last 20 px both ways: 300 to 320 by 180 to 200
  // at first, 380 to 400 by 240 to 260 after the resize. A layout stuck at the old size would
  // leave the sampled point empty.
  w.panel(canvas, "Corner", {1, 1}, {-10, -10}, {20, 20}, {0, 1, 0, 1});
  w.frames(1);
  SDL_SetWindowSize(SDL_GetWindowFromID(w.front->window_id()), 400, 260);
  // The X server takes its time under load: wait up to about 3 s of real time for the new size.
  // Width and height may come in separate configure events, so wait for both.
  for (int i = 0; i < 300 && (w.width() != 400 || w.height() != 260); ++i) {
    // Frames must keep running during the wait, since it is in a frame that the front end takes in
    // window events and learns its new size.
    w.frames(1);
    SDL_Delay(10);
  }
  // The size may have changed in the very last frame of the wait; these make sure that the kept
  // frame was laid out and drawn wholly at the new size.
  w.frames(2);
  EXPECT_EQ(engine::app().screen_width(), w.width());
  EXPECT_EQ(engine::app().screen_height(), w.height());
  // Three bytes a pixel with no padding between rows, which `pixel` relies on for its index: 400 x
  // 260 x 3 = 312000.
  EXPECT_EQ(w.front->last_frame().size(), std::size_t(w.width()) * std::size_t(w.height()) * 3);
  EXPECT_EQ(w.width(), 400);
  EXPECT_EQ(w.height(), 260);
  Rgb corner = w.pixel(float(w.width() - 10), float(w.height() - 10));
  EXPECT_TRUE(near(corner, {0, 255, 0})) << show(corner);
}

// ---- the scene ----------------------------------------------------------------------------------

class Scene : public test_support::LitSceneTest {
 protected:
  // `at` is the middle of the box, so its face towards the camera lies half its depth nearer: a
  // box at z 10 with depth 1 shows its face at 9.5.
  engine::Object& box(glm::vec3 at, glm::vec3 size, Color c) {
    engine::Object& o = w.world.create_object("Box");
    o.set_position(at);
    auto& r = o.add_component<engine::Renderer>();
    r.size = size;
    r.set_shared_material(engine::make_material("Box", c));
    return o;
  }
  Rgb middle() const { return w.pixel(w.width() * 0.5f, w.height() * 0.5f); }
  // Counts the matching pixels across the window's middle row, whether or not they touch, so the
  // colour asked for must not occur elsewhere in that row. The tolerance of 40 allows for shading.
  int run_width(Rgb colour) const {
    int n = 0;
    for (int x = 0; x < w.width(); ++x) n += near(w.pixel(float(x), w.height() * 0.5f), colour, 40) ? 1 : 0;
    return n;
  }
};

// Compares channels with each other instead of with exact values, so that the test holds on both
// kinds of GL context.
TEST_P(Scene, TheSkyIsTheSkyMaterialsColourTimesItsTint) {
  START_LIT_SCENE_OR_SKIP();
  auto sky = engine::make_material("Sky", Color::from_rgba8(200, 40, 40), "Skybox");
  sky->set_color("_Tint", Color::from_rgba8(128, 128, 128));
  engine::render_settings().skybox = sky;
  w.frames(1);
  Rgb top = w.pixel(w.width() * 0.5f, float(w.height() - 2));
  EXPECT_GT(top[0], 2 * top[2]) << show(top);
  // With this tint red comes to 200 x 20 = 4000 and blue to 40 x 128 = 5120, so blue wins although
  // the sky's own colour is red. Changing the material already in use also shows that the tint is
  // read again for the next frame.
  sky->set_color("_Tint", Color::from_rgba8(20, 20, 128));  // a blue tint
  w.frames(1);
  top = w.pixel(w.width() * 0.5f, float(w.height() - 2));
  EXPECT_GT(top[2], top[0]) << show(top);
}

TEST_P(Scene, FogTurnsDistantShapesIntoTheFogColour) {
  START_LIT_SCENE_OR_SKIP();
  box({0, 0, 60}, {20, 20, 1}, {1, 0, 0, 1});
  w.frames(1);
  Rgb clear = middle();
  // Proves that the red box fills the middle before fog is turned on; otherwise the fog colour
  // seen there later could be plain background.
  EXPECT_GT(clear[0], 3 * clear[1] + 10) << show(clear);
  engine::RenderSettings& rs = engine::render_settings();
  rs.fog = true;
  rs.fog_color = Color::from_rgba8(90, 200, 90);
  // What counts is density times distance: about 0.1 x 60 = 6 here, thick enough to hide the box
  // completely, against 0.3 for the thin fog below.
  rs.fog_density = 0.1f;
  w.frames(1);
  EXPECT_TRUE(near(middle(), {90, 200, 90}, 4)) << show(middle());
  rs.fog_density = 0.005f;  // thin: the box shows through again
  w.frames(1);
  EXPECT_GT(middle()[0], middle()[1]) << show(middle());
}

// The width on screen goes with 1 / tan(half the angle). Going from 90 to 30 degrees gives tan 45
// / tan 15 = 1 / 0.268, so the box should look about 3.73 times as wide.
TEST_P(Scene, ANarrowerFieldOfViewShowsTheBoxBigger) {
  START_LIT_SCENE_OR_SKIP();
  box({0, 0, 10}, {2, 2, 1}, {1, 1, 1, 1});
  sun->set_color(Color::white());
  camera->set_field_of_view(90);
  w.frames(1);
  // One colour serves both measurements, because a directional light shades the face the same
  // whatever the field of view.
  Rgb face = middle();
  int wide = run_width(face);
  camera->set_field_of_view(30);
  w.frames(1);
  int narrow = run_width(face);
  EXPECT_GT(wide, 10);
  // The slack of 0.3 is for counting whole pixels: one pixel more or less on a narrow box shifts
  // the ratio noticeably.
  EXPECT_NEAR(double(narrow) / double(wide), std::tan(M_PI / 4) / std::tan(M_PI / 12), 0.3);
}

TEST_P(Scene, TheDirectionalLightLightsTheFacesItShinesOn) {
  START_LIT_SCENE_OR_SKIP();
  box({0, 0, 5}, {2, 2, 1}, {0.6f, 0.6f, 0.6f, 1});
  w.frames(1);
  Rgb lit = middle();
  // Without the sun just the unlit look of the face is left, which is the reference for the last
  // check.
  sun->set_enabled(false);
  w.frames(1);
  Rgb dark = middle();
  EXPECT_GT(lit[0], dark[0] + 80) << show(lit) << " vs " << show(dark);
  sun->set_enabled(true);
  // Turned half round the y axis, the sun shines along -z, from behind the box. The near face must
  // then match the one with no sun at all, so light from behind adds nothing to it.
  sun->object().set_euler_angles({0, 180, 0});  // now it shines on the far side
  w.frames(1);
  EXPECT_TRUE(near(middle(), dark, 3)) << show(middle()) << " vs " << show(dark);
}

// The strings reach `WindowWorld::open` as its GL kind, so each scene test runs once on desktop GL
// and once on GL ES.
INSTANTIATE_TEST_SUITE_P(Contexts, Scene, ::testing::Values("desktop", "es"));

// ---- capture, input, ads ------------------------------------------------------------------------

class Shot : public engine::Behaviour<Shot> {
 public:
  std::string path;
  engine::ScreenCapture result;
  // Waits until the frame has been drawn before capturing. The result goes into a member, so the
  // test can still read it after the routine has ended.
  engine::Routine Take() {
    co_await engine::end_of_frame();
    result = engine::capture().capture_to_file(path);
  }
  void start() override { start_routine(Take()); }
};

TEST(Window, AScreenCaptureReadsTheDrawnFrameTopRowFirst) {
  test_support::TempDir dir;
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w);
  engine::Object& canvas = w.canvas();
  w.fill(canvas, Color::black());
  // Far wider than the window, it fills the top 20 rows from side to side, so the top-left corner
  // is red too.
  w.panel(canvas, "TopBand", {0.5f, 1}, {0, -10}, {2000, 20}, {1, 0, 0, 1});
  auto& shot = w.world.create_object("Shot").add_component<Shot>();
  // Must be set before the frames run: `start` launches the routine, which reads `path` when it
  // captures.
  shot.path = dir.file("shot.png");
  w.frames(2);
  ASSERT_TRUE(shot.result.texture);
  const engine::Texture& t = *shot.result.texture;
  EXPECT_EQ(t.width(), w.width());
  EXPECT_EQ(t.height(), w.height());
  // Row 3 counted from the top lies in the red band and the third row from the bottom in black, so
  // an upside-down capture would fail both checks.
  EXPECT_EQ(t.pixel(10, 3), Color::from_rgba8(255, 0, 0));
  EXPECT_EQ(t.pixel(10, t.height() - 3), Color::black());
  int width = 0, height = 0, channels = 0;
  // The final 3 asks for RGB whatever the file stores, so `png[0]` below is the red of the
  // top-left pixel.
  unsigned char* png = stbi_load(shot.path.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png[0], 255);
  stbi_image_free(png);
  EXPECT_EQ(width, w.width());
  EXPECT_EQ(height, w.height());
}

TEST(Window, KeysFeedTheAxesAndATapStillShowsBothEdges) {
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w);
  int paused = 0;
  engine::Object& canvas = w.canvas();
  engine::Image& pause = w.panel(canvas, "PauseButton", {1, 1}, {-30, -30}, {40, 40}, Color::white());
  pause.object().add_component<engine::Button>().add_listener("GameControl.Pause", [&] { ++paused; });
  content::bind_key_actions(w.world);
  engine::Input& in = engine::input();

  w.key(SDL_SCANCODE_RIGHT, true);
  w.key(SDL_SCANCODE_W, true);
  w.frames(1);
  EXPECT_EQ(in.axis("Horizontal"), 1);
  EXPECT_EQ(in.axis("Vertical"), 1);
  // Both changes arrive before the same frame, and the axis must go from 1 straight to -1 without
  // stopping at 0 or easing over.
  w.key(SDL_SCANCODE_RIGHT, false);
  w.key(SDL_SCANCODE_LEFT, true);
  w.frames(1);
  EXPECT_EQ(in.axis("Horizontal"), -1);
  w.key(SDL_SCANCODE_LEFT, false);
  w.key(SDL_SCANCODE_W, false);
  // A value the game holds stays until the player touches that control again.
  w.frames(1);
  // Set after a frame has taken in the release of W. A release still waiting would count as the
  // player touching Vertical again and could overwrite the -1.
  in.set_axis("Vertical", -1);
  w.frames(2);
  EXPECT_EQ(in.axis("Horizontal"), 0);
  EXPECT_EQ(in.axis("Vertical"), -1);

  w.key(SDL_SCANCODE_SPACE, true);
  w.key(SDL_SCANCODE_SPACE, false);
  // Press and release are both queued by now, yet they are reported over two frames: the press in
  // this one, the release in the next. Game code that polls once a frame would otherwise miss the
  // tap.
  w.front->frame(1.0f / 60);
  EXPECT_TRUE(in.button_down("Jump"));
  w.front->frame(1.0f / 60);
  EXPECT_TRUE(in.button_up("Jump"));

  w.key(SDL_SCANCODE_ESCAPE, true);
  w.key(SDL_SCANCODE_ESCAPE, false);
  w.frames(2);
  // Exactly one: the two edges of a tap must not pause twice.
  EXPECT_EQ(paused, 1);
}

// Being pressed depends on both the pointer's place and the mouse button: sliding off lets go, and
// sliding back presses again without a new button press.
TEST(Window, APedalIsPressedWhileThePointerHoldsIt) {
  WindowWorld w;
  OPEN_WINDOW_OR_SKIP(w);
  engine::Object& canvas = w.canvas();
  // Centred 60 px in from the bottom-right corner, it covers x 380 to 460 and y 20 to 100 at 480 x
  // 270, so (10, 10) is well off it.
  engine::Image& gas = w.panel(canvas, "Gas", {1, 0}, {-60, 60}, {80, 80}, {1, 1, 1, 0.4f});
  auto& pedal = gas.object().add_component<engine::PedalButton>(engine::Pedal::gas);
  w.frames(1);
  glm::vec2 at = engine::screen_rect(gas.object()).center();
  w.mouse(SDL_MOUSEMOTION, at);
  w.mouse(SDL_MOUSEBUTTONDOWN, at);
  w.frames(2);
  EXPECT_TRUE(pedal.pressed);
  w.mouse(SDL_MOUSEMOTION, {10, 10});  // slid off it
  w.frames(1);
  EXPECT_FALSE(pedal.pressed);
  w.mouse(SDL_MOUSEMOTION, at);
  w.frames(1);
  EXPECT_TRUE(pedal.pressed);
  w.mouse(SDL_MOUSEBUTTONUP, at);
  w.frames(1);
  EXPECT_FALSE(pedal.pressed);
}

TEST(Window, ATestAdCoversTheGameAndClosesFromItsButton) {
  test_support::TempDir dir;
  // Declared ahead of `w` so that they outlive the world and the listeners that refer to them.
  int game_clicks = 0, ad_clicks = 0;
  std::optional<bool> watched;
  WindowWorld w;
  // The two clocks read `w.world`, so `w` has to be declared first.
  sdk::Services services(sdk::Settings{}, dir.path(), [&] { return w.world.time().now; },
                         [&] { return w.world.time().realtime; });
  w.world.add_module<sdk::ServicesModule>(services);
  OPEN_WINDOW_OR_SKIP(w);
  engine::Object& canvas = w.canvas();
  // Black on purpose: a hover tint multiplies the colour and leaves black as it is, so the last
  // check holds wherever the mouse rests.
  engine::Image& under = w.panel(canvas, "Under", {0.5f, 0.5f}, {0, 0}, {400, 200}, {0, 0, 0, 1});
  under.object().add_component<engine::Button>().add_listener("Test.Under", [&] { ++game_clicks; });

  sdk::Presentation p;
  p.kind = sdk::FullScreen::rewarded;
  p.network = "mediation";
  p.unit = "rewarded-unit";
  // Much longer than the few frames run here, so closing the ad must count as not watched to the
  // end.
  p.seconds = 30;
  p.rewarded = true;
  p.on_close = [&](bool full) { watched = full; };
  p.on_click = [&] { ++ad_clicks; };
  ASSERT_TRUE(services.presenter().present(std::move(p)));
  w.frames(2);
  glm::vec2 middle{w.width() * 0.5f, w.height() * 0.5f};
  // At x 96 this point is over the game's black button, which spans 40 to 440, so a light colour
  // can come just from the ad's card.
  Rgb card = w.pixel(w.width() * 0.2f, middle.y);
  EXPECT_TRUE(near(card, {237, 242, 255}, 10)) << show(card);

  // The middle belongs to both the ad and the button beneath it. The ad must take the click, and
  // must stay open after it.
  w.click(middle);
  w.frames(2);
  EXPECT_EQ(ad_clicks, 1);
  EXPECT_EQ(game_clicks, 0);
  ASSERT_TRUE(services.presenter().showing());

  w.click(app::window::ad_screen(w.width(), w.height()).close.center());
  w.frames(3);
  EXPECT_FALSE(services.presenter().showing());
  // An empty value would mean that `on_close` was not called, which is a different failure from
  // being called with false.
  ASSERT_TRUE(watched.has_value());
  EXPECT_FALSE(*watched);
  EXPECT_EQ(game_clicks, 0);
  EXPECT_TRUE(near(w.pixel(middle.x, middle.y), {0, 0, 0}, 4)) << show(w.pixel(middle.x, middle.y));
}

// The ad's close button lies over the game's pause button in the top-right corner: the tap that
// closes the ad is the ad's, its release included.
TEST(Window, TappingAnAdsCloseButtonLeavesTheGameUnpaused) {
  test_support::TempDir dir;
  int pauses = 0;
  WindowWorld w;
  sdk::Services services(sdk::Settings{}, dir.path(), [&] { return w.world.time().now; },
                         [&] { return w.world.time().realtime; });
  w.world.add_module<sdk::ServicesModule>(services);
  OPEN_WINDOW_OR_SKIP(w);
  const engine::Rect close = app::window::ad_screen(w.width(), w.height()).close;
  engine::Object& canvas = w.canvas();
  // Anchored at the bottom left, its position is a plain screen pixel, so the button is centred on
  // the close button and, at twice the size, reaches past it on all sides.
  engine::Image& pause = w.panel(canvas, "PauseButton", {0, 0}, close.center(), {close.width * 2, close.height * 2},
                                 {0, 0, 0, 1});
  pause.object().add_component<engine::Button>().add_listener("GameControl.Pause", [&] { ++pauses; });
  // The first round taps within one frame, the second spreads press and release over several;
  // neither may reach the button below.
  for (int round = 0; round < 2; ++round) {
    sdk::Presentation p;
    p.kind = sdk::FullScreen::interstitial;
    p.network = "mediation";
    p.unit = "interstitial-unit";
    p.seconds = 30;
    ASSERT_TRUE(services.presenter().present(std::move(p)));
    w.frames(2);
    if (round == 0) {
      w.click(close.center());
    } else {  // held a while, as a thumb does
      w.mouse(SDL_MOUSEMOTION, close.center());
      w.mouse(SDL_MOUSEBUTTONDOWN, close.center());
      // The release now comes frames after the press, by which time the ad might already be gone;
      // it must still not land on the pause button.
      w.frames(5);
      w.mouse(SDL_MOUSEBUTTONUP, close.center());
    }
    w.frames(4);
    EXPECT_FALSE(services.presenter().showing()) << round;
    EXPECT_EQ(pauses, 0) << round;
  }
  // Shows that the pause button works and really lies under this point, without which the zeros
  // above would mean nothing.
  w.click(close.center());  // with the ad gone, the same tap pauses
  w.frames(3);
  EXPECT_EQ(pauses, 1);
}

// Escape is the back button: over a test ad it closes the ad and pauses nothing; then it pauses.
TEST(Window, EscapeClosesATestAdBeforeItPauses) {
  test_support::TempDir dir;
  WindowWorld w;
  sdk::Services services(sdk::Settings{}, dir.path(), [&] { return w.world.time().now; },
                         [&] { return w.world.time().realtime; });
  w.world.add_module<sdk::ServicesModule>(services);
  OPEN_WINDOW_OR_SKIP(w);
  content::bind_key_actions(w.world);
  int paused = 0;
  engine::Object& canvas = w.canvas();
  engine::Image& pause = w.panel(canvas, "PauseButton", {1, 1}, {-30, -30}, {40, 40}, Color::white());
  pause.object().add_component<engine::Button>().add_listener("GameControl.Pause", [&] { ++paused; });
  sdk::Presentation p;
  p.kind = sdk::FullScreen::interstitial;
  p.network = "mediation";
  p.unit = "interstitial-unit";
  p.seconds = 30;
  std::optional<bool> closed;
  p.on_close = [&](bool full) { closed = full; };
  ASSERT_TRUE(services.presenter().present(std::move(p)));
  w.frames(2);

  w.key(SDL_SCANCODE_ESCAPE, true);
  w.key(SDL_SCANCODE_ESCAPE, false);
  // Enough frames for both edges of the tap to be taken in, so a release that reached the game
  // after the ad closed would show in `paused`.
  w.frames(3);
  EXPECT_FALSE(services.presenter().showing());
  EXPECT_TRUE(closed.has_value());
  EXPECT_EQ(paused, 0) << "the key that closed the ad paused nothing";

  // The same tap with no ad showing pauses once, so the zero above came from the ad taking the key
  // and not from a missing binding.
  w.key(SDL_SCANCODE_ESCAPE, true);
  w.key(SDL_SCANCODE_ESCAPE, false);
  w.frames(2);
  EXPECT_EQ(paused, 1);
}

}  // namespace
