/*
 * Each draw advances one 64-bit state and scrambles a copy of it, so the seed fixes the whole
 * sequence that the ranged and float draws consume.
 */
#include "engine/random.h"

namespace engine {

void Random::reseed(std::uint64_t seed) { state_ = seed ^ 0x9E3779B97F4A7C15ull; }

// splitmix64: tiny, fast and the same on every platform.
std::uint32_t Random::next_u32() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return std::uint32_t((z ^ (z >> 31)) >> 32);
}

int Random::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // Widening before subtracting keeps INT_MIN to INT_MAX, a span of 4294967295, from overflowing
  // int.
  std::uint64_t span = std::uint64_t(std::int64_t(max_exclusive) - min);
  return int(std::int64_t(min) + std::int64_t(next_u32() % span));
}

float Random::value() { return float(next_u32() >> 8) / float(0xFFFFFF); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
