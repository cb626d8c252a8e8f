// Integers drawn from a seeded generator, for the random-input suites: the
// same seed gives the same inputs in every build.
#pragma once

#include <cstdint>
#include <random>

namespace ht2_test {

class Gen {
 public:
  explicit Gen(uint32_t seed) : r_(seed) {}
  int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(r_); }

 private:
  std::mt19937 r_;
};

}  // namespace ht2_test
