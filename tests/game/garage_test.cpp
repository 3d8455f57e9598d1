/*
 * Works the garage menu the way its buttons do, by calling handlers by name, and checks what ends
 * up in the preferences, on the screen and in the active scene. The preferences belong to the
 * world and outlive a reload, so a second open() in one test acts as a later visit. Prices and
 * ownership share one key per car: the key holds the price until the car is bought and 0 from then
 * on. Several effects run on time or on the next frame, so a test has to run the world before it
 * looks at them.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/menu_scenes.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menus/carselection.h"
#include "game/shared/keys.h"
#include "game/shared/motion.h"

namespace {

/// The real garage, with stand-ins for the scenes it leaves for.
struct Garage : ::testing::Test {
  engine::World world;

  // The order of registration fixes the scene indices: Launch is 0, mainmenu 1, Two 2 and Three 3.
  // The forward button is checked against index 3, so a scene added in front would break that
  // test.
  Garage() {
    for (const char* name : {"Launch", "mainmenu", "Two", "Three"})
      world.add_scene(name, [name](engine::World& w) { w.create_object(std::string(name) + "Scene"); });
    content::add_garage_scene(world);
  }
  // The keys go in before the load, since the garage reads them as it starts.
  void open(std::initializer_list<std::pair<std::string, int>> keys = {}) {
    for (auto& [k, v] : keys) world.prefs().set_int(k, v);
    world.load_scene_now("Garage");
    world.run_frames(1);
  }
  carselection& garage() { return *carselection::ins.get(); }
  // Relies on find() passing over inactive objects, so "alive" here means shown.
  bool active(const char* name) { return world.find(name).alive(); }
  int key(const std::string& k) { return world.prefs().get_int(k); }
};

TEST_F(Garage, FirstVisitWritesThePriceTableOnceAndShowsCarZeroFree) {
  // A first-visit key of -3 still counts as a first visit, so more than a missing key or 0 leads
  // to the price table being written.
  open({{keys::firsttimezcar, -3}});
  EXPECT_EQ(key(keys::firsttimezcar), 1);
  for (std::size_t n = 0; n < garage().cost.size(); ++n) EXPECT_EQ(key(keys::costcarz(int(n))), garage().cost[n]);
  EXPECT_FALSE(active("buybutton"));
  EXPECT_TRUE(active("Select_Button"));
  EXPECT_EQ(garage().guncost->text(), "");
  EXPECT_EQ(garage().carNameUI->text(), garage().vehicleSetting[0].name);

  // A second visit keeps what was bought.
  world.prefs().set_int(keys::costcarz(1), 0);
  garage().cost[1] = 99;
  open();
  EXPECT_EQ(key(keys::costcarz(1)), 0);
  garage().call("NextVehicle");
  EXPECT_TRUE(active("Select_Button"));
  EXPECT_EQ(key(keys::Carz), 1);
}

TEST_F(Garage, PagingWrapsAndKeepsBothIndicesTogether) {
  open();
  const int last = int(garage().vehicleSetting.size()) - 1;
  // Stepping back from car 0 lands on the last one, and stepping forward from there returns to 0.
  // One index selects the model and the other the texts and bars, so they have to move together.
  garage().call("PreviousVehicle");
  EXPECT_EQ(garage().currentVehicleNumber, last);
  EXPECT_EQ(garage().i, last);
  EXPECT_TRUE(garage().vehicleSetting[last].vehicle->active_self());
  EXPECT_FALSE(garage().vehicleSetting[0].vehicle->active_self());
  EXPECT_EQ(garage().guntext->text(), garage().gunnames[last]);
  EXPECT_EQ(garage().specs[2]->value(), float(garage().Stability[last]));
  EXPECT_TRUE(active("Particles"));
  // The particle effect shown on a change of car is gone after 2.1 s.
  world.run_seconds(2.1);
  EXPECT_FALSE(active("Particles"));
  garage().call("NextVehicle");
  EXPECT_EQ(garage().currentVehicleNumber, 0);
  EXPECT_EQ(garage().i, 0);
}

TEST_F(Garage, BuyingWithExactlyThePriceLeavesNothingAndOwnsTheCar) {
  open();
  garage().call("NextVehicle");
  garage().call("NextVehicle");  // car 2
  const int price = key(keys::costcarz(2));
  ASSERT_GT(price, 0);
  EXPECT_TRUE(active("buybutton"));
  // One short of the price is the closest amount that must be refused, and the refusal must leave
  // the price key alone.
  world.prefs().set_int(keys::Cash, price - 1);
  engine::LogCapture poor;
  garage().call("buygun");
  EXPECT_TRUE(poor.contains("Don'tdddd have enough money!!!"));
  EXPECT_TRUE(active("enoughmoney"));
  EXPECT_EQ(key(keys::costcarz(2)), price);

  garage().call("WatchVideoGetCoin");  // +500 hides the popup
  EXPECT_FALSE(active("enoughmoney"));
  // price - 1 + 500 = price + 499. The handler writes bare digits, and the separators come with
  // the frame update.
  EXPECT_EQ(garage().Cash_Text->text(), std::to_string(price + 499)) << "plain until the next frame";
  world.run_frames(1);
  world.prefs().set_int(keys::Cash, price);
  engine::LogCapture rich;
  garage().call("buygun");
  EXPECT_TRUE(rich.contains("you have money!!!"));
  EXPECT_EQ(key(keys::Cash), 0);
  EXPECT_EQ(key(keys::costcarz(2)), 0);
  EXPECT_TRUE(active("Select_Button"));
  EXPECT_FALSE(active("buybutton"));
  EXPECT_EQ(garage().guncost->text(), "");
}

TEST_F(Garage, BalancesShowThousandsSeparatorsAndDiamondsNeverChange) {
  open({{keys::Cash, 12500}, {keys::Diamond, 3}});
  world.run_frames(1);
  EXPECT_EQ(garage().Cash_Text->text(), "12,500");
  EXPECT_EQ(garage().Diamond_Text->text(), "3");
  garage().call("NextVehicle");
  // The price of car 1 equals the cash given at the start, so the purchase below goes through and
  // still leaves the diamonds at 3.
  EXPECT_EQ(garage().guncost->text(), "12,500") << "a price without the $ sign";
  garage().call("buygun");
  EXPECT_EQ(key(keys::Diamond), 3);
}

TEST_F(Garage, DoorsSwingOpenAndBackAndLightsFollowTheirMode) {
  open();
  carselection::VehicleSetting& car = garage().vehicleSetting[0];
  garage().call("CarDoors");
  garage().call("CarLights");
  world.run_seconds(3);
  EXPECT_TRUE(motion::same_rotation(car.leftDoor->rotation(), engine::quat_from_euler(car.doorAxle)));
  // The right door mirrors the left by using the negated angles.
  EXPECT_TRUE(motion::same_rotation(car.rightDoor->rotation(), engine::quat_from_euler(-car.doorAxle)));
  EXPECT_TRUE(car.lights->active_self());
  garage().call("CarDoors");
  garage().call("CarLights");
  EXPECT_EQ(garage().DoorsMode, 0);
  world.run_seconds(3);
  // The second call brings the door back to no rotation at all, the pose it had before.
  EXPECT_TRUE(motion::same_rotation(car.leftDoor->rotation(), glm::quat(1, 0, 0, 0)));
  EXPECT_FALSE(car.lights->active_self());
}

TEST_F(Garage, TabsSwitchOnlyTheirHighlights) {
  open();
  garage().call("Customize_Button_Func");
  EXPECT_TRUE(active("Customize_Panel"));
  EXPECT_TRUE(active("BODYHighlight"));
  // The handler receives the highlight it should show. It is inactive at this point, so the
  // ordinary find() would not return it.
  garage().call("ActiveWheelColor", engine::Ref<engine::Component>(*world.find_including_inactive("WHEELSHighlight")->get_component<engine::Image>()));
  EXPECT_TRUE(active("WHEELSHighlight"));
  EXPECT_FALSE(active("BODYHighlight"));
  garage().call("NextVehicle");
  EXPECT_FALSE(active("WHEELSHighlight"));
}

TEST_F(Garage, LeavingForwardWaitsAndBackIsAtOnce) {
  open();
  garage().call("Next");
  EXPECT_TRUE(active("Loading_Panel"));
  // 5.4 s is still the garage and 5.6 s is the next scene, which puts the change between the two.
  world.run_seconds(5.4);
  EXPECT_EQ(world.active_scene().name, "Garage");
  world.run_seconds(0.2);
  EXPECT_EQ(world.active_scene().index, 3);
  open();
  garage().call("Back");
  world.run_frames(1);
  EXPECT_EQ(world.active_scene().name, "mainmenu");
}

TEST_F(Garage, WithoutAnAdvertisingManagerTheCashVideoDoesNothing) {
  open();
  // The handler has to finish normally, not stop on an empty reference, and must pay nothing.
  ASSERT_TRUE(garage().call("CollectCoin"));
  EXPECT_EQ(key(keys::Cash), 0);
}

}  // namespace
