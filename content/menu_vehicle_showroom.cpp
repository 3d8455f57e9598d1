// The vehicle showroom: one model on the stage at a time, its bars on the left, price, buy and
// video buttons on the right, paging arrows at the bottom.
#include <algorithm>
#include <string>
#include <vector>

#include "content/menu_common.h"
#include "engine/ui_layers.h"
#include "content/menu_scenes.h"
#include "content/models.h"
#include "content/vehicle_handling.h"
#include "engine/engine.h"
#include "game/menus/CameraRotation.h"
#include "game/menus/Car_Selection.h"

namespace content {
namespace {

using engine::Object;
using engine::Ref;
using kit::rgb;

struct Model {
  const char* name;
  glm::vec3 size;
  engine::Color color;
  int price;
};

// Model k is the city's vehicle k+1; model 0 is free.
const std::vector<Model>& models() {
  static const std::vector<Model> list = {
      {"HeliCar", {2.2f, 1.4f, 4.4f}, rgb(220, 60, 60), 0},
      {"Tractor", {2.0f, 2.2f, 3.6f}, rgb(60, 160, 60), 500},
      {"Bus", {2.6f, 3.0f, 8.0f}, rgb(240, 200, 40), 1000},
      {"CargoPlane", {6.0f, 1.6f, 7.0f}, rgb(170, 170, 180), 1500},
      {"MegaStuntCar", {2.0f, 1.2f, 4.2f}, rgb(250, 120, 20), 2000},
      {"Jeep", {2.2f, 1.8f, 4.0f}, rgb(90, 110, 60), 2500},
      {"StuntCar", {1.9f, 1.1f, 4.0f}, rgb(40, 120, 230), 3000},
      {"Craft", {4.0f, 1.4f, 5.0f}, rgb(140, 80, 200), 4000},
      {"Jet", {5.0f, 1.2f, 8.0f}, rgb(200, 200, 220), 5000},
  };
  return list;
}

void build(engine::World& w) {
  menu::button_sounds(w);
  Object* root = nullptr;
  Object& cam = menu::stage(w, root, rgb(70, 74, 86));

  // The screen first, so the buttons below can be bound to it.
  auto& screen = w.create_object("Car_Selection").add_component<Car_Selection>();
  auto& orbit = cam.add_component<CameraRotation>();
  orbit.vehicleRoot = Ref<Object>(*root);

  int vehicle = 1;  // model k is the city's vehicle k+1; its bars say how that vehicle drives
  for (const Model& m : models()) {
    const handling::Figures bars = handling::figures(vehicle++);
    Object& model = kit::box(w, m.name, root, {0, m.size.y / 2, 0}, m.size, m.color, false);
    dress_vehicle(model, int(screen.Cars_Model.size()) + 1, m.size, m.color);
    Object& shown = *model.find_child("Model");
    shown.set_local_euler_angles({0, 145, 0});  // its front three-quarters to the camera
    // The bus and the planes are shown smaller, standing on the floor, so they fit the stage
    // between the bars and the price.
    const float fit = std::min(1.0f, 4.6f / std::max(m.size.x, m.size.z));
    shown.set_local_scale(glm::vec3(fit));
    shown.set_local_position(shown.local_position() - glm::vec3(0, (1 - fit) * m.size.y / 2, 0));
    screen.Cars_Model.push_back(Ref<Object>(model));
    screen.prices.push_back(m.price);
    screen.steeringWheelValues.push_back(bars.steering);
    screen.handlingValues.push_back(bars.handling);
    screen.brakingValues.push_back(bars.braking);
  }

  Object& ui = kit::canvas(w, "ShowroomCanvas");
  kit::label(w, ui, "Title", "CHOOSE YOUR VEHICLE", {0.5f, 1}, {0, -40}, {560, 60}, 40);
  kit::label(w, ui, "CoinIcon", kit::icon::coin, {0, 1}, {40, -40}, {50, 50}, 24).set_color(kit::rgb(250, 200, 40));
  screen.cash = Ref<engine::Text>(kit::label(w, ui, "cash", "", {0, 1}, {150, -40}, {170, 50}, 30));

  // Bars.
  Object& specs = kit::panel(w, ui, "Specifications", {0, 0.5f}, {230, 60}, {440, 170}, engine::Color{0, 0, 0, 0.4f});
  engine::Text* number = nullptr;
  screen.steeringWheelSlider = Ref<engine::Slider>(menu::spec_bar(w, specs, "steeringWheelSlider", "STEERING", {90, -35}, number));
  screen.steeringWheelText = Ref<engine::Text>(*number);
  screen.handlingSlider = Ref<engine::Slider>(menu::spec_bar(w, specs, "handlingSlider", "HANDLING", {90, -85}, number));
  screen.handlingText = Ref<engine::Text>(*number);
  screen.brakingSlider = Ref<engine::Slider>(menu::spec_bar(w, specs, "brakingSlider", "BRAKING", {90, -135}, number));
  screen.brakingText = Ref<engine::Text>(*number);

  // Price, lock and the ways to unlock.
  Object& demand = kit::panel(w, ui, "demandcoins", {1, 0.5f}, {-170, 170}, {260, 60}, engine::Color{0, 0, 0, 0.4f});
  screen.demandcoins = Ref<Object>(demand);
  screen.CashRequired = Ref<engine::Text>(kit::label(w, demand, "CashRequired", "", {0.5f, 0.5f}, {0, 0}, {240, 50}, 30));
  screen.LockImage = Ref<Object>(kit::panel(w, ui, "LockImage", {0.5f, 0.5f}, {0, 200}, {80, 80}, rgb(200, 40, 40)));
  kit::label(w, *screen.LockImage, "Text", kit::icon::lock, {0.5f, 0.5f}, {0, 0}, {80, 80}, 36);
  Object& buy = kit::node(w, "CarsBuy", &ui);
  buy.add_component<engine::RectLayout>().stretch();
  screen.CarsBuy = Ref<Object>(buy);
  Object& buy_button = kit::button(w, buy, "BuyButton", "BUY", {1, 0.5f}, {-170, 90}, {240, 80}, screen, "buy_Cars", {},
                                   rgb(40, 160, 80));
  screen.watchVideoToBuy = Ref<Object>(kit::button(w, ui, "watchVideoToBuy", "WATCH VIDEO TO UNLOCK", {1, 0.5f},
                                                   {-170, 0}, {240, 80}, screen, "LoadVideoCar", {}, rgb(200, 120, 30)));
  Object& select = kit::button(w, ui, "Selectbtn", "SELECT", {1, 0.5f}, {-170, 90}, {240, 80}, screen, "Cars_Selected",
                               {}, rgb(40, 160, 80));
  select.get_component<engine::Button>()->add_listener(Ref<engine::Component>(screen), "selectmode");
  screen.Selectbtn = Ref<Object>(select);
  Object& low = kit::panel(w, ui, "LowCashText", {0.5f, 0.5f}, {0, -130}, {520, 60}, rgb(150, 30, 30));
  kit::label(w, low, "Text", "NOT ENOUGH COINS", {0.5f, 0.5f}, {0, 0}, {500, 50}, 28);
  engine::put_in_layer(low, engine::UiLayer::popups);
  low.set_active(false);
  screen.LowCashText = Ref<Object>(low);
  // A purchase says again whether the coins suffice, so the last verdict goes first.
  engine::Button& buy_tap = *buy_button.get_component<engine::Button>();
  std::vector<engine::ClickListener> buying = buy_tap.listeners();
  buy_tap.remove_all_listeners();
  menu::also_set_active(buy_button, low, false);
  for (const engine::ClickListener& l : buying) buy_tap.add_listener(l.target, l.operation, l.arg);

  // Paging, coins, leaving.
  // The message is about the model shown: paging away takes it down.
  menu::also_set_active(menu::paging_button(w, ui, "PreviousButton", "PREVIOUS", false, {140, 90}, screen, "PreviousModelBtn", 18, 32),
                        low, false);
  menu::also_set_active(menu::paging_button(w, ui, "NextButton", "NEXT", true, {140, 90}, screen, "NextModelBtn", 18, 32), low,
                        false);
  kit::button(w, ui, "BackButton", "BACK", {0, 0}, {110, 60}, {180, 70}, screen, "back", {}, rgb(120, 120, 130));
  kit::button(w, ui, "CoinVideoButton", "+500 COINS", {1, 1}, {-140, -40}, {240, 60}, screen, "LoadVideo", {},
              rgb(200, 120, 30));
  kit::button(w, ui, "ControlButton", "CONTROLS", {1, 0}, {-140, 60}, {240, 70}, screen, "SetControlPanel", {},
              rgb(120, 120, 130));

  // The control layout: two choices, each with its highlight as child 0.
  Object& controls = kit::panel(w, ui, "control_Panel", {0.5f, 0.5f}, {0, 0}, {640, 320}, rgb(30, 40, 60));
  kit::label(w, controls, "Title", "CONTROLS", {0.5f, 1}, {0, -40}, {400, 50}, 32);
  const char* captions[] = {"BUTTONS", "STEERING WHEEL"};
  for (int c = 0; c < 2; ++c) {
    Object& choice = kit::panel(w, controls, "controllBtn" + std::to_string(c), {0.5f, 0.5f},
                                {c == 0 ? -150.0f : 150.0f, -10}, {260, 120}, rgb(40, 120, 200));
    choice.add_component<engine::Button>().add_listener(Ref<engine::Component>(screen), "GetControll", c);
    Object& highlight = kit::panel(w, choice, "Highlight", {0.5f, 0.5f}, {0, 0}, {250, 110}, rgb(250, 200, 40));
    highlight.get_component<engine::Image>()->raycast_target = false;
    highlight.set_active(c == 0);
    kit::label(w, choice, "Caption", captions[c], {0.5f, 0.5f}, {0, 0}, {250, 50}, 22);
    screen.controllBtn.push_back(Ref<Object>(choice));
  }
  Object& close = kit::button(w, controls, "CloseControls", "OK", {0.5f, 0}, {0, 50}, {160, 60}, screen, "NoThanks");
  close.get_component<engine::Button>()->add_listener("GameObject.SetActive", [panel = Ref<Object>(controls)] {
    panel->set_active(false);
  });
  engine::put_in_layer(controls, engine::UiLayer::popups, true);
  controls.set_active(false);
  screen.control_Panel = Ref<Object>(controls);

  // The loading panel empties itself after about 8 s, so the coin video's wait does not hold
  // the screen once the video is over or was never there.
  Object& loading = menu::loading_panel(w, ui, "loading", "LOADING...");
  menu::add_loading_bar(w, loading);
  screen.loading = Ref<Object>(loading);
}

}  // namespace

void add_vehicle_showroom(engine::World& world) { world.add_scene("VehicleShowroom", build); }

}  // namespace content
