#pragma once
// A component that writes every lifecycle callback it gets into a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace test_support {

using Journal = std::vector<std::string>;

class Recorder : public engine::Behaviour<Recorder> {
 public:
  Recorder(Journal& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
  void awake() override { note("awake"); if (on_awake) on_awake(*this); }
  void on_enable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override {
    if (log_updates) note("update");
    if (on_update) on_update(*this);
  }
  void on_disable() override { note("disable"); }
  void on_destroy() override { note("destroy"); }

  std::function<void(Recorder&)> on_awake;
  std::function<void(Recorder&)> on_update;
  bool log_updates = true;

 private:
  void note(const char* what) { journal_->push_back(label_ + "." + what); }
  Journal* journal_;
  std::string label_;
};

/// A world with one empty scene "Test" loaded, so objects can be added to it.
struct TestWorld {
  TestWorld() {
    world.add_scene("Test", [](engine::World&) {});
    world.add_scene("Other", [](engine::World&) {});
    world.load_scene_now(0);
  }
  engine::World world;
};

}  // namespace test_support
