// Driving doesn't depend on the frame rate: the same hands-only drive, played at different frame
// steps, ends the same way, because everything that moves a body runs on the physics step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/vehicle_manager.h"
#include "tests/game/city_fixture.h"

namespace {

struct Outcome {
  int fps = 0;
  glm::vec3 at{0};
  glm::vec3 up{0};
  bool finished = false;
};

/// A fresh city: board vehicle n and hold the throttle from then on, with frames of the given rate.
struct ThrottleHeld : test_support::City {
  void TestBody() override {}
  Outcome run(int n, int fps, double seconds) {
    open({{"SetPref", 1}, {("Car" + std::to_string(n)).c_str(), 1}});
    approach(n);
    press("GameControl.GetInVehicle");
    engine::input().set_axis("Vertical", 1);
    const float step = 1.0f / float(fps);
    for (int i = 0; i < int(seconds * fps); ++i) world.step_frame(step);
    engine::Object& car = engine::vehicle_manager().active_player_vehicle()->object();
    return {fps, car.position(), car.up(), active("ShowPopUpNextMission")};
  }
};

std::vector<Outcome> at_each_rate(int n, double seconds) {
  std::vector<Outcome> ends;
  for (int fps : {30, 60, 144}) ends.push_back(ThrottleHeld().run(n, fps, seconds));
  return ends;
}

// The mega-stunt run with the throttle held from the start: up the first ramp, onto the deck,
// over the second pit and down to the finish. It used to land on its roof on the first deck at
// some rates and not at others.
TEST(FrameRate, TheMegaStuntRunWithTheThrottleHeldEndsUprightAtTheFinishAtEveryRate) {
  const std::vector<Outcome> ends = at_each_rate(5, 16);
  for (const Outcome& o : ends) {
    EXPECT_TRUE(o.finished) << o.fps << " fps: the car ended at " << o.at.x << ", " << o.at.y << ", " << o.at.z;
    EXPECT_GT(o.up.y, 0.9f) << o.fps << " fps: the car is not on its wheels";
  }
}

}  // namespace
