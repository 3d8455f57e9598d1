/*
 * Runs fill, value and delayed-call tweens on a test world's clock and checks where they end,
 * which completions run and what stops them. The fixture tests share one Image at zero fill and a
 * list of labels; completions push to that list, so its contents and order tell what ran. Each
 * test sets up its tweens first and then advances frames, since progress comes from the world's
 * steps. The easing test needs no world and calls the curves directly.
 */
#include <gtest/gtest.h>

#include "engine/tween.h"
#include "engine/ui.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

namespace tw = engine::tween;
using test_support::TestWorld;

namespace {

struct TweenFixture : ::testing::Test {
  // Declared before the world so that it is destroyed after it: completions write here through the
  // captured fixture.
  std::vector<std::string> done;
  TestWorld t;
  engine::Object& bar = t.world.create_object("fillImage");
  engine::Image& image = [this]() -> engine::Image& {
    auto& i = bar.add_component<engine::Image>();
    // A new Image is full, so without this a tween to 1 would show no movement.
    i.set_fill_amount(0);
    return i;
  }();
};

TEST_F(TweenFixture, FillMovesToItsTargetAndCompletesOnce) {
  std::vector<float> fills;
  tw::fill(image, 0.3f, 1.0f)
      .set_ease(tw::Ease::linear)
      .on_update([&](float v) { fills.push_back(v); })
      .on_complete([&] { done.push_back("bar full"); });
  t.world.run_seconds(0.5);
  EXPECT_NEAR(image.fill_amount(), 0.15f, 1e-4);
  t.world.run_seconds(1);
  EXPECT_EQ(image.fill_amount(), 0.3f);  // the end value exactly
  EXPECT_EQ(done, (std::vector<std::string>{"bar full"}));
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_EQ(tw::active_count(), 0);
}

TEST_F(TweenFixture, ATweenOnADestroyedImageNeverCompletes) {
  auto tween = tw::fill(image, 1.0f, 1.0f).on_complete([&] { done.push_back("complete"); });
  t.world.run_seconds(0.5);
  float reached = image.fill_amount();
  EXPECT_GT(reached, 0.0f);
  t.world.destroy(&bar);
  t.world.run_seconds(1);
  EXPECT_TRUE(done.empty());
  EXPECT_FALSE(tween.active());

  // Linked to its owner: the loader goes with its scene, and so does its tween.
  auto& other = t.world.create_object("Other").add_component<engine::Image>();
  other.set_fill_amount(0);
  auto& owner = t.world.create_object("Loading_AdsSDK");
  tw::fill(other, 1.0f, 1.0f).link(engine::Ref<engine::Object>(owner)).on_complete([&] { done.push_back("2"); });
  t.world.destroy(&owner);
  t.world.step_frame();  // the owner goes at the end of this frame
  // Read after the frame in which the owner goes, so the tween may have moved by that frame's
  // share; from here on it must stand still.
  float left = other.fill_amount();
  t.world.run_seconds(2);
  EXPECT_TRUE(done.empty());
  EXPECT_EQ(other.fill_amount(), left);
  EXPECT_LT(left, 0.1f);
}

TEST_F(TweenFixture, RealTimeDelayedCallsRunWhileTheGameIsPaused) {
  tw::delayed_call(0.5f, [&] { done.push_back("real"); }, /*ignore_time_scale=*/true);
  tw::delayed_call(0.5f, [&] { done.push_back("game"); }, /*ignore_time_scale=*/false);
  t.world.time().scale = 0;
  t.world.run_seconds(0.45);
  EXPECT_TRUE(done.empty());
  t.world.run_seconds(0.1);
  EXPECT_EQ(done, (std::vector<std::string>{"real"}));
  // Five more real seconds leave the game-time call waiting, because it counts scaled time and the
  // scale is 0.
  t.world.run_seconds(5);
  EXPECT_EQ(done.size(), 1u);
  t.world.time().scale = 1;
  t.world.run_seconds(0.55);
  EXPECT_EQ(done, (std::vector<std::string>{"real", "game"}));
}

TEST_F(TweenFixture, TweensOutliveTheSceneThatStartedThemButNotTheirTargets) {
  float value = 0;
  // This tween has no target object, so the scene load leaves it running; the fill below loses its
  // image and never completes.
  tw::value(0, 10, 1.0f, [&](float v) { value = v; }).on_complete([&] { done.push_back("value"); });
  tw::fill(image, 1.0f, 1.0f).on_complete([&] { done.push_back("fill"); });
  t.world.run_seconds(0.2);
  t.world.load_scene("Other");
  t.world.run_seconds(1);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(done, (std::vector<std::string>{"value"}));
}

TEST_F(TweenFixture, KillWithTargetRunsTheCompletionOnlyWhenAsked) {
  tw::fill(image, 1.0f, 1.0f).on_complete([&] { done.push_back("a"); });
  EXPECT_EQ(tw::kill_target(engine::Ref<engine::Component>(image)), 1);
  t.world.run_seconds(1.1);
  EXPECT_TRUE(done.empty());
  // No frame ran between start and kill, so the fill is still at its starting 0.
  EXPECT_EQ(image.fill_amount(), 0.0f);

  tw::fill(image, 0.5f, 1.0f).on_complete([&] { done.push_back("b"); });
  // Completing jumps to the end value and runs the callback inside this call; no frame is stepped
  // before the checks.
  tw::kill_target(engine::Ref<engine::Component>(image), /*complete=*/true);
  EXPECT_EQ(image.fill_amount(), 0.5f);
  EXPECT_EQ(done, (std::vector<std::string>{"b"}));
}

TEST_F(TweenFixture, AFailingCompletionIsLoggedAndEndsOnlyItself) {
  tw::delayed_call(0.1f, [] { throw engine::MissingReference("percentage not set"); });
  tw::delayed_call(0.1f, [&] { done.push_back("after"); });
  t.world.run_seconds(0.2);
  EXPECT_EQ(done, (std::vector<std::string>{"after"}));
  test_support::expect_error("Tween.delayed_call stopped: missing reference: percentage not set");
}

TEST(Eases, EndsAreExactAndTheMiddleIsTheirs) {
  for (auto e : {tw::Ease::linear, tw::Ease::out_quad, tw::Ease::in_out_cubic, tw::Ease::out_back, tw::Ease::out_bounce}) {
    EXPECT_EQ(tw::ease(e, 0), 0.0f);
    EXPECT_EQ(tw::ease(e, 1), 1.0f);
  }
  EXPECT_FLOAT_EQ(tw::ease(tw::Ease::linear, 0.25f), 0.25f);
  // One minus the square of what remains: 1 - 0.5 * 0.5 = 0.75. The in_quad curve below squares
  // the input itself, giving 0.25.
  EXPECT_FLOAT_EQ(tw::ease(tw::Ease::out_quad, 0.5f), 0.75f);
  EXPECT_FLOAT_EQ(tw::ease(tw::Ease::in_quad, 0.5f), 0.25f);
}

}  // namespace
