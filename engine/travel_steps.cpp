// Scenario steps that travel as a player does: walk-to, drive-to and fly-to set only the axes the
// window's controls set (keyboard, pad and touch all feed "Horizontal" and "Vertical"), chosen
// every frame by a small autopilot, and end when the target trigger reports the player's entry.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/packages/car_controller.h"
#include "engine/packages/character_controller.h"
#include "engine/packages/street_graph.h"
#include "engine/packages/vehicle_manager.h"
#include "engine/physics.h"
#include "engine/physics/scene.h"
#include "engine/scenario.h"
#include "engine/world.h"

namespace engine::scenario {
namespace {

enum class Mode { walk, drive, fly };

std::map<std::string, TravelTarget, std::less<>>& targets() {
  static std::map<std::string, TravelTarget, std::less<>> t;
  return t;
}

// Autopilot figures. Speeds in m/s.
constexpr float cruise_speed = 12;
constexpr float corner_speed = 5;     // through a right-angle turn
constexpr float arrival_speed = 6;    // into the target trigger
constexpr float braking = 3;          // the deceleration planned for, well inside what the brakes give
constexpr float stuck_speed = 0.5f;
constexpr float stuck_seconds = 3;
constexpr float sight_height = 2.5f;  // streets are judged clear at this height, over parked cars

std::string fixed1(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

Collider* resolve_target(World& w, const std::string& target) {
  const auto colon = target.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == target.size())
    throw StepFailed("\"" + target + "\" is not tag:T, name:N, component:C or vehicle:N");
  const std::string kind = target.substr(0, colon);
  std::string what = target.substr(colon + 1);
  if (auto it = targets().find(kind); it != targets().end()) {
    Collider* found = it->second(w, what);
    if (!found) throw StepFailed("no active trigger for " + target);
    return found;
  }
  int k = 1;
  if (auto hash = what.find('#'); hash != std::string::npos) {
    const std::string count = what.substr(hash + 1);
    what.erase(hash);
    try {
      std::size_t used = 0;
      k = std::stoi(count, &used);
      if (used != count.size()) throw StepFailed("");
    } catch (const std::exception&) {
      throw StepFailed("\"" + count + "\" in " + target + " is not a whole number");
    }
    if (k < 1) throw StepFailed("K counts from 1");
  }
  std::function<bool(const Object&)> match;
  if (kind == "tag") match = [&](const Object& o) { return o.tag() == what; };
  else if (kind == "name") match = [&](const Object& o) { return o.name() == what; };
  else if (kind == "component")
    match = [&](const Object& o) {
      for (const auto& c : o.components())
        if (c->type_name() == what && !c->is_being_destroyed()) return true;
      return false;
    };
  else
    throw StepFailed("unknown target kind \"" + kind + "\" (tag, name, component or vehicle)");
  Collider* found = find_active_trigger(w, match, k);
  if (!found)
    throw StepFailed("no active trigger number " + std::to_string(k) + " with " + kind + " \"" + what + "\"");
  return found;
}

bool part_of(const Collider& c, const Object& player) {
  for (const Object* o = &c.object(); o; o = o->parent())
    if (o == &player) return true;
  if (const Rigidbody* rb = c.attached_rigidbody().try_get()) return &rb->object() == &player;
  return false;
}

float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)); }

// The signed angle, in radians, from the object's forward to the point, right positive.
float bearing(const Object& o, glm::vec3 point) {
  const glm::vec3 local = glm::inverse(o.rotation()) * (point - o.position());
  return std::atan2(local.x, local.z);
}

// The angle, in radians, the way turns at waypoint i.
float turn_at(const std::vector<glm::vec3>& way, std::size_t i, glm::vec3 before) {
  if (i + 1 >= way.size()) return 0;
  glm::vec2 a(way[i].x - before.x, way[i].z - before.z), b(way[i + 1].x - way[i].x, way[i + 1].z - way[i].z);
  if (glm::length(a) < 1e-3f || glm::length(b) < 1e-3f) return 0;
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f));
}

