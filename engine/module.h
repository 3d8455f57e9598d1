#pragma once
// A module plugs a subsystem (input, physics, animation, services) into the fixed phases of the frame.
namespace engine {

class World;

class Module {
 public:
  virtual ~Module() = default;
  /// Frame step 2: latch this frame's input.
  virtual void latch_input(World&) {}
  /// Frame step 3, once per fixed step after every fixed_update: step the simulation and deliver
  /// its callbacks.
  virtual void fixed_step(World&, float dt) {}
  /// Frame step 6, after every late_update: advance animators, tweens and the like.
  virtual void late_frame(World&, float dt, float unscaled_dt) {}
  /// Frame step 7, after on_gui and before the end-of-frame routines: the frame is complete and
  /// ready to draw (labels published). Nothing draws here: a front end draws after step_frame.
  virtual void render(World&) {}
  /// Frame step 7, after end-of-frame routines.
  virtual void end_of_frame(World&) {}
  /// Before the old scene's objects are disabled and destroyed.
  virtual void scene_unloading(World&) {}
  /// After a new scene is built, woken and enabled.
  virtual void scene_loaded(World&) {}
};

}  // namespace engine
