// What needs no window: the headless screenshot drawn through EGL (and its refusal without GL),
// the sounds made for clips without a recording, the engine note, and the frame-time label.
#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

#include "app/window/audio_out.h"
#include "engine/application.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menus/fpsDisplay.h"
#include "tests/support/fixtures.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

extern char** environ;

namespace {

/// Runs a program with extra environment entries; its exit code, and what it wrote to stderr.
int run(std::vector<std::string> args, const std::vector<std::string>& extra_env, const std::string& err_file) {
  // The arguments are taken by value because argv needs writable pointers into them; the list must
  // end with a null.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The extra entries go ahead of the inherited ones, so a lookup that takes the first match finds
  // the test's value even when the variable is already set.
  std::vector<std::string> env_strings(extra_env);
  for (char** e = environ; *e; ++e) env_strings.emplace_back(*e);
  // Pointers are taken only once all the strings are in place. A growing vector moves its strings,
  // and short ones carry their characters with them, so earlier pointers would dangle.
  std::vector<char*> envp;
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  // Descriptor 2 goes to the file, emptied at each run, so the text read back belongs to this run
  // alone.
  posix_spawn_file_actions_addopen(&files, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  // A program killed by a signal has no exit code; it gives -1, as a failed start does, so a crash
  // can't pass for 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that can't be opened gives an empty string.
std::string read_text(const std::string& path) {
  std::ifstream f(path);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<std::string> headless_city(const test_support::TempDir& dir, const std::string& png) {
  return {CITYDRIVE_BINARY_DIR "/app/citydrive", "--headless", "--fresh", "--prefs", dir.file("prefs.db"), "--scene",
          "OpenWorldGamePlay", "--seconds", "1", "--screenshot", png};
}

TEST(Headless, TheScreenshotDrawsTheCityThroughEgl) {
  test_support::TempDir dir;
  const std::string png = dir.file("city.png"), err = dir.file("err.txt");
  ASSERT_EQ(run(headless_city(dir, png), {}, err), 0) << read_text(err);
  int width = 0, height = 0, channels = 0;
  unsigned char* p = stbi_load(png.c_str(), &width, &height, &channels, 3);
  ASSERT_NE(p, nullptr) << "not a PNG: " << png;
  std::map<std::uint32_t, int> counts;
  const int pixels = width * height;
  for (int i = 0; i < pixels; ++i) ++counts[std::uint32_t(p[3 * i]) << 16 | p[3 * i + 1] << 8 | p[3 * i + 2]];
  stbi_image_free(p);
  EXPECT_EQ(width, 1920);  // the headless screen
  EXPECT_EQ(height, 1080);
  // Shaded streets, buildings and the interface: many colours, none of them most of the picture.
  EXPECT_GT(counts.size(), 200u);
  int most = 0;
  for (auto& [c, n] : counts) most = std::max(most, n);
  // The screen has 2,073,600 pixels, so no single colour may reach 1,036,800 of them; a nearly
  // empty picture with a few details fails here.
  EXPECT_LT(most, pixels / 2);
}

TEST(Headless, WithoutAnyGlTheScreenshotIsRefusedAndNoFileWritten) {
  test_support::TempDir dir;
  const std::string png = dir.file("city.png"), err = dir.file("err.txt");
  // The EGL dispatcher finds no driver at all.
  int rc = run(headless_city(dir, png), {"__EGL_VENDOR_LIBRARY_FILENAMES=" + dir.file("none.json")}, err);
  // A crash would also be non-zero, since run gives -1 for it. The message checked at the end is
  // what shows a deliberate refusal.
  EXPECT_NE(rc, 0);
  EXPECT_FALSE(std::filesystem::exists(png));
  EXPECT_NE(read_text(err).find("can't draw the screenshot"), std::string::npos) << read_text(err);
}

// ---- sounds ---------------------------------------------------------------------------------------

/// What tells sounds apart by ear: how the loudness moves over the clip (eight slices, relative to
/// the loudest) and how bright it is (zero crossings per second, and the share of energy above a
/// low-pass).
struct Profile {
  std::array<double, 8> envelope{};
  double crossings = 0;
  double bright = 0;
};

// Expects at least one sample, since the crossing count is divided by the clip's length in
// seconds.
Profile profile(const std::vector<float>& s, int rate) {
  Profile p;
  // A click of 0.05 s at 48 kHz has 2400 samples, so each slice has 300. Samples left over from
  // the division by eight are not in the envelope, and the minimum of 1 keeps a very short clip
  // from dividing by zero.
  const std::size_t slice = std::max<std::size_t>(1, s.size() / 8);
  // The tiny starting value lets a silent clip end with an envelope of zeros instead of a division
  // by zero.
  double peak = 1e-9;
  for (std::size_t k = 0; k < 8; ++k) {
    double sum = 0;
    for (std::size_t i = k * slice; i < std::min(s.size(), (k + 1) * slice); ++i) sum += double(s[i]) * s[i];
    p.envelope[k] = std::sqrt(sum / double(slice));
    peak = std::max(peak, p.envelope[k]);
  }
  for (double& e : p.envelope) e /= peak;
  int crossings = 0;
  double low = 0, total = 0, high = 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    // Adds 1 where two neighbours differ in sign. A plain tone crosses zero twice per cycle, so
    // 600 Hz gives about 1200 per second.
    crossings += (s[i - 1] < 0) != (s[i] < 0);
    low += (double(s[i]) - low) * 0.05;  // about 400 Hz at 48 kHz
    total += double(s[i]) * s[i];
    // What remains after taking the low-passed signal away is the treble; its energy over the
    // total is the brightness.
    high += (double(s[i]) - low) * (double(s[i]) - low);
  }
  p.crossings = double(crossings) / (double(s.size()) / rate);
  p.bright = high / std::max(total, 1e-12);
  return p;
}

// Adds three distances: the mean gap between the envelopes, the logarithm of the ratio of
// crossings, and the gap in brightness. The logarithm compares pitch by ratio: 1190 against 590
// crossings gives ln(1200 / 600), about 0.69. The added 10 avoids a logarithm of zero and damps
// differences between very low counts.
double difference(const Profile& a, const Profile& b) {
  double d = 0;
  for (std::size_t k = 0; k < 8; ++k) d += std::abs(a.envelope[k] - b.envelope[k]) / 8;
  d += std::abs(std::log((a.crossings + 10) / (b.crossings + 10)));
  d += std::abs(a.bright - b.bright);
  return d;
}

TEST(PlaceholderTone, EachNamedClipSoundsUnlikeTheOthers) {
  const int rate = 48000;
  const std::pair<const char*, float> clips[] = {
      {"door open", 0.6f}, {"door close", 0.4f}, {"get in", 1.0f},  {"get out", 1.0f},
      {"click", 0.05f},    {"menu music", 8.0f}, {"level music", 8.0f}, {"siren", 2.0f},
      {"rotor drone", 2.0f}, {"ring chime", 0.6f}, {"splash", 1.2f}, {"unlock", 0.3f}};
  std::vector<std::pair<std::string, Profile>> profiles;
  for (auto [name, length] : clips) {
    auto s = app::window::placeholder_tone(*engine::make_clip(name, length), rate);
    // The expected length uses the same float product and truncation for each clip, so the tone
    // must fill exactly the time the clip claims.
    ASSERT_EQ(s.size(), std::size_t(length * rate)) << name;
    double peak = 0;
    for (float v : s) peak = std::max(peak, double(std::abs(v)));
    // Loud enough to be heard, yet within the range of -1 to 1 that float samples have before they
    // clip.
    EXPECT_GT(peak, 0.1) << name;
    EXPECT_LE(peak, 1.0) << name;
    profiles.push_back({name, profile(s, rate)});
  }
  // Starting j after i compares each pair once: 12 clips make 66 pairs.
  for (std::size_t i = 0; i < profiles.size(); ++i)
    for (std::size_t j = i + 1; j < profiles.size(); ++j)
      EXPECT_GT(difference(profiles[i].second, profiles[j].second), 0.15)
          << profiles[i].first << " sounds like " << profiles[j].first;
}

TEST(PlaceholderTone, ADoorClosingIsALowThudAndASirenAHighSteadyTone) {
  const int rate = 48000;
  Profile door = profile(app::window::placeholder_tone(*engine::make_clip("door close", 0.4f), rate), rate);
  Profile siren = profile(app::window::placeholder_tone(*engine::make_clip("siren", 2.0f), rate), rate);
  Profile click = profile(app::window::placeholder_tone(*engine::make_clip("click", 0.05f), rate), rate);
  // The thud is loudest at once and dies away; the siren holds; the click is all treble.
  EXPECT_GT(door.envelope[0], 0.9);
  EXPECT_LT(door.envelope[7], 0.1);
  // The envelope is relative to the loudest slice, so the siren may not fall below 80 percent of
  // its peak anywhere.
  for (double e : siren.envelope) EXPECT_GT(e, 0.8);
  // More than 1200 crossings per second means a tone of roughly 600 Hz or higher.
  EXPECT_GT(siren.crossings, 1200);
  EXPECT_LT(door.crossings, siren.crossings / 2);
  EXPECT_GT(click.bright, door.bright);
}

TEST(PlaceholderTone, MusicAndSirensLoopWithoutAJump) {
  const int rate = 48000;
  for (const char* name : {"menu music", "level music", "siren", "engine"}) {
    auto s = app::window::placeholder_tone(*engine::make_clip(name, 4.0f), rate);
    // The step from the last sample back to the first is hardly bigger than the clip's own steps.
    double biggest = 0;
    // The largest step between neighbours is the clip's own measure of a normal move. A loop joins
    // the last sample to the first, and a step there well above it would be heard as a click.
    for (std::size_t i = 1; i < s.size(); ++i) biggest = std::max(biggest, double(std::abs(s[i] - s[i - 1])));
    EXPECT_LE(std::abs(s.front() - s.back()), biggest * 1.05) << name;
  }
}

// ---- the engine note -------------------------------------------------------------------------------

/// Zero crossings per second of what the mixer plays.
double played_crossings(app::window::Mixer& m, int frames = 24000) {
  // The mixer writes two floats per frame, left and right in turn. The loop below moves by 2 and
  // so reads one channel; mixing both would count jumps between the channels. The default of 24000
  // frames is half a second at 48 kHz.
  std::vector<float> out(std::size_t(frames) * 2);
  m.mix(out.data(), frames);
  int n = 0;
  for (std::size_t i = 2; i < out.size(); i += 2) n += (out[i - 2] < 0) != (out[i] < 0);
  return double(n) / (double(frames) / m.rate());
}

TEST(EngineNote, ThePitchRisesWithTheSpeedAndSoDoesWhatIsHeard) {
  // Starts at 0, so the pitch at standstill must already be above zero, and each faster speed must
  // give a strictly higher one.
  float last = 0;
  for (float kmh : {0.0f, 20.0f, 50.0f, 90.0f, 140.0f}) {
    float p = app::window::engine_note_pitch(kmh);
    EXPECT_GT(p, last) << kmh;
    last = p;
  }
  EXPECT_FLOAT_EQ(app::window::engine_note_pitch(0), 1.0f);
  EXPECT_FLOAT_EQ(app::window::engine_note_pitch(-30), app::window::engine_note_pitch(30));  // backing up

  auto note = std::make_shared<const std::vector<float>>(app::window::engine_note(48000));
  std::vector<double> heard;
  for (float kmh : {0.0f, 60.0f, 120.0f}) {
    // A new mixer for each speed, so that the note of the speed before isn't still playing under
    // this one.
    app::window::Mixer m(48000);
    m.play(note, 1, app::window::engine_note_pitch(kmh), true);
    heard.push_back(played_crossings(m));
  }
  // The crossings are counted in the mixed output, so this shows that the pitch given to play
  // really changes the sound. The second step asks for less, 1.2 times instead of 1.5.
  EXPECT_GT(heard[1], heard[0] * 1.5);
  EXPECT_GT(heard[2], heard[1] * 1.2);
}

// ---- the frame-time label ---------------------------------------------------------------------------

TEST(FpsDisplay, ShowsTheSmoothedFrameTimeInTheTopLeftCorner) {
  EXPECT_EQ(fpsDisplay::text(1.0f / 60), "16.7 ms (60 fps)");
  EXPECT_EQ(fpsDisplay::text(0.05f), "50.0 ms (20 fps)");
  // A frame time of zero must give 0 fps, not a division by zero.
  EXPECT_EQ(fpsDisplay::text(0), "0.0 ms (0 fps)");

  engine::World world;
  world.add_scene("Test", [](engine::World& w) { w.create_object("Fps").add_component<fpsDisplay>(); });
  world.load_scene_now(0);
  engine::app().set_screen_size(1920, 1080);
  fpsDisplay* fps = world.find_object_of_type<fpsDisplay>().try_get();
  ASSERT_NE(fps, nullptr);
  world.step_frame(0.02f);
  // The smoothed value starts at 0, so one frame of 0.02 gives 0.1 * 0.02 = 0.002.
  EXPECT_NEAR(fps->deltaTime, 0.002f, 1e-6);  // a tenth of the way toward the frame time
  EXPECT_EQ(engine::app().target_frame_rate(), 300);
  // Each frame leaves nine tenths of the gap to the frame time, so after 200 more frames nothing
  // measurable is left of it.
  for (int i = 0; i < 200; ++i) world.step_frame(0.02f);
  EXPECT_NEAR(fps->deltaTime, 0.02f, 1e-4);
  world.step_frame(0.02f);
  const auto& labels = engine::gui::labels();
  // More than 200 frames have been stepped, yet there is one label: the list holds the latest
  // frame's labels and doesn't pile up.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "20.0 ms (50 fps)");
  EXPECT_EQ(labels[0].rect, (engine::Rect{0, 0, 1920, 21}));
  EXPECT_EQ(labels[0].style.font_size, 108);
  EXPECT_EQ(labels[0].style.alignment, engine::TextAnchor::upper_left);
  EXPECT_EQ(labels[0].style.text_color, engine::Color::white());
}

TEST(FpsDisplay, APausedGameShowsTheFramesItStillDraws) {
  engine::World world;
  world.add_scene("Test", [](engine::World& w) { w.create_object("Fps").add_component<fpsDisplay>(); });
  world.load_scene_now(0);
  // With the scale at 0 no game time passes. A label that followed scaled time would stay at 0.0
  // ms (0 fps), so the 20.0 ms expected below shows that the real frame time is used.
  world.time().scale = 0;  // the pause panel's time scale
  // Enough frames for the smoothing to settle from 0 to 0.02 before the text is read.
  for (int i = 0; i < 300; ++i) world.step_frame(0.02f);
  const auto& labels = engine::gui::labels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].text, "20.0 ms (50 fps)");
}

}  // namespace
