// The scene's light in a real GL context: the sun's shadow map, see-through and glowing
// materials, and the batching and culling that keep thousands of small shapes cheap.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/scene_renderer.h"
#include "tests/window/window_fixture.h"

using engine::Color;
using test_support::near;
using test_support::Rgb;
using test_support::show;
using test_support::WindowWorld;

namespace {

class Light : public test_support::LitSceneTest {
 protected:
  app::window::SceneRenderer& renderer() { return *w.front->scene_renderer(); }
  engine::Renderer& shape(glm::vec3 at, glm::vec3 size, Color c, engine::Renderer::Shape s = engine::Renderer::Shape::box) {
    engine::Object& o = w.world.create_object("Shape");
    o.set_position(at);
    auto& r = o.add_component<engine::Renderer>();
    r.shape = s;
    r.size = size;
    r.set_shared_material(engine::make_material("Shape", c));
    return r;
  }
  /// Where a world point shows on the screen, in pixels with y up.
  glm::vec2 on_screen(glm::vec3 p) const {
    app::window::View v = app::window::camera_view(*camera, float(w.width()) / float(w.height()));
    glm::vec4 c = v.projection * v.view * glm::vec4(p, 1);
    return {(c.x / c.w * 0.5f + 0.5f) * float(w.width()), (c.y / c.w * 0.5f + 0.5f) * float(w.height())};
  }
  Rgb at(glm::vec3 p) const {
    glm::vec2 s = on_screen(p);
    return w.pixel(s.x, s.y);
  }
  Rgb middle() const { return w.pixel(w.width() * 0.5f, w.height() * 0.5f); }
};

TEST_P(Light, TheSunCastsAShadowOnlyWhileTheShadowPassIsOn) {
  START_LIT_SCENE_OR_SKIP();
  // Grass, a box floating over its middle, the sun straight above, the camera up and to the side.
  shape({0, 0, 0}, {1, 1, 1}, {0.3f, 0.8f, 0.3f, 1}, engine::Renderer::Shape::plane);
  shape({0, 2, 0}, {1.5f, 0.5f, 1.5f}, {0.8f, 0.2f, 0.2f, 1});
  sun->object().set_euler_angles({90, 0, 0});
  camera->object().set_position({0, 8, -6});
  camera->object().set_euler_angles({50, 0, 0});
  const glm::vec3 under{0, 0, 0}, beside{3, 0, 0};

  w.frames(1);
  ASSERT_TRUE(renderer().stats().shadow);
  EXPECT_GT(renderer().stats().shadow_calls, 0);
  Rgb shadowed = at(under), lit = at(beside);
  EXPECT_LT(shadowed[1] + 40, lit[1]) << show(shadowed) << " vs " << show(lit);

  renderer().set_shadows(false);
  w.frames(1);
  EXPECT_FALSE(renderer().stats().shadow);
  EXPECT_EQ(renderer().stats().shadow_calls, 0);
  EXPECT_TRUE(near(at(under), lit, 8)) << show(at(under)) << " vs " << show(lit);
  EXPECT_TRUE(near(at(beside), lit, 4)) << show(at(beside));

  // In the dark (no sun) there is nothing to cast a shadow with.
  renderer().set_shadows(true);
  sun->object().set_active(false);
  w.frames(1);
  EXPECT_FALSE(renderer().stats().shadow);
}

TEST_P(Light, TheShadowFallsOnGroundWithinTheShadowedAreaAndOnGroundReachingPastIt) {
  START_LIT_SCENE_OR_SKIP();
  // The same box over grass 10 m across and over grass 400 m across (far past the sun's shadowed
  // area, whose edge then fades across it).
  for (float ground : {1.0f, 40.0f}) {
    SCOPED_TRACE(ground);
    engine::Renderer& grass = shape({0, 0, 0}, {ground, 1, ground}, {0.3f, 0.8f, 0.3f, 1}, engine::Renderer::Shape::plane);
    engine::Renderer& box = shape({0, 2, 0}, {1.5f, 0.5f, 1.5f}, {0.8f, 0.2f, 0.2f, 1});
    sun->object().set_euler_angles({90, 0, 0});
    camera->object().set_position({0, 8, -6});
    camera->object().set_euler_angles({50, 0, 0});
    w.frames(1);
    Rgb shadowed = at({0, 0, 0}), lit = at({3, 0, 0});
    EXPECT_LT(shadowed[1] + 40, lit[1]) << show(shadowed) << " vs " << show(lit);
    grass.object().set_active(false);
    box.object().set_active(false);
    w.frames(1);
  }
}

TEST_P(Light, AShapeBehindTheCameraCastsOnlyWhenItsShadowFallsInView) {
  START_LIT_SCENE_OR_SKIP();
  shape({0, 0, 0}, {4, 1, 4}, {0.3f, 0.8f, 0.3f, 1}, engine::Renderer::Shape::plane);
  // High up behind the camera, which looks ahead and down.
  shape({0, 10, -20}, {1.5f, 0.5f, 1.5f}, {0.8f, 0.2f, 0.2f, 1});
  camera->object().set_position({0, 8, -6});
  camera->object().set_euler_angles({50, 0, 0});
  // The sun straight above: its shadow lands behind the camera too, and it is not drawn.
  sun->object().set_euler_angles({90, 0, 0});
  w.frames(1);
  ASSERT_TRUE(renderer().stats().shadow);
  EXPECT_EQ(renderer().stats().shadow_triangles, 0);
  // A low sun behind it throws the shadow forward, 17 m on, into the view.
  sun->object().set_euler_angles({30, 0, 0});
  w.frames(1);
  EXPECT_GT(renderer().stats().shadow_triangles, 0);
  const float z = -20 + 10 / std::tan(glm::radians(30.0f));
  Rgb shadowed = at({0, 0, z}), lit = at({3, 0, z});
  EXPECT_LT(shadowed[1] + 30, lit[1]) << show(shadowed) << " vs " << show(lit);
}

TEST_P(Light, AStillShadowStaysPutAsTheCameraMovesAndFollowsItsCasterOnceItMoves) {
  START_LIT_SCENE_OR_SKIP();
  shape({0, 0, 0}, {4, 1, 4}, {0.3f, 0.8f, 0.3f, 1}, engine::Renderer::Shape::plane);
  engine::Renderer& box = shape({0, 2, 0}, {1.5f, 0.5f, 1.5f}, {0.8f, 0.2f, 0.2f, 1});
  sun->object().set_euler_angles({90, 0, 0});
  camera->object().set_euler_angles({50, 0, 0});
  // Grass (greener than red, so not the box itself) darker than the grass 3 m east.
  auto dark = [&](glm::vec3 p) {
    Rgb here = at(p);
    return here[1] > here[0] && here[1] + 40 < at(p + glm::vec3(3, 0, 0))[1];
  };
  // Long enough for the box to count as still, the camera drifting back all the while.
  for (int i = 0; i < 40; ++i) {
    camera->object().set_position({0.05f * float(i), 8, -6 - 0.1f * float(i)});
    w.frames(1);
  }
  EXPECT_TRUE(dark({0, 0, 0})) << show(at({0, 0, 0}));
  // It moves: the shadow goes with it at once.
  box.object().set_position({-3, 2, 1});
  w.frames(1);
  EXPECT_TRUE(dark({-3, 0, 1})) << show(at({-3, 0, 1}));
  EXPECT_FALSE(dark({0, 0, 0})) << show(at({0, 0, 0}));
}

TEST_P(Light, RoundShapesTakeFewerFacesAsTheyShrinkOnTheScreenSeeThroughOnesToo) {
  START_LIT_SCENE_OR_SKIP();
  renderer().set_shadows(false);
  for (float alpha : {1.0f, 0.5f}) {
    SCOPED_TRACE(alpha);
    engine::Renderer& ball = shape({0, 0, 3}, {1, 1, 1}, {0.8f, 0.6f, 0.2f, alpha}, engine::Renderer::Shape::sphere);
    long faces[3] = {};
    int i = 0;
    for (float distance : {3.0f, 12.0f, 60.0f}) {
      ball.object().set_position({0, 0, distance});
      w.frames(1);
      ASSERT_EQ(renderer().stats().drawn, 1);
      faces[i++] = renderer().stats().triangles;
    }
    EXPECT_GT(faces[0], faces[1]);
    EXPECT_GT(faces[1], faces[2]);
    ball.object().set_active(false);
    w.frames(1);
  }
}

TEST_P(Light, SeeThroughShapesAreBlendedOverTheOpaqueOnesFarthestFirst) {
  START_LIT_SCENE_OR_SKIP();
  sun->set_color(Color::white());
  engine::Renderer& wall = shape({0, 0, 12}, {20, 20, 1}, {1, 0, 0, 1});
  // Made first, so scene order alone would draw it before the wall.
  engine::Renderer& near_glass = shape({0, 0, 5}, {4, 4, 1}, {0, 0, 1, 0.5f}, engine::Renderer::Shape::quad);
  engine::Renderer& far_glass = shape({0, 0, 8}, {6, 6, 1}, {0, 1, 0, 0.5f}, engine::Renderer::Shape::quad);
  w.frames(1);
  Rgb seen = middle();
  // Blue over green over red: every one of them shows.
  EXPECT_GT(seen[0], 25) << show(seen);
  EXPECT_GT(seen[1], 25) << show(seen);
  EXPECT_GT(seen[2], 60) << show(seen);
  EXPECT_GT(seen[2], seen[1]) << "the nearer glass is drawn last: " << show(seen);
  const auto& order = renderer().transparent_order();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order[0], &far_glass);
  EXPECT_EQ(order[1], &near_glass);
  EXPECT_EQ(renderer().stats().transparent, 2);

