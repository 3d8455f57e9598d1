#include "engine/handle.h"

namespace engine {
namespace {

struct Slot {
  Handleable* target = nullptr;
  std::uint32_t generation = 0;
};

struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 stays empty so a zero id never resolves
  std::vector<std::uint32_t> free;
};

// Main thread only, like everything that holds a Ref.
Table& table() {
  static Table t;
  return t;
}

}  // namespace

Handleable::Handleable() {
  Table& t = table();
  std::uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = std::uint32_t(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[index];
  s.target = this;
  ++s.generation;
  id_ = {index, s.generation};
}

Handleable::~Handleable() {
  Table& t = table();
  Slot& s = t.slots[id_.index];
  s.target = nullptr;
  t.free.push_back(id_.index);
}

Handleable* resolve_handle(HandleId id) {
  const Table& t = table();
  if (id.generation == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.target : nullptr;
}

}  // namespace engine
