#include "game/menus/fpsDisplay.h"

#include <cmath>
#include <cstdio>

#include "engine/application.h"
#include "engine/ui.h"

void fpsDisplay::update() {
  // The real frame time: a paused game still draws its frames, and the scaled time would fall
  // toward zero and read as billions of frames a second.
  deltaTime += (engine::time().unscaled_delta - deltaTime) * 0.1f;
  engine::app().set_target_frame_rate(300);
}

std::string fpsDisplay::text(float delta_time) {
  // No frame has taken any time yet (or the game is paused from the start): no rate to show.
  const double fps = delta_time > 0 ? 1.0 / double(delta_time) : 0.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f ms (%.0f fps)", double(delta_time) * 1000.0, fps);
  return buf;
}

void fpsDisplay::on_gui() {
  const int h = engine::app().screen_height();
  engine::gui::Style style;
  style.alignment = engine::TextAnchor::upper_left;
  style.font_size = (h * 2) / 20;
  style.text_color = engine::Color{1, 1, 1, 1};
  engine::gui::label({0, 0, float(engine::app().screen_width()), float((h * 2) / 100)}, text(deltaTime), style);
}
