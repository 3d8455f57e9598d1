// The city played with real input: X's test extension (through xdotool) presses the keys, as a
// player's keyboard would, into the game's own window. The player walks to the taxi by the arrow
// keys, gets in with E and drives off with W; the frames show the driving HUD and a moving view.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <spawn.h>
#include <sys/wait.h>

#include "content/content.h"
#include "engine/input.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "game/gameplay/DriveVehicle.h"
#include "game/gameplay/GameControl.h"
#include "game/gameplay/ObjectsPool.h"
#include "game/missions/CarComponents.h"
#include "tests/window/window_fixture.h"

extern char** environ;

using test_support::Rgb;
using test_support::WindowWorld;

namespace {

bool xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool have_xdotool() { return xdotool({"version"}); }

/// The keys the test player holds, pressed and let go through the X server.
struct Keys {
  std::set<std::string> down;
  void hold(const std::set<std::string>& want) {
    for (const auto& k : down)
      if (!want.count(k)) xdotool({"keyup", k});
    for (const auto& k : want)
      if (!down.count(k)) xdotool({"keydown", k});
    down = want;
  }
  ~Keys() { hold({}); }
};

/// Share of pixels of the middle band (the city, below the HUD's top row and above the thumb
/// controls) that changed by more than a little between two frames.
double changed_share(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w, int h) {
  int changed = 0, total = 0;
  for (int y = h / 4; y < h * 3 / 4; y += 2)
    for (int x = w / 4; x < w * 3 / 4; x += 2) {
      std::size_t i = (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3;
      int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
      changed += d > 30;
      ++total;
    }
  return double(changed) / double(std::max(total, 1));
}

void keep_shot(WindowWorld& w, const std::string& name) {
  // Set CITYDRIVE_SHOTS to a folder to look at the frames the test judged.
  if (const char* dir = std::getenv("CITYDRIVE_SHOTS")) w.front->save_screenshot(std::string(dir) + "/" + name + ".png");
}

TEST(RealInput, WalkToTheTaxiByKeysGetInWithEAndDriveOff) {
  WindowWorld w;
  w.world.prefs().set_int("SetPref", 1);
  content::register_all(w.world);
  w.world.load_scene_now("OpenWorldGamePlay");
  OPEN_WINDOW_OR_SKIP(w, 1280, 720);
  ASSERT_TRUE(have_xdotool()) << "xdotool is missing (Debian's xdotool; scripts/setup.sh installs it)";
  w.frames(30);
  // Keys go to the focused window; without a window manager, focus it directly.
  ASSERT_TRUE(xdotool({"search", "--name", "^City Drive$", "windowfocus"}));
  w.frames(5);

  engine::Object& player = DriveVehicle::ins->object();
  auto& walk = *player.get_component<engine::ThirdPersonController>();
  engine::Object& taxi = *ObjectsPool::SharedInstance->PooledObjects.at(0);
  const glm::vec3 handle = taxi.get_component<CarComponents>()->handleTrigger->position();
  const glm::vec3 start = player.position();
  GameControl& gc = *GameControl::manager.get();
  keep_shot(w, "1-on-foot");

  // Walk: every few frames look where the door is and hold the arrow keys that lead there, as a
  // player would, through the controller's own mapping of keys to a direction.
  {
    Keys keys;
    for (int frame = 0; frame < 60 * 20 && !gc.getInVehicle->active_self(); frame += 4) {
      glm::vec3 to = handle - player.position();
      to.y = 0;
      const glm::vec2 axes = walk.axes_towards(glm::length(to) > 1e-3f ? glm::normalize(to) : to);
      std::set<std::string> want;
      if (axes.y > 0.38f) want.insert("Up");
      if (axes.y < -0.38f) want.insert("Down");
      if (axes.x > 0.38f) want.insert("Right");
      if (axes.x < -0.38f) want.insert("Left");
      keys.hold(want);
      w.frames(4);
    }
  }
  w.frames(4);
  ASSERT_TRUE(gc.getInVehicle->active_self()) << "GET IN never showed; the character is "
                                                << glm::distance(player.position(), handle) << " m from the door";
  EXPECT_GT(glm::distance(player.position(), start), 3) << "walked there";
  keep_shot(w, "2-at-the-door");

  ASSERT_TRUE(xdotool({"key", "e"}));
  w.frames(60 * 4);  // the walk to the seat, then the car
  ASSERT_TRUE(gc.motr_canvas->active_self()) << "E did not get in";
  engine::Object& car = *gc.Motr_SpawnedPlayer;
  const glm::vec3 parked_at = car.position();
  w.frames(2);
  keep_shot(w, "3-driving");
  const std::vector<std::uint8_t> before = w.front->last_frame();

  // The driving HUD is on screen: GET OUT in its blue, the gas pedal's square.
  const auto rect_of = [&](const char* name) { return engine::screen_rect(*gc.motr_canvas->find_child(name)); };
  const glm::vec2 get_out = rect_of("GetOutButton").center();
  const Rgb blue{40, 120, 200};
  const engine::Rect out = rect_of("GetOutButton");
  // Sample a point inside the button away from its caption and its rounded corners, half way up
  // its shading.
  const glm::vec2 face{out.x + out.width * 0.08f, out.center().y};
  EXPECT_TRUE(test_support::near(w.pixel(face.x, face.y), blue, 12))
      << "GET OUT at (" << get_out.x << ", " << get_out.y << ") is " << test_support::show(w.pixel(face.x, face.y));
  const engine::Rect gas = rect_of("Gas");
  const Rgb city = w.pixel(gas.x + 6, gas.y + gas.height + 30), pedal = w.pixel(gas.x + 6, gas.y + 6);
  EXPECT_GT(std::abs(pedal[0] - city[0]) + std::abs(pedal[1] - city[1]) + std::abs(pedal[2] - city[2]), 20)
      << "the gas pedal shows over the street: " << test_support::show(pedal) << " by " << test_support::show(city);

  {
    Keys keys;
    keys.hold({"w"});
    w.frames(60 * 3);
  }
  w.frames(2);
  keep_shot(w, "4-driven");
  EXPECT_GT(glm::distance(car.position(), parked_at), 5) << "the car moved under W";
  EXPECT_GT(changed_share(before, w.front->last_frame(), w.width(), w.height()), 0.2) << "the view moved with the car";
  EXPECT_TRUE(test_support::near(w.pixel(face.x, face.y), blue, 12)) << "the driving HUD stays";
}

}  // namespace

namespace {

// Touch in the paid flight: the pointer held on a pad turns the helicopter, the joystick being
// away while no one walks; letting go ends the turn. The space bar lifts as the Up pad does.
TEST(RealInput, HoldingThePaidFlightsPadsSteersTheHelicopter) {
  WindowWorld w;
  w.world.prefs().set_int("SetPref", 1);
  w.world.prefs().set_int("Fly", 1);
  content::register_all(w.world);
  w.world.load_scene_now("OpenWorldGamePlay");
  OPEN_WINDOW_OR_SKIP(w, 1280, 720);
  ASSERT_TRUE(have_xdotool()) << "xdotool is missing (Debian's xdotool; scripts/setup.sh installs it)";
  w.frames(30);
  GameControl& gc = *GameControl::manager.get();
  gc.PlayerFyling();  // the flight's own button is another test's; here only its controls
  w.frames(60 * 6);   // airborne
  engine::Object& heli = *gc.InstantiatedFlyer->find_child("Rig/Helicopter");
  const auto pad = [&](const char* name) { return engine::screen_rect(*gc.FylingControl->find_child(name)).center(); };
  const auto hold = [&](glm::vec2 at) {
    const std::string x = std::to_string(int(at.x)), y = std::to_string(w.height() - int(at.y));
    return xdotool({"search", "--name", "^City Drive$", "mousemove", "--window", "%1", x, y, "mousedown", "1"});
  };
  const float yaw_before = heli.euler_angles().y;
  ASSERT_TRUE(hold(pad("Right")));
  w.frames(60 * 2);
  EXPECT_EQ(engine::input().axis("Horizontal"), 1) << "the Right pad holds the turn";
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  w.frames(5);
  EXPECT_EQ(engine::input().axis("Horizontal"), 0) << "letting go ends it";
  float turned = heli.euler_angles().y - yaw_before;
  while (turned < -180) turned += 360;
  while (turned > 180) turned -= 360;
  EXPECT_GT(turned, 10) << "the helicopter turned right";

  ASSERT_TRUE(hold(pad("Up")));
  w.frames(10);
  EXPECT_EQ(engine::input().axis("Jump"), 1) << "the Up pad lifts";
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  w.frames(5);
  EXPECT_EQ(engine::input().axis("Jump"), 0);

  // The space bar lifts the same way: the walker's button and the helicopter's axis agree.
  ASSERT_TRUE(xdotool({"search", "--name", "^City Drive$", "windowfocus"}));
  ASSERT_TRUE(xdotool({"keydown", "space"}));
  w.frames(5);
  EXPECT_EQ(engine::input().axis("Jump"), 1);
  EXPECT_TRUE(engine::input().button("Jump"));
  ASSERT_TRUE(xdotool({"keyup", "space"}));
  w.frames(5);
  EXPECT_EQ(engine::input().axis("Jump"), 0);
  EXPECT_FALSE(engine::input().button("Jump"));
}

}  // namespace
