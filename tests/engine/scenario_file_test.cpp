// Scenario files as they come from outside: odd paths, empty or huge files and numbers that can't
// be run. Each fails with its line and reason; none crashes, hangs or passes by doing nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scenario.h"
#include "engine/world.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

namespace {

namespace fs = std::filesystem;

struct ScenarioCase {
  const char* name;
  std::string text;  ///< the file's content; "<folder>" passes a folder, "<missing>" no file
  // Expected both as the return value of run() and as the "failed" count on standard output.
  int failed;
  const char* says;  ///< on the runner's error output
  // At the default of 0 the world must not advance at all. A wait with a word too many does run:
  // "wait 0.5 0.5" takes its 30 frames and still counts as a failure.
  std::int64_t frames = 0;  ///< frames the scenario ran
};

class ScenarioFile : public testing::TestWithParam<ScenarioCase> {};

TEST_P(ScenarioFile, FailsWithItsReasonAndRunsNothingItCannot) {
  const ScenarioCase& c = GetParam();
  test_support::TempDir dir;
  std::string path = dir.file("case.scenario");
  // The two markers select a path and are never written out. Other text is written in binary mode,
  // so CR, LF and zero bytes reach the runner unchanged, and the temporary stream closes at the
  // end of its statement, before the runner opens the file.
  if (c.text == "<folder>") path = dir.path().string();
  else if (c.text != "<missing>") std::ofstream(path, std::ios::binary) << c.text;

  test_support::TestWorld t;
  engine::scenario::register_core_steps();
  engine::scenario::Runner runner(t.world);
  // Frames are counted as a difference from here, so any that the setup ran don't matter.
  const std::int64_t start = t.world.time().frame;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The result is left unchecked because a file that can't be loaded must still come out of run()
  // as one failure.
  runner.load_file(path);
  const int failures = runner.run();
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(failures, c.failed) << err;
  EXPECT_NE(err.find(c.says), std::string::npos) << err;
  EXPECT_NE(out.find(std::to_string(c.failed) + " failed"), std::string::npos) << out;
  EXPECT_EQ(t.world.time().frame - start, c.frames);
}

// One byte over the limit: 8 << 20 is 8388608, plus 1. The text is a single long comment, so
// without the size check it could only fail for having no steps.
std::string big_file() { return std::string((std::size_t(8) << 20) + 1, '#'); }

// Numbers fail at different stages: 1e400 doesn't fit a double and is refused as a number, while
// 1e8 parses and then breaks the 86400 second limit. Likewise 99999999999 doesn't fit an int, but
// 2000000000 does and is refused as too long. The binary case passes its length because the text
// holds zero bytes, which would otherwise end the string early; its two lines give two failures.
// In the last case the runner carries on past the bad step, so 3 + 2 = 5 frames run.
INSTANTIATE_TEST_SUITE_P(
    BadFiles, ScenarioFile,
    testing::Values(
        ScenarioCase{"a_folder", "<folder>", 1, "is a folder, not a file"},
        ScenarioCase{"no_file", "<missing>", 1, "does not exist"},
        ScenarioCase{"empty", "", 1, "has no steps"},
        ScenarioCase{"only_comments", "# a plan\n\n   # for later\n", 1, "has no steps"},
        ScenarioCase{"larger_than_8_mb", big_file(), 1, "is larger than 8 MB"},
        ScenarioCase{"binary_bytes", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\n\xff\xfe frames 2\n", 22), 2,
                     "unknown step"},
        ScenarioCase{"wait_nan", "wait nan\n", 1, "a wait needs a finite number of seconds, not \"nan\""},
        ScenarioCase{"wait_inf", "wait inf\n", 1, "a wait needs a finite number of seconds"},
        ScenarioCase{"wait_minus_inf", "wait -inf\n", 1, "a wait needs a finite number of seconds"},
        ScenarioCase{"wait_beyond_a_double", "wait 1e400\n", 1, "\"1e400\" is not a number"},
        ScenarioCase{"wait_too_long", "wait 1e8\n", 1, "a wait can't be longer than 86400 seconds"},
        ScenarioCase{"wait_negative", "wait -1\n", 1, "a wait can't be negative"},
        ScenarioCase{"frames_beyond_an_int", "frames 99999999999\n", 1, "is not a whole number"},
        ScenarioCase{"frames_too_many", "frames 2000000000\n", 1, "a frame count can't run longer than 86400 seconds"},
        ScenarioCase{"scene_beyond_an_int", "scene 99999999999\n", 1, "no scene \"99999999999\""},
        ScenarioCase{"key_beyond_an_int", "key Coins 99999999999\n", 1, "is not a whole number"},
        ScenarioCase{"a_bad_step_amid_good_ones", "frames 3\nwait nan\nframes 2\n", 1, "line 2: wait", 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Line ends and word counts: a failing check must fail whatever the file's line ends, and words a
// step does not take are never skipped.
INSTANTIATE_TEST_SUITE_P(
    LinesAndWords, ScenarioFile,
    testing::Values(
        ScenarioCase{"cr_line_ends", "key a 1\rexpect key a 2\r", 1, "line 2: expectation failed: key a is 1, expected 2"},
        ScenarioCase{"crlf_line_ends", "key a 1\r\nexpect key a 2\r\n", 1,
                     "line 2: expectation failed: key a is 1, expected 2"},
        ScenarioCase{"mixed_line_ends", "frames 1\rframes 1\nframes 1\r\nexpect key a 2", 1, "line 4: expectation failed", 3},
        ScenarioCase{"two_steps_on_one_line", "key a 1 expect key a 2\n", 1,
                     "line 1: key: takes 2 words here, not 6; \"expect key a 2\" is left over"},
        ScenarioCase{"a_word_too_many_after_a_check", "key a 1\nexpect key a 1 yes\n", 1,
                     "line 2: expect: takes 3 words here, not 4; \"yes\" is left over"},
        ScenarioCase{"a_wait_with_two_numbers", "wait 0.5 0.5\n", 1, "takes 1 word here, not 2", 30},
        ScenarioCase{"checks_nothing_runs_and_warns", "frames 2\n", 0, "nothing was checked", 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScenarioFile, AGoodFileRunsItsWaitsInFrameSteps) {
  test_support::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(dir.file("ok.scenario")) << "wait 0.5\nkey Coins 7\nexpect key Coins 7\n";
  test_support::TestWorld t;
  engine::scenario::register_core_steps();
  engine::scenario::Runner runner(t.world);
  const std::int64_t start = t.world.time().frame;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(runner.load_file(dir.file("ok.scenario")));
  EXPECT_EQ(runner.run(), 0);
  // Only the expect step counts as passed; the wait and the key assignment are not checks.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("1 passed, 0 failed"), std::string::npos);
  // Half a second takes 30 frames, so a frame lasts 1/60 s here, and the key and expect steps use
  // none.
  EXPECT_EQ(t.world.time().frame - start, 30);
}

}  // namespace
