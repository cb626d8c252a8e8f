// The bytes the query program stand-ins answer with: byte i = seed + 7 i,
// the seed being the level or colour code asked for, so that a test can tell
// which request an answer belongs to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ferrox_test {

inline std::vector<uint8_t> ReplyPattern(size_t n, uint32_t seed) {
  std::vector<uint8_t> b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 7);
  return b;
}

}  // namespace ferrox_test
