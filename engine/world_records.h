#pragma once
// The world's private records of routines and delayed calls, shared by the files that make up the
// world (world*.cpp); nothing outside the world uses them.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/world.h"

namespace engine {

struct World::RoutineState {
  std::uint64_t id = 0;
  Ref<Component> owner;
  const Component* owner_address = nullptr;
  Routine::Handle handle;
  WaitState wait;  // copied out of the coroutine at each suspension, so the scan stays in one place
  std::string label;
  bool running = false;
  bool done = false;
};

struct World::Invocation {
  Ref<Component> owner;
  const Component* owner_address = nullptr;
  std::string name;
  double due = 0;
  double period = -1;
  std::int64_t created_pass = 0;
  std::function<void()> fn;
  bool cancelled = false;
};

}  // namespace engine
