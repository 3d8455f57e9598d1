// Scenario steps that put the player at a trigger: goto, goto-name and goto-component.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/scenario.h"
#include "engine/world.h"

namespace engine::scenario {

// Each registered verb supplies only a test on objects; go parses the arguments, asks
// find_active_trigger for the K-th trigger on matching objects, and moves the player there.
// Failures are thrown as StepFailed before the player is touched, so a failed step leaves it in
// place.
void register_travel_steps();

Collider* find_active_trigger(World& w, const std::function<bool(const Object&)>& match, int k) {
  Collider* found = nullptr;
  int seen = 0;
  w.for_each_object([&](Object& o) {
    if (found || !o.active_in_hierarchy() || o.is_being_destroyed() || !match(o)) return;
    for (const auto& c : o.components()) {
      auto* col = dynamic_cast<Collider*>(c.get());
      if (!col || !col->is_trigger() || !col->is_active_and_enabled()) continue;
      // The count runs across objects and includes each trigger on one object: if the first match
      // has two and k is 3, the next match's first trigger is taken. Returning ends only this
      // visit; the found test above skips later objects.
      if (++seen == k) {
        found = col;
        return;
      }
    }
  });
  return found;
}

namespace {

void go(Runner& r, const Step& s, const std::string& what, const std::function<bool(const Object&)>& match) {
  if (s.args.empty()) throw StepFailed("expected: " + s.verb + " " + what + " [K]");
  const int k = s.args.size() > 1 ? s.int_arg(1) : 1;
  if (k < 1) throw StepFailed("K counts from 1");
  World& w = r.world();
  Collider* trigger = find_active_trigger(w, match, k);
  if (!trigger)
    throw StepFailed("no active trigger number " + std::to_string(k) + " with " + what + " \"" + s.arg(0) + "\"");
  Object* player = vehicle_manager().player_object().try_get();
  if (!player) throw StepFailed("the player controls nothing: no vehicle, no craft and no walking character");
  player->set_position(trigger->world_center());
  // Clearing both velocities keeps earlier motion from carrying the player off the trigger;
  // without a Rigidbody, only the position changes.
  if (Rigidbody* rb = player->get_component<Rigidbody>().try_get()) {
    rb->set_velocity(glm::vec3(0));
    rb->set_angular_velocity(glm::vec3(0));
  }
}

}  // namespace

void register_physics_steps() {
  register_travel_steps();
  register_step("goto", [](Runner& r, const Step& s) {
    // go rejects empty arguments before calling this, so arg(0) exists.
    go(r, s, "tag", [&](const Object& o) { return o.tag() == s.arg(0); });
  });
  register_step("goto-name", [](Runner& r, const Step& s) {
    go(r, s, "name", [&](const Object& o) { return o.name() == s.arg(0); });
  });
  register_step("goto-component", [](Runner& r, const Step& s) {
    go(r, s, "component", [&](const Object& o) {
      // The named component need not be the trigger, only share its object.
      for (const auto& c : o.components())
        if (c->type_name() == s.arg(0) && !c->is_being_destroyed()) return true;
      return false;
    });
  });
}

}  // namespace engine::scenario