// A walker's way round what stands in its path (a parked car, a post): the direction nearest to
// the wanted one in which a body-wide band at knee and chest height is free for `ahead` metres.
glm::vec3 free_heading(glm::vec3 pos, glm::vec3 want, float ahead, const Rigidbody* self) {
  want.y = 0;
  if (glm::length(want) < 1e-4f) return want;
  want = glm::normalize(want);
  auto free = [&](glm::vec3 dir) {
    const glm::vec3 side(dir.z, 0, -dir.x);
    for (float h : {0.3f, 1.2f})
      for (float off : {-0.45f, 0.0f, 0.45f})
        if (physics().raycast(pos + glm::vec3(0, h, 0) + side * off, dir, ahead, all_layers, false, self)) return false;
    return true;
  };
  for (int step = 0; step <= 6; ++step)
    for (int sign : {1, -1}) {
      const float a = glm::radians(20.0f * float(step) * float(sign));
      const glm::vec3 dir(want.x * std::cos(a) + want.z * std::sin(a), 0, -want.x * std::sin(a) + want.z * std::cos(a));
      if (free(dir)) return dir;
      if (step == 0) break;
    }
  return want;
}

// How far along the leg a..b the point p is level with: 0 at a, 1 at b.
float progress(glm::vec3 a, glm::vec3 b, glm::vec3 p) {
  const glm::vec2 d(b.x - a.x, b.z - a.z);
  const float len2 = glm::dot(d, d);
  if (len2 < 1e-6f) return 1;
  return glm::dot(glm::vec2(p.x - a.x, p.z - a.z), d) / len2;
}

// The pursuit point: `ahead` metres along the way from where p is level with the leg from..way[next].
glm::vec3 look_ahead(const std::vector<glm::vec3>& way, std::size_t next, glm::vec3 from, glm::vec3 p, float ahead) {
  const float t = std::clamp(progress(from, way[next], p), 0.0f, 1.0f);
  glm::vec3 at = from + (way[next] - from) * t;
  for (std::size_t i = next; i < way.size(); ++i) {
    const float leg = flat_distance(at, way[i]);
    if (leg >= ahead) return at + (way[i] - at) * (ahead / leg);
    ahead -= leg;
    at = way[i];
  }
  return way.back();
}

// Removes the step's entry watch however the step ends.
struct EntryWatch {
  physics_detail::Scene& scene;
  int id;
  ~EntryWatch() { scene.remove_entry_watch(id); }
};

