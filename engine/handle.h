#pragma once
// Weak, generation-checked references to objects and components.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/guard.h"

namespace engine {

struct HandleId {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 never names a live target
  bool operator==(const HandleId&) const = default;
};

/// Base of everything a Ref can point at. The handle table holds the only link from id to address.
class Handleable {
 public:
  Handleable();
  virtual ~Handleable();
  Handleable(const Handleable&) = delete;
  Handleable& operator=(const Handleable&) = delete;
  HandleId handle_id() const { return id_; }

 private:
  HandleId id_;
};

/// The address behind `id`, or nullptr when the target is gone. Generations are never reused, so a
/// stale id can't reach a newer target in the same slot.
Handleable* resolve_handle(HandleId id);

/// A weak reference. Dereferencing an empty or dead one throws MissingReference, which the engine's
/// guard turns into one error line that ends the current operation.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : id_(target ? static_cast<const Handleable*>(target)->handle_id() : HandleId{}) {}
  Ref(T& target) : id_(static_cast<const Handleable&>(target).handle_id()) {}
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& other) : id_(other.id()) {}

  bool alive() const { return resolve_handle(id_) != nullptr; }
  explicit operator bool() const { return alive(); }
  bool empty() const { return id_.generation == 0; }

  /// The target, or nullptr when absent. Never throws.
  T* try_get() const { return static_cast<T*>(resolve_handle(id_)); }
  /// The target; throws MissingReference when absent.
  T& get() const {
    T* p = try_get();
    if (!p) throw MissingReference(empty() ? "reference not set" : "referenced object was destroyed");
    return *p;
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }

  HandleId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  void reset() { id_ = {}; }

  /// Builds a Ref from an id whose target is known to be a T (or is gone).
  static Ref from_id(HandleId id) {
    Ref r;
    r.id_ = id;
    return r;
  }

 private:
  HandleId id_;
};

/// A checked downcast: empty when the target is gone or is not a T.
template <class T, class U>
Ref<T> ref_cast(const Ref<U>& r) {
  return Ref<T>(dynamic_cast<T*>(r.try_get()));
}

/// Indexes a list of references; past the end throws MissingReference like a dead reference.
template <class V>
decltype(auto) at(V& list, std::size_t i) {
  if (i >= list.size())
    throw MissingReference("index " + std::to_string(i) + " is past the end of a list of " +
                           std::to_string(list.size()));
  return list[i];
}

}  // namespace engine
