// The parts of the front end that need no window: the sound mixer following the engine's sources,
// and rich-text runs.
#include <gtest/gtest.h>

#include <cmath>

#include "app/window/audio_out.h"
#include "app/window/fonts.h"
#include "engine/audio.h"
#include "engine/engine.h"

namespace {

// Tests sound and text through the data they produce, without a device or a window. For sound, a
// source's state reaches the mixer only when the fixture's frame() steps the world and updates the
// output; the tests then count voices or pull samples and take their root mean square as loudness.
// For text, markup is parsed into spans, and the spans are laid out with made-up letter widths, so
// that line breaks can be worked out by hand.
float loudness(app::window::Mixer& m, int frames = 4800) {
  std::vector<float> out(std::size_t(frames) * 2);
  m.mix(out.data(), frames);
  double sum = 0;
  for (float v : out) sum += double(v) * v;
  return float(std::sqrt(sum / double(out.size())));
}

struct Sound : ::testing::Test {
  engine::World world;
  app::window::AudioOut out;  // no device: the test pulls from its mixer
  engine::AudioSource* source = nullptr;

  void SetUp() override {
    world.add_scene("Test", [](engine::World&) {});
    world.load_scene_now(0);
    source = &world.create_object("Speaker").add_component<engine::AudioSource>();
    source->set_clip(engine::make_clip("engine hum", 2.0f));  // a steady tone
  }
  // The world steps first, so the update sees the sources as they are after this frame. Call it
  // after changing a source or the listener and before measuring.
  void frame() {
    world.step_frame();
    out.update(world);
  }
};

TEST_F(Sound, ASourceSoundsUntilStoppedAtItsVolumeAndTheListeners) {
  source->play();
  frame();
  EXPECT_EQ(out.mixer().voices(), 1);
  float full = loudness(out.mixer());
  EXPECT_GT(full, 0.01f);

  source->set_volume(0.25f);
  frame();
  // The ratio to the full loudness is checked, so the test doesn't depend on how loud the
  // generated tone is.
  EXPECT_NEAR(loudness(out.mixer()) / full, 0.25f, 0.03f);

  engine::audio().set_listener_paused(true);
  frame();
  EXPECT_EQ(loudness(out.mixer()), 0);
  // The pause is lifted before the volume goes to 0, so the silence that follows can only come
  // from the volume.
  engine::audio().set_listener_paused(false);
  engine::audio().set_listener_volume(0);
  frame();
  EXPECT_EQ(loudness(out.mixer()), 0);
  engine::audio().set_listener_volume(1);

  source->stop();
  frame();
  EXPECT_EQ(out.mixer().voices(), 0);
}

TEST_F(Sound, OneShotsPlayOverTheClipAndARestartReplacesIt) {
  source->loop = true;
  source->play();
  source->play_one_shot(engine::make_clip("click", 0.05f), 0.5f);
  frame();
  EXPECT_EQ(out.mixer().voices(), 2);
  source->play();  // from the start again: still one voice for the clip
  frame();
  // No samples were pulled since the first count, so the click has not run out; a restart that
  // added a voice would make three.
  EXPECT_EQ(out.mixer().voices(), 2);
  source->ignore_listener_pause = true;
  engine::audio().set_listener_paused(true);
  frame();
  // The same pause silences an ordinary source in the test above; this one has opted out of it.
  EXPECT_GT(loudness(out.mixer()), 0);
}

TEST(PlaceholderTone, EachClipGetsASoundAsLongAsItself) {
  for (const char* name : {"click", "door open", "engine", "clip 3"}) {
    auto clip = engine::make_clip(name, 0.5f);
    auto s = app::window::placeholder_tone(*clip, 48000);
    EXPECT_EQ(s.size(), 24000u) << name;
    double peak = 0;
    for (float v : s) peak = std::max(peak, double(std::abs(v)));
    EXPECT_GT(peak, 0.05) << name;
    EXPECT_LE(peak, 1.0) << name;
  }
}

TEST(RichText, TagsSetTheLookOfTheirRunsAndUnknownOrUnclosedOnesShowAsWritten) {
  using app::window::parse_rich_text;
  const engine::Color white = engine::Color::white();
  auto spans = parse_rich_text("a<b>B</b><color=#ff0000>r</color><size=20>s</size><x>y</x><b>open", true, 10, white, 2);
  ASSERT_EQ(spans.size(), 5u);
  EXPECT_EQ(spans[0].text, U"a");
  EXPECT_EQ(spans[1].text, U"B");
  EXPECT_EQ(spans[1].style, app::window::bold);
  EXPECT_EQ(spans[2].text, U"r");
  EXPECT_EQ(spans[2].color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(spans[3].text, U"s");
  EXPECT_EQ(spans[3].size, 40);  // layout units times the canvas scale
  EXPECT_EQ(spans[4].text, U"<x>y</x><b>open");
  // The size passed in is used as it stands: 10 stays 10 although the scale is 2, while the tag's
  // 20 became 40.
  EXPECT_EQ(spans[4].size, 10);

  auto plain = parse_rich_text("<b>kept</b>", false, 10, white, 1);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].text, U"<b>kept</b>");
}

TEST(RichText, BrokenUtf8ShowsAsReplacementCharacters) {
  // The literal is split because a hex escape takes in every hex digit that follows, and b is one.
  EXPECT_EQ(app::window::decode_utf8("a\xC3\xA9" "b"), U"a\u00E9b");
  // 0xC3 opens a two-byte character whose second byte is missing.
  EXPECT_EQ(app::window::decode_utf8("a\xC3"), U"a\uFFFD");
  // 0xFF never occurs in UTF-8; it costs one replacement character and decoding goes on with the
  // next byte.
  EXPECT_EQ(app::window::decode_utf8("\xFF" "z"), U"\uFFFDz");
}

