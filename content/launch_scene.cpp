#include "content/launch_scene.h"

#include "engine/engine.h"

namespace content {
namespace {

// Moves on to the next scene of the build list after a moment, as the launch screen will.
class GoOnToNextScene : public engine::Behaviour<GoOnToNextScene> {
 public:
  void start() override {
    invoke("LoadNext", 0.5, [] { engine::world().load_scene(engine::world().active_scene().index + 1); });
  }
};

}  // namespace

void add_launch_scene(engine::World& world) {
  world.add_scene("Launch", [](engine::World& w) { w.create_object("Launch").add_component<GoOnToNextScene>(); });
}

}  // namespace content
