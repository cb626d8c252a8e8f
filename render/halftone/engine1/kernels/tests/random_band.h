// What the band tests that draw random bands share: a cheap generator
// (xorshift64*: the bands need many draws, not quality) and a hash of an ink
// grid node for ink tables that are smooth with a little noise.
#pragma once

#include <cstdint>

namespace dithra_test {

struct Draw {
  uint64_t x;
  explicit Draw(uint64_t seed) : x(0x9E3779B97F4A7C15ull * (seed + 1)) {}
  uint32_t Word() {
    x ^= x >> 12;
    x ^= x << 25;
    x ^= x >> 27;
    return static_cast<uint32_t>((x * 0x2545F4914F6CDD1Dull) >> 32);
  }
  int32_t Int(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(Word() % static_cast<uint32_t>(hi - lo + 1)); }
};

// A hash of grid node (l0, l1, l2), ink k and a salt.
inline uint32_t NodeHash(int l0, int l1, int l2, uint32_t salt, int32_t k) {
  uint32_t h = (static_cast<uint32_t>(l0) * 73856093u ^ static_cast<uint32_t>(l1) * 19349663u ^
                static_cast<uint32_t>(l2) * 83492791u) +
               salt * 2654435761u + static_cast<uint32_t>(k) * 97u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return h;
}

}  // namespace dithra_test
