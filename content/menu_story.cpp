// The story screen: nine panels stepped through in turn, then the next button's loading panel.
#include <string>

#include "content/kit.h"
#include "content/menu_loader.h"
#include "content/menu_common.h"
#include "engine/ui_layers.h"
#include "game/menus/LoadingManager.h"
#include "game/menus/StorySplash.h"
#include "game/services/Show_Max_InterstialAd.h"

namespace content {

void add_story_scene(engine::World& world) {
  world.add_scene("Story", [](engine::World& w) {
    auto& story = w.create_object("StorySplash").add_component<StorySplash>();
    engine::Object& canvas = kit::fill(w, kit::canvas(w, "StoryCanvas"), "Background", kit::rgb(18, 24, 40));
    engine::Ref<engine::Object>* fields[] = {&story.storyPanel1, &story.storyPanel2, &story.storyPanel3,
                                             &story.storyPanel4, &story.storyPanel5, &story.storyPanel6,
                                             &story.storyPanel7, &story.storyPanel8, &story.storyPanel9};
    std::vector<engine::Object*> panels;
    for (int i = 0; i < 9; ++i) {
      engine::Object& p = kit::fill(w, canvas, "storyPanel" + std::to_string(i + 1), kit::rgb(30 + 8 * i, 40, 70));
      kit::label(w, p, "Caption", "Chapter " + std::to_string(i + 1), {0.5f, 0.5f}, {0, 40}, {900, 90}, 56);
      p.set_active(i == 0);
      *fields[i] = engine::Ref<engine::Object>(p);
      panels.push_back(&p);
    }
    // Each panel's button shows the next one; the last goes on.
    for (int i = 0; i < 9; ++i) {
      if (i < 8) {
        engine::Object& b = kit::panel(w, *panels[i], "Continue", {1, 0}, {-140, 70}, {220, 80}, kit::rgb(40, 120, 200));
        kit::label(w, b, "Caption", "CONTINUE", {0.5f, 0.5f}, {0, 0}, {220, 80}, 22);
        engine::Ref<engine::Object> here(*panels[i]), next(*panels[i + 1]);
        b.add_component<engine::Button>().add_listener("GameObject.SetActive", [here, next] {
          here->set_active(false);
          next->set_active(true);
        });
      } else {
        kit::button(w, *panels[i], "Next", "PLAY", {1, 0}, {-140, 70}, {220, 80}, story, "NextScene", {},
                    kit::rgb(40, 160, 80));
      }
      menu::scene_button(w, *panels[i], "MenuButton", "MENU", {0, 1}, {110, -50}, {160, 60}, "mainmenu",
                         kit::rgb(120, 120, 130));
      kit::button(w, *panels[i], "Ad", "SHOW AD", {0, 0}, {110, 70}, {160, 60}, story, i % 2 ? "MaxInterstialAd" : "AdmobInterstial");
    }
    engine::Object& loading = kit::fill(w, canvas, "loadingPanel", kit::rgb(10, 14, 24));
    kit::label(w, loading, "Caption", "Loading...", {0.5f, 0.5f}, {0, 40}, {600, 60}, 36);
    auto& count = loading.add_component<LoadingManager>();
    count.percentageText = engine::Ref<engine::Text>(kit::label(w, loading, "percentageText", "0%", {0.5f, 0.5f}, {0, -30}, {200, 50}, 30));
    loading.add_component<Show_Max_InterstialAd>();  // an interstitial on the way to the showroom
    engine::put_in_layer(loading, engine::UiLayer::popups, true);
    loading.set_active(false);
    story.loadingPanel = engine::Ref<engine::Object>(loading);
  });
}

}  // namespace content
