#pragma once
// Components: behaviour attached to scene objects, called by the frame loop in a fixed lifecycle.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/handle.h"
#include "engine/operations.h"
#include "engine/routine.h"

namespace engine {

class Object;
class World;
class Collider;
struct Collision;

/// Which per-frame callbacks a class overrides, so the loop calls only those.
enum CallbackBits : std::uint8_t {
  cb_update = 1,
  cb_fixed_update = 2,
  cb_late_update = 4,
  cb_on_gui = 8,
  cb_focus = 16,
  cb_pause = 32,
  cb_all = 63,
};

class Component : public Handleable {
 public:
  Component() = default;
  ~Component() override;

  Object& object() const { return *object_; }
  World& world() const;

  bool enabled() const { return enabled_; }
  /// Enabling runs on_enable (and later start) at once when the object is active; disabling runs on_disable.
  void set_enabled(bool on);
  /// Enabled, on an object active in the hierarchy, and not being removed.
  bool is_active_and_enabled() const;
  /// True once destroy() was asked for it or its object.
  bool is_being_destroyed() const;

  /// The class name used in log lines and operation bindings ("GameControl").
  virtual std::string_view type_name() const;
  virtual const OperationTable& operations() const;
  std::uint8_t callback_bits() const { return callbacks_; }

  // Lifecycle, in this order: awake, on_enable, start, update/fixed_update/late_update, on_disable, on_destroy.
  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void late_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  // Contacts: delivered after the physics step to every component of the object, enabled or not.
  virtual void on_trigger_enter(Collider&) {}
  virtual void on_trigger_stay(Collider&) {}
  virtual void on_trigger_exit(Collider&) {}
  virtual void on_collision_enter(Collision&) {}
  virtual void on_collision_stay(Collision&) {}
  virtual void on_collision_exit(Collision&) {}
  virtual void on_application_focus(bool) {}
  virtual void on_application_pause(bool) {}
  virtual void on_gui() {}

  // Routines. They end when they return, when stopped, when this component is destroyed and when its
  // object is deactivated; disabling the component alone does not stop them.
  RoutineHandle start_routine(Routine routine);
  /// Starts a routine operation by its registered name.
  RoutineHandle start_routine(std::string_view name, const Arg& arg = {});
  void stop_routine(RoutineHandle routine);
  void stop_all_routines();
  int running_routines() const { return routine_count_; }

  // Delayed calls, by name, on scaled time. They keep running while disabled or inactive, are not
  // touched by stop_all_routines, and end when this component is destroyed.
  void invoke(std::string_view name, double seconds);
  void invoke(std::string_view name, double seconds, std::function<void()> fn);
  void invoke_repeating(std::string_view name, double seconds, double period);
  void invoke_repeating(std::string_view name, double seconds, double period, std::function<void()> fn);
  void cancel_invoke(std::string_view name);
  void cancel_invoke();
  bool is_invoking(std::string_view name) const;
  bool is_invoking() const;

  /// Runs a registered operation now, inside the guard. An unknown name is an error line.
  bool call(std::string_view name, const Arg& arg = {});

  // Shorthands on the own object.
  template <class T>
  Ref<T> get_component() const;
  template <class T>
  Ref<T> get_component_in_children(bool include_inactive = false) const;

 protected:
  void set_callback_bits(std::uint8_t bits) { callbacks_ = bits; }

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool delivered_enable_ = false;  // on_enable ran and on_disable has not
  bool started_ = false;
  bool start_pending_ = false;
  bool removed_ = false;           // destroy() asked for; skipped by lookups at once
  std::uint8_t callbacks_ = cb_all;
  int routine_count_ = 0;
  int invoke_count_ = 0;
};

/// Demangled class name without namespaces.
std::string readable_type_name(const std::type_info& type);

/// Base of every concrete component: `class GameControl : public engine::Behaviour<GameControl>`.
/// Finds out which per-frame callbacks the class overrides and builds its operation table once
/// from `static void register_operations(engine::Operations<D>&)` when the class has one.
template <class D, class Base = Component>
class Behaviour : public Base {
 public:
  Behaviour() {
    std::uint8_t bits = 0;
    if (!std::is_same_v<decltype(&D::update), void (Component::*)()>) bits |= cb_update;
    if (!std::is_same_v<decltype(&D::fixed_update), void (Component::*)()>) bits |= cb_fixed_update;
    if (!std::is_same_v<decltype(&D::late_update), void (Component::*)()>) bits |= cb_late_update;
    if (!std::is_same_v<decltype(&D::on_gui), void (Component::*)()>) bits |= cb_on_gui;
    if (!std::is_same_v<decltype(&D::on_application_focus), void (Component::*)(bool)>) bits |= cb_focus;
    if (!std::is_same_v<decltype(&D::on_application_pause), void (Component::*)(bool)>) bits |= cb_pause;
    this->set_callback_bits(bits);
  }
  std::string_view type_name() const override {
    static const std::string name = readable_type_name(typeid(D));
    return name;
  }
  const OperationTable& operations() const override {
    static const OperationTable table = [] {
      OperationTable t;
      if constexpr (requires(Operations<D>& o) { D::register_operations(o); }) {
        Operations<D> ops(t);
        D::register_operations(ops);
      }
      return t;
    }();
    return table;
  }
};

namespace detail {
template <class T>
T arg_as(const Arg& arg) {
  auto mismatch = [&]() -> T { throw std::invalid_argument("argument " + describe(arg) + " does not fit"); };
  if constexpr (std::is_same_v<T, int>) {
    if (auto* v = std::get_if<int>(&arg)) return *v;
    return mismatch();
  } else if constexpr (std::is_same_v<T, float>) {
    if (auto* v = std::get_if<float>(&arg)) return *v;
    if (auto* v = std::get_if<int>(&arg)) return float(*v);
    return mismatch();
  } else if constexpr (std::is_same_v<T, bool>) {
    if (auto* v = std::get_if<bool>(&arg)) return *v;
    return mismatch();
  } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
    if (auto* v = std::get_if<std::string>(&arg)) return T(*v);
    return mismatch();
  } else if constexpr (std::is_same_v<T, Ref<Object>>) {
    if (auto* v = std::get_if<Ref<Object>>(&arg)) return *v;
    return mismatch();
  } else {
    // Ref<SomeComponent>
    using Target = std::remove_cvref_t<decltype(*std::declval<T>().try_get())>;
    if (auto* v = std::get_if<Ref<Component>>(&arg)) {
      if (v->empty()) return T();
      T r = ref_cast<Target>(*v);
      if (!r.alive() && v->alive()) return mismatch();
      return r;
    }
    return mismatch();
  }
}
}  // namespace detail

}  // namespace engine
