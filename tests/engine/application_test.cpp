/*
 * Exercises the application object that app() returns, and the scenario steps that drive it from a
 * script. The tests change its settings through setters and read them back, or watch for the
 * effect elsewhere: in the log, in a behaviour's callback, or in the world's time and quit flag. A
 * TestWorld is built before app() is touched, and the objects and scenario runners work on that
 * same world.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/application.h"
#include "engine/input.h"
#include "engine/scenario.h"
#include "engine/ui_steps.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::app;
using test_support::TestWorld;

namespace {

// One row of the link table: the text passed to open_url and whether it should be accepted.
struct UrlCase {
  const char* url;
  bool opened;
};

TEST(OpenUrl, OnlyWebLinksReachTheFrontEnd) {
  TestWorld t;
  std::vector<std::string> handed;
  app().set_url_opener([&](const std::string& u) { handed.push_back(u); });
  const UrlCase cases[] = {
      {"https://play.example.com/store/apps/details?id=com.example.game", true},
      {"http://example.com", true},
      {"HTTPS://example.com/Dev", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"https:example.com", false},
      {"http://example.com/a b", false},       // a space could split the desktop opener's argument
      {"http://example.com/\n--flag", false},  // so could a line break
      {"", false},
  };
  std::vector<std::string> want;
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.url);
    // Cleared for each link, otherwise a message left by an earlier row could satisfy the check
    // for this one.
    test_support::test_log().clear();
    EXPECT_EQ(app().open_url(c.url), c.opened);
    if (c.opened) {
      want.emplace_back(c.url);
      EXPECT_TRUE(test_support::test_log().contains("open URL: " + std::string(c.url)));
    } else {
      EXPECT_TRUE(test_support::test_log().contains("open URL refused"));
    }
  }
  // A refused link must appear in neither list, so both the opener's calls and the application's
  // own record have to equal the accepted rows.
  EXPECT_EQ(handed, want);
  EXPECT_EQ(app().opened_urls(), want);
}

TEST(SystemMemory, ReadFromMeminfoUnlessASettingSaysOtherwise) {
  TestWorld t;
  // The figure is in kB and the result in MB: 2097152 / 1024 = 2048. A missing MemTotal line or a
  // value that is not a number gives nullopt rather than zero.
  EXPECT_EQ(engine::Application::parse_meminfo_mb("MemTotal:        2097152 kB\nMemFree: 1 kB\n"), 2048);
  EXPECT_EQ(engine::Application::parse_meminfo_mb("MemFree:  1 kB\n"), std::nullopt);
  EXPECT_EQ(engine::Application::parse_meminfo_mb("MemTotal: lots\n"), std::nullopt);
  EXPECT_GT(app().system_memory_mb(), 0);  // this machine's
  app().set_system_memory_mb(1024);
  EXPECT_EQ(app().system_memory_mb(), 1024);
  // Passing nullopt removes the override, so the reading comes from the machine again.
  app().set_system_memory_mb(std::nullopt);
  EXPECT_GT(app().system_memory_mb(), 0);
}

// Appends focus changes to a vector owned by the test. The pointer is used without a check, so it
// must be set before focus changes.
class FocusWatcher : public engine::Behaviour<FocusWatcher> {
 public:
  std::vector<bool>* seen = nullptr;
  void on_application_focus(bool f) override { seen->push_back(f); }
};

TEST(Application, DeviceSettingsAndTheRun) {
  // Declared before the world so that it is destroyed after the component pointing at it.
  std::vector<bool> seen;
  TestWorld t;
  t.world.create_object("Ads").add_component<FocusWatcher>().seen = &seen;
  app().set_focus(false);
  app().set_focus(true);
  // No frame is stepped in between, so the callbacks run inside set_focus itself.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(app().focused());

  app().set_target_frame_rate(300);
  EXPECT_EQ(t.world.time().target_frame_rate, 300);
  app().set_sleep_timeout(engine::sleep_timeout::never_sleep);
  EXPECT_EQ(app().sleep_timeout(), engine::sleep_timeout::never_sleep);
  // A zero width rejects the call and the earlier width of 1920 stays; the next call, with both
  // sizes positive, is taken.
  app().set_screen_size(0, 10);
  EXPECT_EQ(app().screen_width(), 1920);
  app().set_screen_size(1280, 720);
  EXPECT_EQ(app().screen_height(), 720);

  test_support::TempDir dir;
  app().set_temporary_cache_path(dir.file("cache"));
  EXPECT_TRUE(std::filesystem::is_directory(app().temporary_cache_path()));

  EXPECT_FALSE(t.world.quit_requested());
  app().quit();
  EXPECT_TRUE(t.world.quit_requested());
}

TEST(ScenarioSteps, OnlineAndAxisHoldForTheFollowingSteps) {
  TestWorld t;
  engine::scenario::register_core_steps();
  engine::scenario::register_ui_steps();
  engine::scenario::Runner runner(t.world);
  ASSERT_TRUE(runner.parse("online off\naxis Vertical -1\nframes 2\n"));
  // The runner's output is captured to keep it out of the test log. Each capture must be ended
  // before the same stream is captured again.
  testing::internal::CaptureStdout();
  EXPECT_EQ(runner.run(), 0);
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(app().online());
  EXPECT_EQ(app().reachability(), engine::NetworkReachability::not_reachable);
  EXPECT_EQ(engine::input().axis("Vertical"), -1.0f);

  engine::scenario::Runner again(t.world);
  ASSERT_TRUE(again.parse("online on\nonline maybe\naxis Vertical\n"));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(again.run(), 2);
  testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("line 2: online: expected: online on|off"), std::string::npos) << err;
  EXPECT_NE(err.find("line 3: axis: expected: axis NAME VALUE"), std::string::npos) << err;
  EXPECT_TRUE(app().online());
}

}  // namespace
