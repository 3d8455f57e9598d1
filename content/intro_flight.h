#pragma once
// The first visit's opening shot: the cut-scene camera flies a path over the city and comes down
// behind the character, where the on-foot camera takes over when the intro ends.
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"

namespace content {

class IntroFlight : public engine::Behaviour<IntroFlight> {
 public:
  struct Key {
    glm::vec3 at;       // where the camera is
    glm::vec3 look_at;  // what it looks at
  };
  std::vector<Key> keys;  // evenly spaced in time, first to last
  float seconds = 12;     // the whole flight

  /// The pose `t` seconds into the flight (held at the last key after the end).
  engine::Pose pose_at(float t) const;

  void on_enable() override;
  void late_update() override;

 private:
  float t_ = 0;
};

/// Puts the flight on the city's cut-scene camera, ending behind the character at `character`
/// the way the on-foot camera looks at it.
void add_intro_flight(engine::Object& camera, glm::vec3 character, glm::vec3 view_offset);

}  // namespace content
