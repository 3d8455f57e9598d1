#pragma once
#include "app/options.h"

namespace app {

/// Opens the store, makes the services and the world and plays: a scenario headless, or the game
/// in a window or headless as the options say. The exit code.
int run(const Options& options);

}  // namespace app
