// The two-bit output word's layout: 16 pixel positions a word, position j
// in bits shift[j] and shift[j] + 1, so that the word stored little-endian
// reads as four pixels a byte, the first in bits 7-6. Codes: 0 no dot, 1
// small, 2 medium, 3 large.
#pragma once

#include <cstdint>

namespace dithra {

constexpr int32_t kTwoBitPositions = 16;

// The tables a two-bit driver hands its kernels: the shift table (then -1),
// the code masks of every position (then zero entries) and the bit table
// that walks the detail bitmap (1 << i, then 0).
struct TwoBitTables {
  int32_t shift[kTwoBitPositions + 1];
  uint32_t code1[kTwoBitPositions + 4];
  uint32_t code2[kTwoBitPositions + 4];
  uint32_t code3[kTwoBitPositions + 4];
  uint32_t bitTable[33];
};
const TwoBitTables& GetTwoBitTables();

}  // namespace dithra
