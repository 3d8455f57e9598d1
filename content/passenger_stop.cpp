/*
 * Builds the people and stops of a pick-up and drop-off level and joins them together. A new stop
 * has its marker and the pose for the vehicle, and the passenger waits with its walker switched
 * off. wire_passenger then gives both stops the same passenger and animator, and the pick-up its
 * drop-off, so a level creates all four objects before wiring them. The animator's bools take the
 * passenger from waiting, through the ride, to standing idle.
 */
#include "content/passenger_stop.h"

#include "content/kit.h"
#include "content/level_parts.h"
#include "content/models.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/packages/minimap.h"
#include "engine/packages/spline_walker.h"
#include "game/missions/PickPassenger.h"

namespace content {
namespace {

using engine::Object;
using engine::World;

// Where the held vehicle's body centre sits: the taxi and the heli-car stand about 1.1 high.
constexpr float hold_height = 1.1f;
constexpr float stop_height = 1.5f;  // the trigger's centre; it reaches from below the road to 3.5

// Built on the first call and shared by the passengers made here, so a change to its states or
// bools reaches them all.
engine::AnimatorControllerRef passenger_controller() {
  static engine::AnimatorControllerRef shared = [] {
    auto c = std::make_shared<engine::AnimatorController>("StopPassenger");
    c->add_bool("walk").add_bool("open").add_bool("sit").add_bool("getout").add_bool("idle");
    c->add_state("Wait", 1, true);
    c->add_state("Walk", 1, true);
    c->add_state("OpenDoor", 1);
    c->add_state("Sit", 1, true);
    c->add_state("GetOut", 1);
    c->add_state("Idle", 1, true);
    using engine::Condition;
    c->add_transition("Wait", "Walk", {{"walk", Condition::is_true}});
    c->add_transition("Walk", "OpenDoor", {{"open", Condition::is_true}});
    c->add_transition("OpenDoor", "Sit", {{"sit", Condition::is_true}});
    c->add_transition("Sit", "GetOut", {{"getout", Condition::is_true}});
    // Lets a passenger that never walked in get out straight from waiting.
    c->add_transition("Wait", "GetOut", {{"getout", Condition::is_true}});
    // With walk and idle both set the passenger stays in GetOut, since this asks for idle to be
    // false.
    c->add_transition("GetOut", "Walk", {{"walk", Condition::is_true}, {"idle", Condition::is_false}});
    // Idle has no transition out, so the sequence ends here.
    c->add_transition("Walk", "Idle", {{"idle", Condition::is_true}});
    return engine::AnimatorControllerRef(c);
  }();
  return shared;
}

}  // namespace

Object& passenger(World& w, Object& level, const std::string& name, glm::vec3 at, engine::Color color) {
  Object& p = kit::node(w, name, &level, at);
  // Raised by half its 1.8 height, so `at` is where the feet stand.
  kit::draw(p, engine::Renderer::Shape::capsule, {0.6f, 1.8f, 0.6f}, color).offset = {0, 0.9f, 0};
  add_person(p, PersonLook{.shirt_color = color, .trousers = kit::rgb(40, 40, 50)});
  kit::box(w, "Briefcase", &p, {0.4f, 0.5f, 0}, {0.15f, 0.35f, 0.45f}, kit::rgb(70, 45, 25), false);
  p.add_component<engine::Animator>().set_controller(passenger_controller());
  auto& walker = p.add_component<engine::SplineWalker>();
  walker.auto_start = true;
  walker.set_enabled(false);  // the stop gives it the way into the vehicle and switches it on
  auto& mark = p.add_component<engine::MinimapItem>();
  mark.color = {0.2f, 0.9f, 1, 1};
  mark.place = false;
  return p;
}

PickPassenger& passenger_stop(World& w, Object& level, const StopLayout& layout) {
  Object& s = kit::node(w, layout.name, &level, {layout.at.x, stop_height, layout.at.z}, {0, layout.heading, 0});
  s.set_tag("Finish");
  s.set_layer(kit::layer_markers);
  kit::trigger(s, {8, 4, 8});
  s.add_component<engine::MinimapItem>();
  s.add_component<engine::AudioSource>().set_clip(engine::make_clip("car door", 0.6f));

  engine::Color colour = layout.pick ? kit::rgb(0, 200, 80) : kit::rgb(0, 120, 255);
  // Wider than the stop, so a vehicle rolling in meets its own marker reaction (the chime) before
  // the stop takes the marker away.
  Object& sign = marker(w, s, "Marker", layout.marker_tag, {0, 0, 0}, colour);
  // Half of 12 against half of 8: the marker reaches 2 further out on each side.
  sign.get_component<engine::BoxCollider>()->set_size({12, 4, 12});
  // Local to the stop: 1.1 - 1.5 = -0.4. Made after the marker, which keeps it child 1.
  Object& hold = kit::node(w, "HoldPose", &s, {0, hold_height - stop_height, 0});
  kit::draw(hold, engine::Renderer::Shape::box, {2.8f, 0.02f, 5.4f}, kit::rgb(235, 235, 235)).offset = {0, -hold_height + 0.03f, 0};

  auto& stop = s.add_component<PickPassenger>();
  // This must stay the first entry, because wire_passenger appends the next stop behind it as
  // Position[1].
  stop.Position.emplace_back(hold);
  stop.Marker = engine::Ref<Object>(sign);
  stop.pick = layout.pick;
  s.set_active(layout.shown);
  return stop;
}

// The height in `at` is ignored, as it is for the other stops; stop_height takes its place.
Object& next_pick(World& w, Object& level, glm::vec3 at) {
  Object& n = kit::node(w, "NextPick", &level, {at.x, stop_height, at.z});
  n.set_layer(kit::layer_markers);
  kit::trigger(n, {8, 4, 8});
  kit::draw(n, engine::Renderer::Shape::cylinder, {7, 0.3f, 7}, kit::rgb(250, 210, 0)).offset = {0, -1.4f, 0};
  add_marker_glow(n, 3.5f, -1.5f, kit::rgb(250, 210, 0));
  n.add_component<engine::MinimapItem>();
  n.add_component<PickPassenger>();
  n.set_active(false);
  return n;
}

// Call it once per pair: a second call would append another entry instead of replacing
// Position[1].
void wire_passenger(PickPassenger& pick_up, PickPassenger& drop, Object& who, Object& next) {
  for (PickPassenger* stop : {&pick_up, &drop}) {
    stop->Passenger = engine::Ref<Object>(who);
    stop->Anim = who.get_component<engine::Animator>();
    stop->Position.emplace_back(next);
  }
  pick_up.DropPoint = engine::Ref<Object>(drop.object());
}

}  // namespace content