  // Behind the wall, glass is hidden by it.
  near_glass.object().set_position({0, 0, 20});
  far_glass.object().set_position({0, 0, 22});
  w.frames(1);
  Rgb wall_only = middle();
  EXPECT_GT(wall_only[0], 100) << show(wall_only);
  EXPECT_LT(wall_only[1] + wall_only[2], 20) << show(wall_only);
  (void)wall;
}

TEST_P(Light, AnEmissionColourGlowsWithoutAnyLight) {
  START_LIT_SCENE_OR_SKIP();
  sun->set_enabled(false);
  engine::render_settings().ambient_light = Color::black();
  engine::render_settings().skybox = engine::make_material("Night", Color::black(), "Skybox");
  engine::Renderer& lamp = shape({0, 0, 5}, {2, 2, 1}, {0.1f, 0.1f, 0.1f, 1});
  w.frames(1);
  Rgb dark = middle();
  EXPECT_LT(dark[0] + dark[1] + dark[2], 30) << show(dark);
  lamp.shared_material()->set_color("_EmissionColor", {0, 1, 0.5f, 1});
  w.frames(1);
  Rgb glow = middle();
  EXPECT_GT(glow[1], 230) << show(glow);
  EXPECT_NEAR(glow[2], 128, 12) << show(glow);
  EXPECT_LT(glow[0], 20) << show(glow);
}

