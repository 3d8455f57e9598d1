#pragma once
// Game time. Everything here is read by game code through engine::time().
#include <chrono>
#include <cstdint>

namespace engine {

struct Time {
  float delta = 0;           ///< scaled frame time
  float unscaled_delta = 0;  ///< real frame time
  float fixed_delta = 0.02f; ///< the physics step
  float scale = 1;           ///< 0 pauses: update still runs with delta 0; fixed steps and scaled waits stop
  double now = 0;            ///< scaled time since the run began
  double realtime = 0;       ///< unscaled time since the run began
  std::int64_t frame = 0;    ///< frames since the run began
  int target_frame_rate = 60;
};

/// Wall clock of the run: headless runs start it at a settable base and advance it with real frame
/// time, so runs repeat.
using WallClock = std::chrono::system_clock;

}  // namespace engine