// Every letter as wide as 0.6 of its size, lines 1.2 of it: enough to see where lines break.
struct EvenLetters : app::window::TextMetrics {
  float advance(char32_t, int px, int) const override { return 0.6f * float(px); }
  float kerning(char32_t, char32_t, int, int) const override { return 0; }
  float line_height(int px) const override { return 1.2f * float(px); }
};

// Rebuilds each line's text from its glyphs. Spaces at the end are dropped, so the expected lines
// needn't say whether the space at a break was kept.
std::vector<std::u32string> lines_of(const app::window::TextLayout& layout) {
  std::vector<std::u32string> out;
  for (const auto& line : layout.lines) {
    std::u32string text;
    for (const auto& g : line.glyphs) text += g.c;
    while (!text.empty() && text.back() == U' ') text.pop_back();
    out.push_back(text);
  }
  return out;
}

TEST(RichText, TextBreaksBetweenWordsAndShrinksRatherThanSplitOne) {
  using app::window::lay_out_text;
  const engine::Color white = engine::Color::white();
  struct Case {
    const char* text;
    float width, height;
    std::vector<std::u32string> lines;
    bool smaller;  // than the size asked for
  };
  // At 20 px, a width of 150 holds 12 letters, so WATCH A VIDEO with 13 must wrap, and three lines
  // take 72 of the 100 allowed. With a height of only 40 the text shrinks: at 16 px those 13
  // letters take 124.8 and two lines take 38.4. DIAMONDS needs 96 at 20 px but 86.4 at 18.
  const Case cases[] = {
      {"MORE GAMES", 200, 40, {U"MORE GAMES"}, false},               // fits as it is
      {"WATCH A VIDEO TO UNLOCK", 150, 100, {U"WATCH A", U"VIDEO TO", U"UNLOCK"}, false},
      {"DIAMONDS", 90, 30, {U"DIAMONDS"}, true},                     // one word wider than the block
      {"GLASSES 1", 80, 50, {U"GLASSES", U"1"}, true},                 // smaller, then wrapped at the space
      {"WATCH A VIDEO TO UNLOCK", 150, 40, {U"WATCH A VIDEO", U"TO UNLOCK"}, true},  // lines too tall
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto spans = app::window::parse_rich_text(c.text, true, 20, white, 1);
    auto layout = lay_out_text(EvenLetters(), spans, {{0, 0, c.width, c.height}, engine::TextAnchor::middle_center, true});
    EXPECT_EQ(lines_of(layout), c.lines);
    EXPECT_FALSE(layout.split_word);
    EXPECT_LE(layout.width, c.width);
    EXPECT_LE(layout.height, c.height + 0.5f);
    // Compared with the flag in both directions, so shrinking a text that already fits fails as
    // well.
    EXPECT_EQ(layout.lines.front().size < 20, c.smaller);
  }
}

// At 2 px the 26 letters would take 31.2 of the 40 allowed, at 3 px already 46.8. Shrinking stops
// at kSmallestTextPx before the word fits, and only then may it be split.
TEST(RichText, AWordTooLongEvenAtTheSmallestSizeStillBreaks) {
  auto spans = app::window::parse_rich_text("ABCDEFGHIJKLMNOPQRSTUVWXYZ", true, 20, engine::Color::white(), 1);
  auto layout = app::window::lay_out_text(EvenLetters(), spans, {{0, 0, 40, 200}, engine::TextAnchor::upper_left, true});
  EXPECT_TRUE(layout.split_word);
  EXPECT_EQ(layout.lines.front().size, app::window::kSmallestTextPx);
}

}  // namespace

namespace {

// What `expect text-fits` asks the window's fonts: a label fits when its text, at its own size and
// wrapped at spaces, keeps half a letter clear of each side and a sixth of one above and below.
TEST(TextFit, ALabelFitsWithPaddingOrSaysHowMuchItNeeds) {
  app::window::FaceSet metrics;
  engine::World world;
  world.add_scene("Test", [](engine::World&) {});
  world.load_scene_now(0);
  auto& t = world.create_object("Caption").add_component<engine::Text>();
  t.font_size = 22;
  struct Case {
    const char* text;
    engine::Rect box;
    float scale;
    const char* starts;  // the start of the complaint; empty when it fits
  };
  const Case cases[] = {
      {"MORE GAMES", {0, 0, 220, 60}, 1, ""},
      {"MORE GAMES", {0, 0, 120, 60}, 1, ""},  // two lines, one word each, within the height
      {"MORE GAMES", {0, 0, 120, 40}, 1, "needs "},
      {"PREVIOUS", {0, 0, 100, 100}, 1, "is "},                  // one word wider than the room
      {"PREVIOUS", {0, 0, 200, 200}, 2, "is "},                  // the same, scaled
      {"PREVIOUS", {0, 0, 150, 60}, 1, ""},
      {"<size=40>BIG</size>", {0, 0, 150, 40}, 1, "needs "},     // the rich size counts
  };
  for (const Case& c : cases) {
    t.set_text(c.text);
    std::string why = app::window::text_misfit(metrics, t, c.box, c.scale);
    if (*c.starts == 0) EXPECT_EQ(why, "") << c.text << " in " << c.box.width << " x " << c.box.height;
    else EXPECT_EQ(why.rfind(c.starts, 0), 0u) << c.text << ": " << why;
  }
}

}  // namespace
