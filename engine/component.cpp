/*
 * Implements the component base class, mostly by handing work to the World with this component as
 * its owner. Calls by name first look the name up in operations(); an unknown one logs an error
 * and runs nothing. object_ is null after construction, so whatever reaches world() has to wait
 * until the component is attached to an object.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"

namespace engine {

std::string readable_type_name(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && d ? d.get() : type.name();
  auto template_start = name.find('<');
  // Searching back from the first '<' keeps scopes inside template arguments out of it:
  // "engine::Box<engine::Item>" gives "Box<engine::Item>", where an unbounded search would give
  // "Item>".
  auto scope = name.rfind("::", template_start);
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string describe(const Arg& arg) {
  struct V {
    std::string operator()(std::monostate) const { return "none"; }
    std::string operator()(int v) const { return std::to_string(v); }
    std::string operator()(float v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(const std::string& v) const { return "\"" + v + "\""; }
    // try_get rather than get, so describing a dead reference gives text instead of throwing
    // MissingReference.
    std::string operator()(const Ref<Component>& v) const {
      Component* c = v.try_get();
      return c ? std::string(c->type_name()) + " of " + c->object().name() : "a missing component";
    }
    std::string operator()(const Ref<Object>& v) const {
      Object* o = v.try_get();
      return o ? o->name() : "a missing object";
    }
  };
  return std::visit(V{}, arg);
}

namespace detail {
RoutineHandle start_routine_on(Component& c, Routine r) { return c.start_routine(std::move(r)); }
}  // namespace detail

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

// The view points into a thread-local string that the next call of this version on the same thread
// overwrites; copy it before asking another component.
std::string_view Component::type_name() const {
  // Classes that don't go through Behaviour<> pay for the lookup each time; log lines are rare.
  thread_local std::string name;
  name = readable_type_name(typeid(*this));
  return name;
}

const OperationTable& Component::operations() const {
  static const OperationTable none;
  return none;
}

void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  // Set before the world is told, so is_active_and_enabled already answers with the new state
  // during sync_enabled.
  enabled_ = on;
  world().sync_enabled(*this);
}

bool Component::is_active_and_enabled() const {
  return enabled_ && !removed_ && object_->active_in_hierarchy();
}

bool Component::is_being_destroyed() const { return removed_ || object_->is_being_destroyed(); }

RoutineHandle Component::start_routine(Routine routine) { return world().start_routine(*this, std::move(routine)); }

RoutineHandle Component::start_routine(std::string_view name, const Arg& arg) {
  const Operation* op = operations().find(name);
  if (!op) {
    log_error(std::string(type_name()) + " has no routine \"" + std::string(name) + "\" to start");
    return {};
  }
  RoutineHandle started;
  // An operation that throws never assigns started, so the caller gets an empty handle, as for an
  // unknown name.
  world().run_guarded(*this, name, [&] { started = op->run(*this, arg); });
  return started;
}

void Component::stop_routine(RoutineHandle routine) { world().stop_routine(routine); }

void Component::stop_all_routines() { world().stop_routines_of(*this); }

// A period of -1 asks for a single call; going through invoke_repeating shares its name lookup and
// error line.
void Component::invoke(std::string_view name, double seconds) { invoke_repeating(name, seconds, -1); }

void Component::invoke(std::string_view name, double seconds, std::function<void()> fn) {
  world().add_invocation(*this, name, seconds, -1, std::move(fn));
}

void Component::invoke_repeating(std::string_view name, double seconds, double period) {
  const Operation* op = operations().find(name);
  if (!op) {
    log_error(std::string(type_name()) + " has no operation \"" + std::string(name) + "\" to call later");
    return;
  }
  Ref<Component> self(this);
  // Holds a Ref instead of this, so a call after the component is gone throws MissingReference
  // rather than touching freed memory. The op pointer is kept too, so the table from operations()
  // must outlive the invocation; the static tables here and in Behaviour do.
  world().add_invocation(*this, name, seconds, period, [self, op] { op->run(self.get(), Arg{}); });
}

void Component::invoke_repeating(std::string_view name, double seconds, double period, std::function<void()> fn) {
  world().add_invocation(*this, name, seconds, period, std::move(fn));
}

void Component::cancel_invoke(std::string_view name) { world().cancel_invocations(*this, name); }
// nullopt in place of a name matches every invocation of this component.
void Component::cancel_invoke() { world().cancel_invocations(*this, std::nullopt); }
bool Component::is_invoking(std::string_view name) const { return world().has_invocation(*this, name); }
bool Component::is_invoking() const { return world().has_invocation(*this, std::nullopt); }

bool Component::call(std::string_view name, const Arg& arg) {
  const Operation* op = operations().find(name);
  if (!op) {
    log_error(std::string(type_name()) + " has no operation \"" + std::string(name) + "\"");
    return false;
  }
  // The result is false when the operation fails in the guard, just as for an unknown name.
  return world().run_guarded(*this, name, [&] { op->run(*this, arg); });
}

}  // namespace engine
