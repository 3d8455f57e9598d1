/*
 * Checks how an AudioSource keeps time, layers sounds and reacts to pausing or hiding, by stepping
 * the world and asking the source what it is doing. No sound is heard here: playback is judged
 * from is_playing(), time() and the start records that engine::audio() collects for a front end.
 * The listener's pause and volume are shared through engine::audio(), while clip, loop and volume
 * belong to the source.
 */
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::AudioSource;
using test_support::TestWorld;

namespace {

// Members are built in the order written, so the world exists before the object and the object
// before its source. The clips last 0.1 and 1.0 seconds, and the timings in the tests depend on
// those lengths.
struct AudioFixture : ::testing::Test {
  TestWorld t;
  engine::AudioClipRef click = engine::make_clip("click", 0.1f);
  engine::AudioClipRef music = engine::make_clip("music", 1.0f);
  engine::Object& host = t.world.create_object("Bar");
  AudioSource& src = host.add_component<AudioSource>();
};

TEST_F(AudioFixture, AClipPlaysForItsLengthInRealTimeAndLoopsWhenAsked) {
  src.set_clip(music);
  src.play();
  EXPECT_TRUE(src.is_playing());
  t.world.time().scale = 0;  // a paused game still sounds
  t.world.run_seconds(0.5);
  EXPECT_TRUE(src.is_playing());
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  // 0.5 + 0.6 = 1.1 seconds, past the end of the one-second clip.
  t.world.run_seconds(0.6);
  EXPECT_FALSE(src.is_playing());

  src.loop = true;
  src.play();
  t.world.run_seconds(2.5);
  EXPECT_TRUE(src.is_playing());
  // After 2.5 seconds a one-second loop is halfway through its third pass, so the position is 0.5.
  EXPECT_NEAR(src.time(), 0.5f, 1e-3);
  src.stop();
  EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioFixture, OneShotsLayerOverTheClipAndAreRecordedForTheFrontEnd) {
  // Drains starts recorded earlier, so that the count of two below covers only this test's
  // one-shots.
  engine::audio().take_starts();
  src.set_volume(0.8f);
  src.set_clip(music);
  src.play_one_shot(click);
  src.play_one_shot(click, 0.5f);
  EXPECT_EQ(src.clip(), music);  // a one-shot leaves the source's clip alone
  EXPECT_TRUE(src.is_playing());
  EXPECT_EQ(src.one_shots_playing(), 2);

  auto starts = engine::audio().take_starts();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_TRUE(starts[0].one_shot);
  EXPECT_EQ(starts[0].clip, click);
  // The recorded volume is the source's volume times the one-shot's own: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(starts[1].volume, 0.4f);
  EXPECT_TRUE(engine::audio().take_starts().empty());  // taken once

  t.world.run_seconds(0.2);
  EXPECT_EQ(src.one_shots_playing(), 0);
  EXPECT_FALSE(src.is_playing());
}

TEST_F(AudioFixture, ListenerPauseHoldsSourcesAndVolumeStaysInRange) {
  auto& menu = t.world.create_object("Menu").add_component<AudioSource>();
  menu.ignore_listener_pause = true;
  menu.set_clip(music);
  src.set_clip(music);
  src.play();
  menu.play();
  engine::audio().set_listener_paused(true);
  t.world.run_seconds(2);
  EXPECT_TRUE(src.is_playing());  // held where it was, not ended
  EXPECT_EQ(src.time(), 0.0f);
  // This source ignores the pause, so its one-second clip ran out during the two seconds in which
  // the other stood still.
  EXPECT_FALSE(menu.is_playing());
  engine::audio().set_listener_paused(false);
  t.world.run_seconds(1.1);
  EXPECT_FALSE(src.is_playing());

  // Values outside 0 to 1 are clamped to the nearer end, and those inside pass unchanged.
  for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-1.0f, 0.0f}, {0.25f, 0.25f}}) {
    engine::audio().set_listener_volume(in);
    EXPECT_EQ(engine::audio().listener_volume(), out);
  }
}

TEST_F(AudioFixture, AHiddenSourceIsSilent) {
  src.set_clip(music);
  src.play();
  host.set_active(false);
  EXPECT_FALSE(src.is_playing());
  // Starting a sound on a hidden object is refused with a log line, not queued for when the object
  // is shown.
  src.play();
  src.play_one_shot(click);
  EXPECT_FALSE(src.is_playing());
  EXPECT_TRUE(test_support::test_log().contains("disabled or hidden"));

  host.set_active(true);
  // Set after the object is shown again, so it is the switch from disabled to enabled below that
  // starts the clip.
  src.play_on_awake = true;
  src.set_enabled(false);
  src.set_enabled(true);
  EXPECT_TRUE(src.is_playing());
}

}  // namespace
