/*
 * Resolves setting names to addresses and passes them to the platform to open.
 */
#include "game/services/Links.h"

#include <cstdio>

#include "engine/application.h"
#include "sdk/services.h"

namespace links {

std::string Setting(std::string_view name) {
  const sdk::Services* services = sdk::services();
  return services ? services->settings().link(name) : std::string();
}

bool Open(std::string_view name) { return engine::app().open_url(Setting(name)); }

std::string Promo(int number) {
  char name[16];
  // Pads to two digits: 7 gives "promo_07", 12 gives "promo_12".
  std::snprintf(name, sizeof name, "promo_%02d", number);
  return name;
}

}  // namespace links
