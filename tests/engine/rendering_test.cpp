/*
 * Checks colour parsing, material sharing, the choice of main camera, render settings across a
 * scene load, and pixel storage. Tests that need objects build a TestWorld, whose first scene is
 * already loaded, and add components to it; the colour and texture tests work on plain values.
 * Cameras and render settings are reached through calls that take no world, so those tests make
 * their world first.
 */
#include <gtest/gtest.h>

#include "engine/rendering.h"
#include "tests/engine/recorder.h"
#include "tests/support/fixtures.h"

using engine::Color;
using test_support::TestWorld;

namespace {

struct ColorCase {
  const char* text;
  std::optional<Color> want;
};

// Short forms double each digit: the 8 in "#f008" becomes 0x88, which is 136, while "#FF000080"
// gives 0x80, or 128. Without alpha digits the colour is opaque. Nothing is trimmed, so one
// trailing space is enough to refuse the text.
TEST(HtmlColor, ParsesTheFormsGameCodeWritesAndRefusesTheRest) {
  const ColorCase cases[] = {
      {"#7B7B7B", Color{123 / 255.0f, 123 / 255.0f, 123 / 255.0f, 1}},
      {"#010101", Color{1 / 255.0f, 1 / 255.0f, 1 / 255.0f, 1}},
      {"#7b7b7b", Color{123 / 255.0f, 123 / 255.0f, 123 / 255.0f, 1}},
      {"#fff", Color::white()},
      {"#f008", Color{1, 0, 0, 136 / 255.0f}},
      {"#FF000080", Color{1, 0, 0, 128 / 255.0f}},
      {"red", Color{1, 0, 0, 1}},
      {"Grey", Color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
      {"7B7B7B", std::nullopt},  // hex needs its "#"
      {"#7B7B7", std::nullopt},
      {"#7B7B7G", std::nullopt},
      {"#", std::nullopt},
      {"", std::nullopt},
      {"#7B7B7B ", std::nullopt},
      {"nightblue", std::nullopt},
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = engine::parse_html_color(c.text);
    // Ends the test on a mismatch, so c.want is sure to hold a value when it is dereferenced
    // below.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.want) << engine::to_string(*got);
    }
  }
}

TEST(Materials, SharedUntilARendererTakesItsOwnCopy) {
  TestWorld t;
  auto body = engine::make_material("Body", Color{0.5f, 0.5f, 0.5f, 1});
  auto& a = t.world.create_object("A").add_component<engine::Renderer>();
  auto& b = t.world.create_object("B").add_component<engine::Renderer>();
  a.set_shared_material(body);
  b.set_shared_material(body);

  body->set_float("_Width", 0.2f);
  EXPECT_EQ(b.drawn_material()->get_float("_Width"), 0.2f);  // shared: both see it

  auto own = a.material();  // the siren's own instance
  EXPECT_EQ(a.material(), own);  // taken once
  own->set_color("_EmissionColor", Color{3, 0, 0, 3});
  EXPECT_EQ(a.drawn_material()->get_color("_EmissionColor"), (Color{3, 0, 0, 3}));
  EXPECT_EQ(b.drawn_material()->get_color("_EmissionColor"), Color::clear());  // never set
  // Reading a missing property gives a default, clear for a colour and 0 for a float, and doesn't
  // create it.
  EXPECT_FALSE(body->has_property("_EmissionColor"));

  // The colour and main texture are the named properties "_Color" and "_MainTex".
  body->set_color(Color::black());
  EXPECT_EQ(body->get_color("_Color"), Color::black());
  auto tex = std::make_shared<engine::Texture>(2, 2);
  body->set_texture("_MainTex", tex);
  EXPECT_EQ(body->main_texture(), tex);
  EXPECT_EQ(body->get_float("_Unset"), 0.0f);
}

TEST(Cameras, MainIsTheFirstEnabledOneTaggedMainCamera) {
  TestWorld t;
  EXPECT_FALSE(engine::Camera::main().alive());
  auto& other = t.world.create_object("Minimap").add_component<engine::Camera>();
  auto& off = t.world.create_object("Off").add_component<engine::Camera>();
  off.object().set_tag("MainCamera");
  // Tagged and created before the player's camera, so it would be chosen if disabled cameras were
  // not passed over.
  off.set_enabled(false);
  auto& player = t.world.create_object("PlayerCamera").add_component<engine::Camera>();
  player.object().set_tag("MainCamera");
  EXPECT_EQ(engine::Camera::main(), engine::Ref<engine::Camera>(player));

  player.set_field_of_view(50);
  EXPECT_EQ(player.field_of_view(), 50.0f);
  player.set_field_of_view(500);
  EXPECT_EQ(player.field_of_view(), 179.0f);

  other.depth = 2;
  // The disabled camera is left out, hence two entries, and the greater depth comes last.
  auto order = engine::Camera::all_in_draw_order();
  ASSERT_EQ(order.size(), 2u);
  EXPECT_EQ(order.back(), engine::Ref<engine::Camera>(other));
}

TEST(RenderSettings, EachSceneStartsFromTheDefaults) {
  TestWorld t;
  auto sky = engine::make_material("Sky");
  engine::render_settings().skybox = sky;
  engine::render_settings().fog = true;
  engine::render_settings().fog_density = 0.008f;
  sky->set_color("_Tint", *engine::parse_html_color("#010101"));
  t.world.load_scene("Other");
  // The load asked for above takes effect during this step, so the settings are read only after
  // it.
  t.world.step_frame();
  EXPECT_EQ(engine::render_settings().skybox, nullptr);
  EXPECT_FALSE(engine::render_settings().fog);
}

TEST(Textures, PixelsRowsFromTheTopAndReleaseFreesThem) {
  engine::Texture tex(3, 2, engine::TextureFormat::rgb24);
  tex.set_pixel(2, 1, Color{1, 0, 0, 1});
  // Row 1, column 2 of an image 3 pixels wide is pixel 5; at three bytes a pixel its red byte is
  // number 15.
  EXPECT_EQ(tex.pixels()[(1 * 3 + 2) * 3], 255);
  EXPECT_EQ(tex.pixel(2, 1), (Color{1, 0, 0, 1}));
  EXPECT_THROW(tex.pixel(3, 0), std::out_of_range);
  tex.release();
  EXPECT_TRUE(tex.pixels().empty());
  EXPECT_THROW(tex.encode_png(), std::runtime_error);

  auto t2 = std::make_shared<engine::Texture>(4, 4);
  // The rectangle starts at 2 and is 4 wide, so it would end at 6 in a texture only 4 wide.
  EXPECT_THROW(engine::make_sprite(t2, {2, 2, 4, 4}), std::invalid_argument);
  auto s = engine::make_sprite(t2, {0, 0, 4, 4}, {0.5f, 0.5f}, 128);
  EXPECT_FLOAT_EQ(s->size_in_units().x, 4 / 128.0f);
}

}  // namespace
