// The garage: one car on the turntable with doors and lights, its name and bars on the left, the
// balances at the top, price, buy and select at the right, and a customise panel with two tabs.
#include <string>
#include <vector>

#include "content/menu_common.h"
#include "engine/ui_layers.h"
#include "content/menu_scenes.h"
#include "content/models.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "game/menus/LoadingManager.h"
#include "game/menus/carselection.h"
#include "game/services/Show_Max_Interstitial.h"

namespace content {
namespace {

using engine::Object;
using engine::Ref;
using kit::rgb;

// The last three figures go to bars that run from 0 to 100; cost is an amount of cash.
struct Car {
  const char* name;
  engine::Color color;
  int cost, damage, range, stability;
};

// The first car is free.
const std::vector<Car>& cars() {
  // The row number matters beyond the order of paging: car_model() picks the bodies of rows 2 and
  // 3 by index, so moving a row changes which car looks like the jeep or the sports car.
  static const std::vector<Car> list = {
      {"City Hatch", rgb(200, 60, 60), 0, 40, 50, 60},
      {"Street Coupe", rgb(40, 120, 230), 12500, 60, 65, 55},
      {"Desert Jeep", rgb(150, 130, 70), 25000, 70, 60, 80},
      {"Super Sport", rgb(250, 180, 20), 40000, 90, 85, 70},
  };
  return list;
}

// Builds car n under the root and fills `setting` with references to its parts. The body is
// returned active, so the caller decides which car is seen.
engine::Object& car_model(engine::World& w, Object& root, std::size_t n, const Car& c,
                          carselection::VehicleSetting& setting) {
  const glm::vec3 size{2, 0.8f, 4.2f};
  Object& body = kit::box(w, c.name, &root, {0, 0.6f, 0}, size, c.color, false);
  // Built like the city's cars: the jeep and the sports car as the game's own, the others as saloons.
  if (n == 2) dress_vehicle(body, 6, size, c.color);
  else if (n == 3) dress_vehicle(body, 7, size, c.color);
  else dress_traffic_car(body, size, c.color);
  // The body is 2 wide, so its side lies at 1; the hinge at 1.02 puts the door just on the skin.
  // Side -1 is the left door and 1 the right.
  for (int side : {-1, 1}) {
    // Hinged at the front edge, so turning the hinge swings the door out.
    Object& hinge = kit::node(w, side < 0 ? "leftDoor" : "rightDoor", &body, {side * 1.02f, 0.1f, 0.6f});
    // The panel is 1.2 long and its centre is 0.6 behind the hinge, so its front edge falls
    // exactly on the hinge. Centred on the hinge instead, the door would spin about its middle.
    kit::box(w, "Panel", &hinge, {0, 0, -0.6f}, {0.06f, 0.6f, 1.2f}, c.color, false);
    (side < 0 ? setting.leftDoor : setting.rightDoor) = Ref<Object>(hinge);
  }
  // Both lamps hang under one node, so a single set_active switches the pair. They sit at z =
  // 2.12, just proud of the nose at 2.1.
  Object& lights = kit::node(w, "lights", &body);
  for (int side : {-1, 1})
    kit::box(w, "Lamp", &lights, {side * 0.7f, 0, 2.12f}, {0.4f, 0.18f, 0.05f}, rgb(255, 250, 200), false);
  lights.set_active(false);
  setting.name = c.name;
  setting.vehicle = Ref<Object>(body);
  setting.lights = Ref<Object>(lights);
  return body;
}

// The garage component is made before the interface because the buttons bind to it. References to
// hidden panels are handed over as the panels are built, so the component can show them later.
void build(engine::World& w) {
  Object* root = nullptr;
  Object& cam = menu::stage(w, root, rgb(64, 66, 72));
  // Added before the garage component, so the camera object already has a source when that
  // component arrives.
  cam.add_component<engine::AudioSource>();
  auto& garage = cam.add_component<carselection>();
  garage.vehicleRoot = Ref<Object>(*root);
  garage.buttonSound = engine::make_clip("garage click", 0.05f);

  for (std::size_t n = 0; n < cars().size(); ++n) {
    const Car& c = cars()[n];
    carselection::VehicleSetting setting;
    // The scene opens on car 0. car_model() also fills `setting` here, so the push on the next
    // line must come after it or it would store empty references.
    car_model(w, *root, n, c, setting).set_active(n == 0);
    garage.vehicleSetting.push_back(setting);
    // Entry n of each of these lists describes car n, like vehicleSetting above. A car missing
    // from one list would shift the figures of the cars after it.
    garage.cost.push_back(c.cost);
    garage.Damage.push_back(c.damage);
    garage.Range.push_back(c.range);
    garage.Stability.push_back(c.stability);
    garage.gunnames.push_back(c.name);
  }
  // A child of the turntable root, 2.5 above it, hidden until the garage wants it.
  Object& sparkle = kit::node(w, "Particles", root, {0, 2.5f, 0});
  kit::draw(sparkle, engine::Renderer::Shape::sphere, {0.5f, 0.5f, 0.5f}, rgb(255, 230, 120));
  sparkle.set_active(false);
  garage.Particles = Ref<Object>(sparkle);

  Object& ui = kit::canvas(w, "GarageCanvas");
  garage.carNameUI = Ref<engine::Text>(kit::label(w, ui, "carNameUI", "", {0.5f, 1}, {0, -40}, {420, 60}, 40));
  Object& balances = kit::panel(w, ui, "Balances", {0, 1}, {180, -45}, {320, 70}, engine::Color{0, 0, 0, 0.4f});
  kit::label(w, balances, "CashCaption", std::string(kit::icon::money) + " CASH", {0, 1}, {70, -18}, {120, 30}, 16,
             engine::TextAnchor::middle_left);
  garage.Cash_Text = Ref<engine::Text>(kit::label(w, balances, "Cash_Text", "0", {0, 1}, {230, -18}, {160, 30}, 20));
  kit::label(w, balances, "DiamondCaption", std::string(kit::icon::diamond) + " DIAMONDS", {0, 1}, {70, -50}, {140, 30}, 14,
             engine::TextAnchor::middle_left);
  garage.Diamond_Text = Ref<engine::Text>(kit::label(w, balances, "Diamond_Text", "0", {0, 1}, {230, -50}, {160, 30}, 20));

  Object& specs = kit::panel(w, ui, "Specifications", {0, 0.5f}, {230, 40}, {440, 220}, engine::Color{0, 0, 0, 0.4f});
  garage.guntext = Ref<engine::Text>(kit::label(w, specs, "guntext", "", {0.5f, 1}, {0, -25}, {400, 40}, 26));
  // The garage sets only the bars, so they carry no number that could disagree with them.
  garage.specs = {Ref<engine::Slider>(menu::spec_bar(w, specs, "DamageBar", "DAMAGE", {90, -75})),
                  Ref<engine::Slider>(menu::spec_bar(w, specs, "RangeBar", "RANGE", {90, -125})),
                  Ref<engine::Slider>(menu::spec_bar(w, specs, "StabilityBar", "STABILITY", {90, -175}))};

  garage.guncost = Ref<engine::Text>(kit::label(w, ui, "guncost", "", {1, 0.5f}, {-170, 170}, {260, 50}, 30));
  // Buy and select stand apart: the customise popup's CUSTOMISE shows both.
  Object& buy = kit::button(w, ui, "buybutton", "BUY", {1, 0.5f}, {-170, 90}, {240, 80}, garage, "buygun", {},
                            rgb(40, 160, 80));
  garage.buybutton = Ref<Object>(buy);
  // SELECT runs the operation Next; the right paging arrow runs NextVehicle. The two names are
  // easy to mix up.
  Object& select = kit::button(w, ui, "Select_Button", "SELECT", {1, 0.5f}, {-170, 0}, {240, 80}, garage, "Next", {},
                               rgb(40, 160, 80));
  garage.Select_Button = Ref<Object>(select);
  kit::button(w, ui, "CollectCoin", "+500 CASH", {1, 1}, {-140, -40}, {240, 60}, garage, "CollectCoin", {},
              rgb(200, 120, 30));
  menu::paging_button(w, ui, "Previous", "PREVIOUS", false, {100, 100}, garage, "PreviousVehicle", 14, 24);
  menu::paging_button(w, ui, "NextVehicle", "NEXT", true, {100, 100}, garage, "NextVehicle", 14, 24);
  // DOORS and LIGHTS fit between the paging arrows: the arrow at -220, 100 wide, ends at -170, and
  // DOORS at -90, 140 wide, starts at -160.
  kit::button(w, ui, "Doors", "DOORS", {0.5f, 0}, {-90, 80}, {140, 60}, garage, "CarDoors", {}, rgb(90, 90, 110));
  kit::button(w, ui, "Lights", "LIGHTS", {0.5f, 0}, {90, 80}, {140, 60}, garage, "CarLights", {}, rgb(90, 90, 110));
  kit::button(w, ui, "BackButton", "BACK", {0, 0}, {110, 60}, {180, 70}, garage, "Back", {}, rgb(120, 120, 130));
  Object& customise = kit::button(w, ui, "Customize_Button", "CUSTOMISE", {1, 0}, {-140, 60}, {240, 70}, garage,
                                  "Customize_Button_Func", {}, rgb(120, 120, 130));
  // Hidden at first; LATER in the purchase popup and DONE in the customise panel bring it back.
  customise.set_active(false);
  garage.Customize_Button = Ref<Object>(customise);

  // The customise panel: each tab's highlight sits under the tab and is passed as its argument.
  Object& custom = kit::panel(w, ui, "Customize_Panel", {1, 0.5f}, {-170, -150}, {300, 170}, rgb(30, 40, 60));
  const char* tabs[] = {"BODY", "WHEELS"};
  for (int t = 0; t < 2; ++t) {
    // Made before its tab, so the tab is drawn over it. At 130 by 60 against the tab's 120 by 50,
    // it shows as a rim 5 units wide.
    Object& highlight = kit::panel(w, custom, std::string(tabs[t]) + "Highlight", {0.5f, 1}, {t == 0 ? -70.0f : 70.0f, -40},
                                   {130, 60}, rgb(250, 200, 40));
    // The rim reaches past the tab and must not take taps.
    highlight.get_component<engine::Image>()->raycast_target = false;
    highlight.set_active(false);
    // The highlight's Image travels as the button's argument, so the operation gets the picture
    // that belongs to the tapped tab.
    Ref<engine::Component> image(*highlight.get_component<engine::Image>());
    kit::button(w, custom, std::string(tabs[t]) + "Tab", tabs[t], {0.5f, 1}, {t == 0 ? -70.0f : 70.0f, -40}, {120, 50},
                garage, t == 0 ? "ActiveBodyColor" : "ActiveWheelColor", image);
    // BODY's highlight is the starting active image, although it is still hidden at this point.
    if (t == 0) garage.Active_Image = highlight.get_component<engine::Image>();
  }
  // DONE closes the panel and the buttons with it; select and customise come back for the car.
  Object& done = kit::button(w, custom, "Skip_Panel_Off", "DONE", {0.5f, 0}, {0, 35}, {160, 50}, garage,
                             "Skip_Panel_Off", {}, rgb(90, 90, 110));
  // Added after the button's own operation, so these two settings have the last word on both
  // buttons.
  menu::also_set_active(done, select, true);
  menu::also_set_active(done, customise, true);
  custom.set_active(false);
  garage.Customize_Panel = Ref<Object>(custom);

  // The popup opens with every tap on BUY; buying without the cash closes it again at once.
  // Between the bars and the select button, over neither.
  Object& popup = kit::panel(w, ui, "Buy_PoPUP", {0.5f, 0.5f}, {60, 0}, {440, 220}, rgb(30, 40, 60));
  kit::label(w, popup, "Text", "CAR BOUGHT!", {0.5f, 1}, {0, -50}, {400, 50}, 30);
  // The popup's CUSTOMISE button runs the operation Skip, not Customize_Button_Func.
  kit::button(w, popup, "Skip", "CUSTOMISE", {0.5f, 0}, {-105, 50}, {190, 60}, garage, "Skip");
  // Put together by hand because LATER has no garage operation, just the two listeners below. The
  // Button component must be added first, since also_set_active() looks it up.
  Object& later = kit::panel(w, popup, "Later", {0.5f, 0}, {105, 50}, {190, 60}, rgb(90, 90, 110));
  kit::label(w, later, "Caption", "LATER", {0.5f, 0.5f}, {0, 0}, {190, 60}, 22);
  later.add_component<engine::Button>();
  menu::also_set_active(later, popup, false);
  menu::also_set_active(later, customise, true);
  engine::put_in_layer(popup, engine::UiLayer::popups, true);
  popup.set_active(false);
  garage.Buy_PoPUP = Ref<Object>(popup);
  auto buy_button = buy.get_component<engine::Button>();
  // Listeners run in the order they were added. The popup has to open first, so that buygun can
  // close it again when the cash is short; the other way round, a failed purchase would leave "CAR
  // BOUGHT!" on the screen.
  buy_button->remove_all_listeners();
  menu::also_set_active(buy, popup, true);
  buy_button->add_listener(Ref<engine::Component>(garage), "buygun");
  Object& poor = kit::panel(w, ui, "enoughmoney", {0.5f, 0.5f}, {0, 0}, {500, 240}, rgb(120, 30, 30));
  kit::label(w, poor, "Text", "NOT ENOUGH CASH", {0.5f, 1}, {0, -50}, {460, 50}, 30);
  // Runs the same operation as the +500 CASH button in the corner, so a change to CollectCoin
  // affects both.
  kit::button(w, poor, "WatchVideo", "+500 CASH", {0.5f, 0}, {-110, 50}, {200, 60}, garage, "CollectCoin", {},
              rgb(200, 120, 30));
  kit::button(w, poor, "OK", "OK", {0.5f, 0}, {110, 50}, {200, 60}, garage, "offmoney");
  engine::put_in_layer(poor, engine::UiLayer::popups, true);
  poor.set_active(false);
  garage.enoughmoney = Ref<Object>(poor);
  Object& loading = menu::loading_panel(w, ui, "Loading_Panel", "LOADING...");
  // The counter and the interstitial sit on the loading panel itself, which is hidden, so they
  // come into play when the garage shows it.
  auto& count = loading.add_component<LoadingManager>();
  count.percentageText = Ref<engine::Text>(kit::label(w, loading, "percentageText", "0%", {0.5f, 0.5f}, {0, -70}, {200, 50}, 30));
  loading.add_component<Show_Max_Interstitial>();  // an interstitial on the way out
  garage.Loading_Panel = Ref<Object>(loading);
}

}  // namespace

// The main menu's GARAGE button loads the scene by this name.
void add_garage_scene(engine::World& world) { world.add_scene("Garage", build); }

}  // namespace content
