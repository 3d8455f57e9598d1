// The story screen: nine panels stepped through in turn, then the next button's loading panel.
#include <string>

#include "content/diorama.h"
#include "content/kit.h"
#include "content/menu_loader.h"
#include "content/menu_common.h"
#include "engine/ui_layers.h"
#include "game/menus/LoadingManager.h"
#include "game/menus/StorySplash.h"
#include "game/services/Show_Max_InterstialAd.h"

namespace content {

// The builder captures nothing and works only on the world it is handed. It makes the story
// component, the street and the nine panels, then links the panels in a second pass, and finally
// hands the component its hidden loading panel.
void add_story_scene(engine::World& world) {
  world.add_scene("Story", [](engine::World& w) {
    // Created first because the buttons and panel fields below are bound to it.
    auto& story = w.create_object("StorySplash").add_component<StorySplash>();
    // Each chapter is one of the city's jobs: its vehicle stands in the street behind the page.
    const Diorama street = add_diorama(w, {0, 1, 2, 3, 4, 5, 6, 7, 8}, -3.4f);
    auto& stage = w.create_object("StoryStage").add_component<StoryStage>();
    // Vehicles and panels go into the stage as two lists in the same chapter order, so one index
    // stands for one chapter in both.
    for (engine::Object* v : street.vehicles) stage.vehicles.emplace_back(*v);
    // Entry i is the body text of panel i + 1; the loops below count on exactly nine.
    static const char* const chapters[9] = {
        "Your first day behind the wheel of a city taxi. A businessman waves from the kerb: get him to his meeting on time.",
        "The heli-car rolls like a car and lifts like a helicopter. One fare, one street, then up over the rooftops.",
        "Out past the ring road the fields need ploughing. The tractor is slow, but the crop will not wait.",
        "The number 5 bus runs the whole loop. Stop at every shelter and let the passengers on.",
        "A cargo plane sits on the airstrip, loaded and waiting. Take off, follow the rings and bring it down in one piece.",
        "The mega ramp is built. Line up, hold the throttle and clear the gap.",
        "The jeep goes where the road ends: the hills behind the lake and the track back down.",
        "Stunt day at the docks: ramps, loops and a crowd that wants to see you land it.",
        "Last of all the craft: climb, turn and dive through the city's sky, and make it home.",
    };
    // See-through: the street shows behind the pages.
    engine::Object& canvas = kit::fill(w, kit::canvas(w, "StoryCanvas"), "Background", engine::Color{0, 0, 0, 0});
    // The component has nine separate members, so their addresses are listed here to let the loop
    // fill them by index. The order of this array decides which panel each member gets.
    engine::Ref<engine::Object>* fields[] = {&story.storyPanel1, &story.storyPanel2, &story.storyPanel3,
                                             &story.storyPanel4, &story.storyPanel5, &story.storyPanel6,
                                             &story.storyPanel7, &story.storyPanel8, &story.storyPanel9};
    // Kept for the second loop: a CONTINUE button needs the panel after its own, which exists only
    // once the first loop has finished.
    std::vector<engine::Object*> panels;
    for (int i = 0; i < 9; ++i) {
      engine::Object& p = kit::fill(w, canvas, "storyPanel" + std::to_string(i + 1), engine::Color{0, 0, 0, 0});
      // Hangs from the right edge, covering 30 to 630 units in from it, which leaves the left of
      // the view open to the street.
      engine::Object& page = kit::panel(w, p, "Page", {1, 0.5f}, {-330, 60}, {600, 330}, engine::Color{0.06f, 0.08f, 0.14f, 0.88f});
      kit::label(w, page, "Caption", "Chapter " + std::to_string(i + 1), {0.5f, 1}, {0, -55}, {540, 80}, 48);
      kit::label(w, page, "Body", chapters[i], {0.5f, 1}, {0, -200}, {540, 180}, 26, engine::TextAnchor::upper_left);
      stage.panels.emplace_back(p);
      // Only the first panel starts visible.
      p.set_active(i == 0);
      *fields[i] = engine::Ref<engine::Object>(p);
      panels.push_back(&p);
    }
    // Each panel's button shows the next one; the last goes on.
    for (int i = 0; i < 9; ++i) {
      // Stopping at 8 keeps panels[i + 1] inside the list. With i = 3 the button hides storyPanel4
      // and shows storyPanel5; the last panel, i = 8, gets PLAY instead.
      if (i < 8) {
        engine::Object& b = kit::panel(w, *panels[i], "Continue", {1, 0}, {-140, 70}, {220, 80}, kit::rgb(40, 120, 200));
        kit::label(w, b, "Caption", "CONTINUE", {0.5f, 0.5f}, {0, 0}, {220, 80}, 22);
        // Refs are captured by value because the panels list is gone by the time a button is
        // tapped.
        engine::Ref<engine::Object> here(*panels[i]), next(*panels[i + 1]);
        b.add_component<engine::Button>().add_listener("GameObject.SetActive", [here, next] {
          here->set_active(false);
          next->set_active(true);
        });
      } else {
        kit::button(w, *panels[i], "Next", "PLAY", {1, 0}, {-140, 70}, {220, 80}, story, "NextScene", {},
                    kit::rgb(40, 160, 80));
      }
      // Every panel carries its own copy, since a child button disappears along with its panel.
      menu::scene_button(w, *panels[i], "MenuButton", "MENU", {0, 1}, {110, -50}, {160, 60}, "mainmenu",
                         kit::rgb(120, 120, 130));
      // Alternates between the two ad operations: chapters 1, 3, 5, 7 and 9 call AdmobInterstial,
      // the even ones MaxInterstialAd.
      kit::button(w, *panels[i], "Ad", "SHOW AD", {0, 0}, {110, 70}, {160, 60}, story, i % 2 ? "MaxInterstialAd" : "AdmobInterstial");
    }
    engine::Object& loading = kit::fill(w, canvas, "loadingPanel", kit::rgb(10, 14, 24));
    kit::label(w, loading, "Caption", "Loading...", {0.5f, 0.5f}, {0, 40}, {600, 60}, 36);
    auto& count = loading.add_component<LoadingManager>();
    count.percentageText = engine::Ref<engine::Text>(kit::label(w, loading, "percentageText", "0%", {0.5f, 0.5f}, {0, -30}, {200, 50}, 30));
    loading.add_component<Show_Max_InterstialAd>();  // an interstitial on the way to the showroom
    engine::put_in_layer(loading, engine::UiLayer::popups, true);
    loading.set_active(false);
    // No button built here shows the loading panel, so the component needs this reference to reach
    // it.
    story.loadingPanel = engine::Ref<engine::Object>(loading);
  });
}

}  // namespace content