TEST_P(Light, ThousandsOfShapesInAFewCallsAndNoneBehindTheCamera) {
  START_LIT_SCENE_OR_SKIP();
  auto paint = engine::make_material("Paint", {0.7f, 0.7f, 0.2f, 1});
  for (int i = 0; i < 2000; ++i) {
    engine::Object& o = w.world.create_object("Crate");
    o.set_position({float(i % 40) - 20, float(i / 40 % 10) - 5, 20.0f + float(i / 400) * 3});
    auto& r = o.add_component<engine::Renderer>();
    r.size = {0.6f, 0.6f, 0.6f};
    r.set_shared_material(paint);
  }
  w.frames(1);
  const app::window::RenderStats in_front = renderer().stats();
  EXPECT_EQ(in_front.renderers, 2000);
  EXPECT_GT(in_front.drawn, 500);
  // The sky, the crates and their shadows: a handful of calls, not one per crate.
  EXPECT_LE(in_front.draw_calls, 6);
  int yellow = 0;  // the crates show: yellow where the sky would be blue-grey
  for (int x = 0; x < w.width(); ++x) {
    Rgb p = w.pixel(float(x), w.height() * 0.5f);
    yellow += p[0] > p[2] + 60 && p[1] > p[2] + 60 ? 1 : 0;
  }
  EXPECT_GT(yellow, w.width() / 4);

  camera->object().set_euler_angles({0, 180, 0});  // all of them behind
  w.frames(1);
  EXPECT_EQ(renderer().stats().drawn, 0);
  EXPECT_EQ(renderer().stats().renderers, 2000);
}

INSTANTIATE_TEST_SUITE_P(Contexts, Light, ::testing::Values("desktop", "es"));

}  // namespace
