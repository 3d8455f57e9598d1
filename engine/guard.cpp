/*
 * Joins its three parts into one error line, such as "Door.update stopped: reference not set", and
 * logs it.
 */
#include "engine/guard.h"

#include "engine/log.h"

namespace engine {

void report_failure(std::string_view who, std::string_view callback, std::string_view why) {
  std::string line;
  line.reserve(who.size() + callback.size() + why.size() + 16);
  line.append(who).append(".").append(callback).append(" stopped: ").append(why);
  log_error(line);
}

}  // namespace engine