void travel(Runner& r, const Step& s, Mode mode) {
  if (s.args.empty() || s.args.size() > 3) throw StepFailed("expected: " + s.verb + " TARGET [SECONDS] [KMH]");
  const double seconds = s.args.size() > 1 ? s.number_arg(1) : 60.0;
  if (!(seconds > 0)) throw StepFailed("the time allowed must be positive");
  // A speed to keep, as a driver who takes a run-up at a jump does: it is also the speed into the
  // target, which is driven through rather than stopped at.
  const bool keep_speed = s.args.size() > 2;
  const float kept = keep_speed ? float(s.number_arg(2)) / 3.6f : cruise_speed;
  if (!(kept > 0)) throw StepFailed("the speed to keep must be positive");
  if (keep_speed && mode != Mode::drive) throw StepFailed("a speed to keep is for drive-to");
  World& w = r.world();
  Input& in = input();
  VehicleManager& vm = vehicle_manager();

  Ref<Collider> trigger(resolve_target(w, s.arg(0)));
  Ref<Object> player_ref = vm.player_object();
  Object* player = player_ref.try_get();
  Ref<CarController> car;
  Ref<ThirdPersonController> walker;
  switch (mode) {
    case Mode::drive:
      car = vm.active_player_vehicle();
      if (!car.alive()) throw StepFailed("the player drives no vehicle");
      break;
    case Mode::walk:
      if (vm.active_player_vehicle().alive() || vm.player_craft().alive() || !player)
        throw StepFailed("the player is not on foot");
      walker = player->get_component<ThirdPersonController>();
      if (!walker.alive() || !walker->is_active_and_enabled()) throw StepFailed("the walking character can't walk now");
      break;
    case Mode::fly:
      if (!vm.player_craft().alive()) throw StepFailed("the player flies no craft");
      break;
  }

  bool entered = false;
  physics_detail::Scene& scene = physics().scene();
  // Already inside, no entry can come: a player would step out first.
  if (scene.touching(*trigger, [&](const Collider& c) { return part_of(c, *player); }))
    throw StepFailed("already inside " + s.arg(0) + ": there is no way in from here");
  EntryWatch watch{scene, scene.add_entry_watch([&](Collider& t, Collider& other) {
                     if (&t == trigger.try_get() && player_ref.alive() && part_of(other, *player_ref)) entered = true;
                   })};

  Rigidbody* body = player->get_component<Rigidbody>().try_get();
  if (car.alive()) body = car->rigidbody().try_get();
  const glm::vec3 goal = trigger->world_center();
  // Planned once at the start: the streets, when a building stands in the straight line.
  std::vector<glm::vec3> way{goal};
  if (mode != Mode::fly)
    if (auto graphs = w.find_objects_of_type<StreetGraph>(); !graphs.empty() && graphs.front().alive()) {
      auto clear = [&](glm::vec3 a, glm::vec3 b) {
        a.y += sight_height;
        b.y += sight_height;
        const glm::vec3 d = b - a;
        const float len = glm::length(d);
        if (len < 1e-3f) return true;
        return !physics().raycast(a, d / len, len, all_layers, false, body).has_value();
      };
      way = graphs.front()->route(player->position(), goal, clear);
    }

  const float reach = mode == Mode::walk ? 1.0f : 6.0f;  // a waypoint is passed this close
  std::size_t next = 0;
  glm::vec3 from = player->position();
  glm::vec3 last_pos = player->position();
  float speed = 0, stuck = 0, moved_time = 0;
  const double start = time().now;
  double took = 0;
  const int frame_cap = std::max(r.frame_limit, int(seconds * 240));
  auto release = [&in, mode] {
    in.set_axis("Horizontal", 0);
    in.set_axis("Vertical", 0);
    if (mode == Mode::fly) in.set_axis("Jump", 0);
  };
  // However the step ends, the controls are let go.
  struct HandsOff {
    decltype(release)& let_go;
    ~HandsOff() { let_go(); }
  } hands_off{release};

  for (int frame = 0;; ++frame) {
    player = player_ref.try_get();
    if (!player || !player->active_in_hierarchy()) throw StepFailed("what the player moved is gone");
    const glm::vec3 pos = player->position();
    const double elapsed = time().now - start;
    if (elapsed >= seconds || frame >= frame_cap) {
      std::string why = s.arg(0) + " not reached in " + fixed1(seconds) + " s: " +
                        fixed1(glm::distance(pos, trigger.alive() ? trigger->world_center() : goal)) + " m left, speed " +
                        fixed1(speed) + " m/s";
      throw StepFailed(why);
    }
    if (!trigger.alive() || !trigger->is_active_and_enabled())
      throw StepFailed(s.arg(0) + " is no longer an active trigger");
    // A waypoint is passed when close, or once the car is level with it along its leg.
    while (next + 1 < way.size() && (flat_distance(pos, way[next]) < reach || progress(from, way[next], pos) >= 1))
      from = way[next++];
    glm::vec3 aim = way[next];
    if (mode == Mode::drive) aim = look_ahead(way, next, from, pos, std::clamp(speed * 1.2f, 6.0f, 20.0f));
    const float dist = flat_distance(pos, aim);
    float throttle = 0;

    if (mode == Mode::walk) {
      const glm::vec2 axes = walker->axes_towards(free_heading(pos, aim - pos, std::min(dist, 2.0f), body));
      in.set_axis("Horizontal", axes.x);
      in.set_axis("Vertical", axes.y);
      throttle = glm::length(axes);
    } else if (mode == Mode::drive) {
      CarController& c = *car;
      const CarTuning& t = c.tuning;
      const float fwd = c.forward_speed();
      // Pure pursuit: the arc through the aim point, as a share of the steering the car has now.
      const float alpha = bearing(*player, aim);
      const float wheelbase = std::max(0.5f, t.front_z - t.rear_z);
      const float share = std::clamp(std::abs(fwd) * 3.6f / std::max(1.0f, t.max_speed_kmh), 0.0f, 1.0f);
      const float reach_deg = t.max_steer_deg + (t.high_speed_steer_deg - t.max_steer_deg) * share;
      const float delta = std::atan(2 * wheelbase * std::sin(alpha) / std::max(dist, 1.0f));
      float steer = std::abs(alpha) > 1.2f ? std::copysign(1.0f, alpha) : glm::degrees(delta) / std::max(1.0f, reach_deg);
      in.set_axis("Horizontal", std::clamp(steer, -1.0f, 1.0f));
      // Speed: what lets it brake down to the next turn, or to the arrival speed at the goal.
      float want = keep_speed ? std::min(kept, t.max_speed_kmh / 3.6f) : std::min(cruise_speed, t.max_speed_kmh / 3.6f * 0.8f);
      const float arrival = keep_speed ? want : arrival_speed;
      float along = flat_distance(pos, way[next]);
      for (std::size_t i = next; i < way.size(); ++i) {
        const float turn = turn_at(way, i, i == next ? from : way[i - 1]);
        const float at_end = i + 1 == way.size() ? arrival : corner_speed + (want - corner_speed) * std::max(0.0f, 1 - turn / 1.57f);
        want = std::min(want, std::sqrt(at_end * at_end + 2 * braking * std::max(0.0f, along - reach)));
        if (i + 1 < way.size()) along += flat_distance(way[i], way[i + 1]);
      }
      want *= std::clamp(std::cos(alpha), 0.4f, 1.0f);  // slow while pointing away
      float vertical = 0;
      if (fwd < want) vertical = std::clamp((want - fwd) * 0.5f + 0.3f, 0.0f, 1.0f);
      else if (fwd > want + 1.0f) vertical = -std::clamp((fwd - want) * 0.3f, 0.0f, 1.0f);
      in.set_axis("Vertical", vertical);
      throttle = std::max(0.0f, vertical);
    } else {
      const float alpha = bearing(*player, aim);
      in.set_axis("Horizontal", std::clamp(glm::degrees(alpha) / 30.0f, -1.0f, 1.0f));
      if (body && !body->is_kinematic()) {
        // Flown by forces (a helicopter): "Vertical" pushes forward, "Jump" lifts.
        in.set_axis("Vertical", std::clamp(std::cos(alpha), 0.0f, 1.0f) * std::clamp(dist / 20.0f, 0.3f, 1.0f));
        in.set_axis("Jump", pos.y < aim.y ? 1.0f : 0.0f);
      } else {
        // On rails (a plane): always forward, "Vertical" climbs and dives.
        in.set_axis("Vertical", std::clamp((aim.y - pos.y) / 10.0f, -1.0f, 1.0f));
      }
      throttle = 1;
    }

    const double before = time().now;
    w.step_frame();
    const float dt = float(time().now - before);
    if (entered) {
      took = time().now - start;
      break;
    }
    // Speed over whole physics steps: a frame need not hold one.
    if (Object* p = player_ref.try_get()) {
      moved_time += dt;
      if (moved_time >= 0.2f) {
        speed = flat_distance(p->position(), last_pos) / moved_time;
        last_pos = p->position();
        moved_time = 0;
      }
    }
    stuck = throttle > 0 && speed < stuck_speed ? stuck + dt : 0;
    if (stuck >= stuck_seconds)
      throw StepFailed(s.arg(0) + " not reached: " + fixed1(glm::distance(last_pos, trigger.alive() ? trigger->world_center() : goal)) +
                       " m left, speed " + fixed1(speed) + " m/s, stuck for " + fixed1(stuck) + " s under throttle");
  }

  // Hands off, and a car braked to rest as a driver would before doing anything else.
  release();
  if (mode == Mode::drive)
    for (double t0 = time().now; time().now - t0 < 3;) {
      CarController* c = car.try_get();
      Rigidbody* rb = c ? c->rigidbody().try_get() : nullptr;
      if (!rb || rb->is_kinematic() || !c->object().active_in_hierarchy() || c->forward_speed() < stuck_speed) break;
      in.set_axis("Vertical", -1);
      w.step_frame();
    }
  release();
  log_info(s.verb + " " + s.arg(0) + " took " + fixed1(took) + " s");
}

}  // namespace

void register_travel_target(std::string kind, TravelTarget find) { targets()[std::move(kind)] = std::move(find); }

void register_travel_steps() {
  register_step("walk-to", [](Runner& r, const Step& s) { travel(r, s, Mode::walk); });
  register_step("drive-to", [](Runner& r, const Step& s) { travel(r, s, Mode::drive); });
  register_step("fly-to", [](Runner& r, const Step& s) { travel(r, s, Mode::fly); });
  register_expectation("near", [](Runner& r, const Step& s) {
    if (s.args.size() != 3) throw StepFailed("expected: expect near NAME METRES");
    const double metres = s.number_arg(2);
    Object* player = vehicle_manager().player_object().try_get();
    if (!player) throw StepFailed("the player controls nothing");
    Ref<Object> target = r.world().find(s.arg(1));
    if (!target.alive()) target = r.world().find_including_inactive(s.arg(1));
    if (!target.alive()) throw StepFailed("no object \"" + s.arg(1) + "\"");
    const float d = glm::distance(player->position(), target->position());
    r.expect(d <= metres, "\"" + player->name() + "\" is " + fixed1(d) + " m from \"" + s.arg(1) + "\"", s.line);
  });
}

}  // namespace engine::scenario
