// The engines' noise generator as their description gives it, written apart
// from the library's own, for the kernels' transcription oracles: both
// engines draw from the same four-word generator.
#pragma once

#include <cstdint>

namespace dithra_oracle {

struct Rng {
  uint32_t s[4];
  uint32_t Next() {
    const uint32_t n = ((s[0] >> 29) + (s[1] << 3)) ^ ((s[2] >> 31) + (s[3] << 1));
    s[3] = s[2];
    s[2] = s[1];
    s[1] = s[0];
    s[0] = n;
    return n;
  }
};

}  // namespace dithra_oracle
