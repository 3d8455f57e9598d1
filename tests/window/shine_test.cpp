// The play button's shine: what ShiningItem writes into the image's material is what the painter
// lays over the image.
#include <gtest/gtest.h>

#include "app/window/ui_draw.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menus/ShiningItem.h"

namespace {

// Gives the mean of the strips' middles as a fraction of the image's width, 0 at its left edge and
// 1 at its right. A strip at x 164, 64 wide, over an image at x 100, 320 wide, gives (196 - 100) /
// 320 = 0.3. The list must not be empty, as its size is the divisor.
float centre_of(const std::vector<engine::Rect>& strips, const engine::Rect& r) {
  float sum = 0;
  for (const engine::Rect& s : strips) sum += s.x + s.width / 2;
  return (sum / float(strips.size()) - r.x) / r.width;
}

TEST(ShineSweep, TheBandFollowsTheSweepAcrossTheImageAndStaysInsideIt) {
  engine::World world;
  world.add_scene("Test", [](engine::World& w) {
    engine::Object& o = w.create_object("Play");
    auto& image = o.add_component<engine::Image>();
    image.set_material(engine::make_material("Shine"));
    // A zero width alone draws no strips, so the strips found below also show that a width was
    // written after this.
    image.material()->set_float("_Width", 0);
    auto& shine = o.add_component<ShiningItem>();
    shine.Min = 0;
    shine.Max = 1;
  });
  world.load_scene_now(0);
  const engine::Image& image = *world.find_object_of_type<engine::Image>();
  const engine::Rect r{100, 50, 320, 100};
  auto strips_now = [&] { return app::window::shine_strips(image.drawn_material().get(), r); };

  float last = -1;
  // At these times a band 0.2 wide clears both edges: around 0.25 it spans 0.15 to 0.35, so no
  // strip is cut short.
  for (float t : {0.25f, 0.5f, 0.75f}) {
    SCOPED_TRACE(t);
    while (engine::time().now < t) world.step_frame(0.02f);
    const auto strips = strips_now();
    ASSERT_FALSE(strips.empty());
    const float centre = centre_of(strips, r);
    // Compared with the clock rather than t, since the 0.02 s steps can overshoot t.
    EXPECT_NEAR(centre, float(engine::time().now), 0.05f);
    EXPECT_GT(centre, last);
    last = centre;
    for (const engine::Rect& s : strips) {
      EXPECT_GE(s.x, r.x);
      EXPECT_LE(s.x + s.width, r.x + r.width + 1e-3f);
      EXPECT_NEAR(s.width, 0.2f * r.width, 1e-3f);  // the default width, the whole band inside
    }
  }
}

TEST(ShineSweep, NothingIsLaidOverAnImageWithoutAShine) {
  const engine::Rect r{0, 0, 200, 80};
  auto bare = engine::make_material("Bare");
  EXPECT_TRUE(app::window::shine_strips(bare.get(), r).empty());
  EXPECT_TRUE(app::window::shine_strips(nullptr, r).empty());
  auto idle = engine::make_material("Idle");
  idle->set_float("_Width", 0);
  idle->set_float("_TimeController", 0.5f);
  EXPECT_TRUE(app::window::shine_strips(idle.get(), r).empty());
  // With a real width set, only the position can leave the list empty.
  idle->set_float("_Width", 0.2f);
  idle->set_float("_TimeController", 3);  // past the right edge
  EXPECT_TRUE(app::window::shine_strips(idle.get(), r).empty());
}

}  // namespace
