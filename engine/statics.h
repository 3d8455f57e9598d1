#pragma once
// Static fields of game classes. They live for the whole run; reset_statics() restores every one
// to its first value, so each test (and each fresh World) starts clean.
#include <functional>
#include <utility>

namespace engine {

void register_static_reset(std::function<void()> reset);
void reset_statics();

/// `static inline engine::Static<engine::Ref<GameControl>> manager;`
template <class T>
class Static {
 public:
  Static() : Static(T{}) {}
  Static(T initial) : value_(initial), initial_(std::move(initial)) {
    register_static_reset([this] { value_ = initial_; });
  }
  Static(const Static&) = delete;
  Static& operator=(const Static&) = delete;

  Static& operator=(T v) {
    value_ = std::move(v);
    return *this;
  }
  T& get() { return value_; }
  const T& get() const { return value_; }
  operator T&() { return value_; }
  operator const T&() const { return value_; }
  decltype(auto) operator*() {
    if constexpr (requires { *value_; }) return *value_;
    else return (value_);
  }
  decltype(auto) operator->() {
    if constexpr (requires { value_.operator->(); }) return value_.operator->();
    else return &value_;
  }

 private:
  T value_;
  T initial_;
};

}  // namespace engine
