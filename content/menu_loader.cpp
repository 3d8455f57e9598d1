// The loader (build index 4): loads the city in the background behind a fill bar.
#include "content/menu_loader.h"

#include "content/kit.h"
#include "game/menus/Loading_AdsSDK.h"

namespace content {

void add_loader_scene(engine::World& world) {
  world.add_scene("Loading", [](engine::World& w) {
    // The script is created first, but its two references are set last, once the bar and the text
    // exist.
    auto& loader = w.create_object("Loading_AdsSDK").add_component<Loading_AdsSDK>();
    engine::Object& canvas = kit::canvas(w, "LoadingCanvas");
    kit::fill(w, canvas, "Background", kit::rgb(14, 20, 34));
    kit::label(w, canvas, "Title", "CITY DRIVE", {0.5f, 0.5f}, {0, 120}, {900, 110}, 64);
    kit::panel(w, canvas, "BarFrame", {0.5f, 0.5f}, {0, -80}, {820, 44}, kit::rgb(40, 50, 70));
    // 800 by 30 inside the 820 by 44 frame leaves a rim of 10 at the sides and 7 above and below.
    engine::Object& bar = kit::panel(w, canvas, "fillImage", {0.5f, 0.5f}, {0, -80}, {800, 30}, kit::rgb(40, 170, 90));
    auto& fill = *bar.get_component<engine::Image>();
    // The fill amount shows only on an image of the filled type; horizontal filling makes the bar
    // grow along its width.
    fill.type = engine::ImageType::filled;
    fill.fill_method = engine::FillMethod::horizontal;
    fill.set_fill_amount(0);
    auto& percent = kit::label(w, canvas, "percentage", "0%", {0.5f, 0.5f}, {0, -140}, {300, 50}, 30);
    loader.fillImage = engine::Ref<engine::Image>(fill);
    loader.percentage = engine::Ref<engine::Text>(percent);
  });
}

}  // namespace content
