#pragma once
// The one seedable source of random draws, so tests and scenarios repeat.
#include <cstdint>

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint32_t next_u32();
  /// A whole number in [min, max_exclusive); min when the range is empty.
  int range(int min, int max_exclusive);
  /// A float in [min, max].
  float range(float min, float max);
  /// A float in [0, 1].
  float value();

 private:
  std::uint64_t state_ = 0;
};

}  // namespace engine
