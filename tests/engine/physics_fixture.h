/*
 * Contacts travel from the physics callbacks of a ContactLog through its note method into a
 * journal of text lines, which tests compare or count. PhysicsWorld owns that journal and the
 * world, and its builders return references to objects living in the world.
 */
#pragma once
// A world whose every frame is exactly one physics step, with helpers to build bodies and a
// component that writes the contacts it receives into a journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/physics.h"

namespace test_support {

/// How many journal lines read exactly `line`.
inline int count(const std::vector<std::string>& journal, const std::string& line) {
  int n = 0;
  for (const std::string& l : journal) n += l == line;
  return n;
}

// Can sit on several objects at once, all writing to one journal, so the lines also record the
// order of calls between them.
class ContactLog : public engine::Behaviour<ContactLog> {
 public:
  // Keeps a pointer to the journal, which therefore has to outlive the component.
  ContactLog(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
  void on_trigger_enter(engine::Collider& c) override { note("trigger_enter", c); }
  void on_trigger_stay(engine::Collider& c) override { note("trigger_stay", c); }
  void on_trigger_exit(engine::Collider& c) override { note("trigger_exit", c); }
  void on_collision_enter(engine::Collision& c) override {
    // Stored before note runs, so react can already read it. Stays and exits leave it alone.
    last = c;
    note("collision_enter", c.collider.get());
  }
  void on_collision_stay(engine::Collision& c) override { note("collision_stay", c.collider.get()); }
  void on_collision_exit(engine::Collision& c) override { note("collision_exit", c.collider.get()); }

  /// Runs after each note, with the callback's name.
  std::function<void(ContactLog&, const std::string&)> react;
  engine::Collision last;

 private:
  void note(const std::string& what, engine::Collider& other) {
    // Gives lines such as "zone.trigger_enter(Probe)". Written before react runs, so the line
    // stands even if react throws.
    journal_->push_back(label_ + "." + what + "(" + other.object().name() + ")");
    if (react) react(*this, what);
  }
  std::vector<std::string>* journal_;
  std::string label_;
};

struct PhysicsWorld {
  // Static, because the constructor needs the options before the world exists. Equal steps of 0.02
  // s make 50 frames one second.
  static engine::WorldOptions one_step_frames() {
    engine::WorldOptions o;
    o.frame_step = 0.02f;
    o.fixed_step = 0.02f;
    return o;
  }
  // Loads an empty scene at once, so objects can be created straight after construction.
  PhysicsWorld() : world(one_step_frames()) {
    world.add_scene("Test", [](engine::World&) {});
    world.load_scene_now(0);
  }

  engine::Object& ground(float y = 0) {
    engine::Object& g = world.create_object("Ground");
    g.set_position({0, y, 0});
    g.add_component<engine::PlaneCollider>();
    return g;
  }
  // A body that falls and collides, by default a 1 m cube of mass 1.
  engine::Object& box(const std::string& name, glm::vec3 at, glm::vec3 size = glm::vec3(1), float mass = 1) {
    engine::Object& o = world.create_object(name);
    o.set_position(at);
    o.add_component<engine::Rigidbody>().set_mass(mass);
    o.add_component<engine::BoxCollider>().set_size(size);
    return o;
  }
  // Has no Rigidbody, so it stays put.
  engine::Object& wall(const std::string& name, glm::vec3 at, glm::vec3 size) {
    engine::Object& o = world.create_object(name);
    o.set_position(at);
    o.add_component<engine::BoxCollider>().set_size(size);
    return o;
  }
  engine::Object& trigger(const std::string& name, glm::vec3 at, float radius) {
    engine::Object& o = world.create_object(name);
    o.set_position(at);
    auto& s = o.add_component<engine::SphereCollider>();
    s.set_radius(radius);
    s.set_trigger(true);
    return o;
  }
  void steps(int n) { world.run_frames(n); }

  std::vector<std::string> journal;  // before the world: its components write here while it tears down
  engine::World world;
};

}  // namespace test_support
