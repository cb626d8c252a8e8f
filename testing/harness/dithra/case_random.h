// The random source of the kernels' random-band suites: seeded, so a failing
// band is found again from its seed.
#pragma once

#include <cstdint>
#include <random>

namespace dithra_test {

class CaseRandom {
 public:
  explicit CaseRandom(uint32_t seed) : rng_(seed) {}
  // 0 .. n-1.
  int32_t Below(int32_t n) { return static_cast<int32_t>(rng_() % static_cast<uint32_t>(n)); }
  uint32_t Word() { return static_cast<uint32_t>(rng_()); }

 private:
  std::mt19937 rng_;
};

}  // namespace dithra_test
