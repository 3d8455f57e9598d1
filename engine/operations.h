#pragma once
// Operations by name: each game class registers its callable operations once, and delayed calls,
// routines started by name, button and animation-event bindings and broadcasts all go through it.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/handle.h"
#include "engine/routine.h"

namespace engine {

class Component;
class Object;

/// The one argument a named operation may take.
using Arg = std::variant<std::monostate, int, float, bool, std::string, Ref<Component>, Ref<Object>>;

std::string describe(const Arg& arg);

struct Operation {
  /// Runs the operation; a routine operation is started on the component and its handle returned.
  /// Throws std::invalid_argument when the argument doesn't fit.
  std::function<RoutineHandle(Component&, const Arg&)> run;
  bool takes_arg = false;
};

class OperationTable {
 public:
  const Operation* find(std::string_view name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
  }
  void add(std::string name, Operation op) { ops_.insert_or_assign(std::move(name), std::move(op)); }
  bool empty() const { return ops_.empty(); }

 private:
  std::map<std::string, Operation, std::less<>> ops_;
};

namespace detail {
template <class T>
T arg_as(const Arg& arg);
RoutineHandle start_routine_on(Component& c, Routine r);
}  // namespace detail

/// The registration side, typed by the class: `ops.add("GetInVehicle", &GameControl::GetInVehicle);`
template <class D>
class Operations {
 public:
  explicit Operations(OperationTable& table) : table_(table) {}

  template <class R>
  void add(std::string name, R (D::*fn)()) {
    table_.add(std::move(name), {[fn](Component& c, const Arg&) { return invoke_on(static_cast<D&>(c), fn); }, false});
  }
  template <class R, class A>
  void add(std::string name, R (D::*fn)(A)) {
    using Plain = std::remove_cvref_t<A>;
    table_.add(std::move(name), {[fn](Component& c, const Arg& a) {
                                   return invoke_on(static_cast<D&>(c), fn, detail::arg_as<Plain>(a));
                                 },
                                 true});
  }

 private:
  template <class R, class... P, class... A>
  static RoutineHandle invoke_on(D& self, R (D::*fn)(P...), A&&... args) {
    if constexpr (std::is_same_v<R, Routine>) {
      return detail::start_routine_on(self, (self.*fn)(std::forward<A>(args)...));
    } else {
      (self.*fn)(std::forward<A>(args)...);
      return {};
    }
  }
  OperationTable& table_;
};

}  // namespace engine
