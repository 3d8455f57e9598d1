// The character showroom: one character on the stage, its bars on the left, price, buy and video
// buttons on the right, a uniform panel, paging arrows at the bottom.
#include <string>
#include <vector>

#include "content/menu_common.h"
#include "engine/ui_layers.h"
#include "content/menu_scenes.h"
#include "content/models.h"
#include "engine/engine.h"
#include "game/menus/CameraRotation.h"
#include "game/menus/Charactor_Selection.h"
#include "game/shared/keys.h"

namespace content {
namespace {

using engine::Object;
using engine::Ref;
using kit::rgb;

// The three figures are percentages: the builder prints them with a % sign and puts them on bars
// that run from 0 to 100, so keep new rows inside that range.
struct Character {
  const char* name;
  engine::Color color;
  int price, damage, power, strength;
};

// Character 0 is free; 1..5 are bought or unlocked by a video.
const std::vector<Character>& characters() {
  // Built on the first call and kept, so references into it stay valid. A row's position is the
  // character's number: the stored choice and the lists given to the screen component count the
  // same way, so reordering rows changes which character a stored number means.
  static const std::vector<Character> list = {
      {"Driver", rgb(60, 110, 200), 0, 40, 45, 50},   {"Racer", rgb(220, 60, 60), 500, 55, 60, 50},
      {"Pilot", rgb(90, 140, 80), 1000, 60, 55, 65},  {"Farmer", rgb(200, 160, 60), 1500, 50, 70, 75},
      {"Stuntman", rgb(40, 40, 40), 2500, 80, 75, 70}, {"Boss", rgb(150, 60, 170), 4000, 90, 85, 90},
  };
  return list;
}

// The screen component is made early because the buttons below bind to it. Models and figures are
// handed over first, then the interface is built around the character that is on show.
void build(engine::World& w) {
  menu::button_sounds(w);
  Object* root = nullptr;
  Object& cam = menu::stage(w, root, rgb(74, 70, 86));
  // Replaces the pose that stage() gave the camera, {0, 3, -9} pitched by 15, with a closer and
  // lower one that suits a standing figure.
  cam.set_local_position({0, 1.6f, -5});
  cam.set_local_euler_angles({8, 0, 0});

  auto& screen = w.create_object("Charactor_Selection").add_component<Charactor_Selection>();
  // The root pointer is null until stage() fills it, so this line has to stay after that call.
  cam.add_component<CameraRotation>().vehicleRoot = Ref<Object>(*root);

  // The stage opens on the stored character, so its model, bars and lock agree.
  const int count = int(characters().size());
  // The stored number is checked before it is used as an index. With six rows, 0 to 5 are kept,
  // while -1 or 6 falls back to character 0.
  const int stored = engine::prefs().get_int(keys::selectCharactor);
  const std::size_t shown = std::size_t(stored >= 0 && stored < count ? stored : 0);
  for (std::size_t k = 0; k < characters().size(); ++k) {
    const Character& c = characters()[k];
    Object& model = kit::node(w, c.name, root);
    kit::draw(model, engine::Renderer::Shape::capsule, {0.6f, 1.8f, 0.6f}, c.color).offset = {0, 0.9f, 0};
    add_person(model, PersonLook{.shirt_color = c.color}, 180);  // faces the camera
    // The models all stand on the same spot, so just the shown one may be active.
    model.set_active(k == shown);
    // These lists run in parallel: entry k of each belongs to model k. A new figure has to be
    // pushed in this same loop to stay in step.
    screen.Charactor_Model.push_back(Ref<Object>(model));
    screen.prices.push_back(c.price);
    screen.damageValues.push_back(c.damage);
    screen.powerValues.push_back(c.power);
    screen.StrengthValues.push_back(c.strength);
  }

  Object& ui = kit::canvas(w, "ShowroomCanvas");
  kit::label(w, ui, "Title", "CHOOSE YOUR CHARACTER", {0.5f, 1}, {0, -40}, {520, 60}, 34);
  kit::label(w, ui, "CoinIcon", kit::icon::coin, {0, 1}, {40, -40}, {50, 50}, 24).set_color(kit::rgb(250, 200, 40));
  screen.cash = Ref<engine::Text>(kit::label(w, ui, "cash", "", {0, 1}, {150, -40}, {170, 50}, 30));

  Object& specs = kit::panel(w, ui, "Specifications", {0, 0.5f}, {230, 60}, {440, 170}, engine::Color{0, 0, 0, 0.4f});
  // spec_bar() points this at the label it has just made. The pointer is reused for three bars, so
  // each label must be stored before the next call overwrites it.
  engine::Text* number = nullptr;
  screen.damageSlider = Ref<engine::Slider>(menu::spec_bar(w, specs, "damageSlider", "DAMAGE", {90, -35}, number));
  screen.damageText = Ref<engine::Text>(*number);
  screen.powerSlider = Ref<engine::Slider>(menu::spec_bar(w, specs, "powerSlider", "POWER", {90, -85}, number));
  screen.powerText = Ref<engine::Text>(*number);
  screen.StrengthSlider = Ref<engine::Slider>(menu::spec_bar(w, specs, "StrengthSlider", "STRENGTH", {90, -135}, number));
  screen.StrengthText = Ref<engine::Text>(*number);
  // Not necessarily row 0: with a stored 2 the bars open on Pilot, at 60, 55 and 65 percent.
  const Character& first = characters()[shown];
  screen.damageSlider->set_value(float(first.damage));
  screen.damageText->set_text(std::to_string(first.damage) + "%");
  screen.powerSlider->set_value(float(first.power));
  screen.powerText->set_text(std::to_string(first.power) + "%");
  screen.StrengthSlider->set_value(float(first.strength));
  screen.StrengthText->set_text(std::to_string(first.strength) + "%");

  Object& demand = kit::panel(w, ui, "demandcon", {1, 0.5f}, {-170, 170}, {260, 60}, engine::Color{0, 0, 0, 0.4f});
  screen.demandcon = Ref<Object>(demand);
  screen.CashRequired = Ref<engine::Text>(kit::label(w, demand, "CashRequired", "", {0.5f, 0.5f}, {0, 0}, {240, 50}, 30));
  screen.LockImage = Ref<Object>(kit::panel(w, ui, "LockImage", {0.5f, 0.5f}, {0, 200}, {80, 80}, rgb(200, 40, 40)));
  // Uses the reference stored on the line before, so the lock icon becomes a child of the lock
  // panel and is shown or hidden with it.
  kit::label(w, *screen.LockImage, "Text", kit::icon::lock, {0.5f, 0.5f}, {0, 0}, {80, 80}, 36);
  // A group without a picture of its own, stretched over the canvas so that the button's
  // right-edge anchor means the same as it does for SELECT. BUY and SELECT share the place {-170,
  // 90}, and this builder hides neither.
  Object& buy = kit::node(w, "CharactorBuy", &ui);
  buy.add_component<engine::RectLayout>().stretch();
  screen.CharactorBuy = Ref<Object>(buy);
  kit::button(w, buy, "BuyButton", "BUY", {1, 0.5f}, {-170, 90}, {240, 80}, screen, "buy_Charactor", {}, rgb(40, 160, 80));
  screen.watchVideoToBuy = Ref<Object>(kit::button(w, ui, "watchVideoToBuy", "WATCH VIDEO TO UNLOCK", {1, 0.5f},
                                                   {-170, 0}, {240, 80}, screen, "LoadVideoCharactor", {},
                                                   rgb(200, 120, 30)));
  Object& select = kit::button(w, ui, "Selectbtn", "SELECT", {1, 0.5f}, {-170, 90}, {240, 80}, screen,
                               "Charactor_Selected", {}, rgb(40, 160, 80));
  // A second listener on the same button: a tap runs Charactor_Selected and then selectmode.
  select.get_component<engine::Button>()->add_listener(Ref<engine::Component>(screen), "selectmode");
  screen.Selectbtn = Ref<Object>(select);
  Object& low = kit::panel(w, ui, "LowCashText", {0.5f, 0.5f}, {0, -130}, {520, 60}, rgb(150, 30, 30));
  // The message is itself the button: at 500 by 50 it nearly fills the 520 by 60 panel, so tapping
  // the text runs textoff.
  kit::button(w, low, "OK", "NOT ENOUGH COINS", {0.5f, 0.5f}, {0, 0}, {500, 50}, screen, "textoff", {},
              rgb(150, 30, 30));
  engine::put_in_layer(low, engine::UiLayer::popups);
  low.set_active(false);
  screen.LowCashText = Ref<Object>(low);

  // Operations are passed as text, so the compiler does not catch a spelling that differs from the
  // one the component uses.
  menu::paging_button(w, ui, "PreviousButton", "PREVIOUS", false, {140, 90}, screen, "PreviousModleBtn", 18, 32);
  menu::paging_button(w, ui, "NextButton", "NEXT", true, {140, 90}, screen, "NextModleBtn", 18, 32);
  kit::button(w, ui, "BackButton", "BACK", {0, 0}, {110, 60}, {180, 70}, screen, "back", {}, rgb(120, 120, 130));
  kit::button(w, ui, "CoinVideoButton", "+500 COINS", {1, 1}, {-140, -40}, {240, 60}, screen, "LoadVideo", {},
              rgb(200, 120, 30));
  kit::button(w, ui, "UniformButton", "UNIFORM", {1, 0}, {-140, 60}, {240, 70}, screen, "unifoam_PanelSelect", {},
              rgb(120, 120, 130));

  Object& uniform = kit::panel(w, ui, "unifoam_Panel", {0.5f, 0.5f}, {0, 0}, {640, 320}, rgb(30, 40, 60));
  kit::label(w, uniform, "Title", "UNIFORMS", {0.5f, 1}, {0, -40}, {400, 50}, 32);
  Object& close = kit::button(w, uniform, "CloseUniform", "OK", {0.5f, 0}, {0, 50}, {160, 60}, screen, "NoThanks");
  // Back to the character that was on the stage when the panel opened.
  close.get_component<engine::Button>()->add_listener(
      "GameObject.SetActive", [panel = Ref<Object>(uniform), self = Ref<Charactor_Selection>(screen)] {
        // Runs after NoThanks, the button's first listener. The lambda outlives this function, so
        // it holds Refs rather than the local references, and it reads c_no at the moment of the
        // tap.
        panel->set_active(false);
        engine::at(self->Charactor_Model, self->c_no)->set_active(true);
      });
  engine::put_in_layer(uniform, engine::UiLayer::popups, true);
  uniform.set_active(false);
  screen.unifoam_Panel = Ref<Object>(uniform);

  // loading_panel() returns its panels already hidden, so they need no set_active(false) here.
  screen.loading = Ref<Object>(menu::loading_panel(w, ui, "loading", "LOADING..."));
  screen.loading2 = Ref<Object>(menu::loading_panel(w, ui, "loading2", "YOUR VIDEO IS ON ITS WAY..."));
}

}  // namespace

// Scenes are loaded by this name, so a rename has to reach the places that load it.
void add_character_showroom(engine::World& world) { world.add_scene("CharacterShowroom", build); }

}  // namespace content
