/*
 * Builds the shift and code tables once, on first use, and writes out the last, partly filled pair
 * of output words.
 */
#include "render/halftone/engine1/kernels/two_bit_line.h"

namespace dithra {
namespace {

TwoBitTables MakeTables() {
  // Words are stored low byte first, leftmost pixel in a byte's top bits: position 5 shifts by 12,
  // into byte 1.
  static constexpr int32_t kShift[kTwoBitPositions] = {6, 4, 2, 0, 14, 12, 10, 8, 22, 20, 18, 16, 30, 28, 26, 24};
  TwoBitTables t{};
  for (int32_t j = 0; j < kTwoBitPositions; ++j) {
    t.shift[j] = kShift[j];
    t.code1[j] = 1u << kShift[j];
    t.code2[j] = 2u << kShift[j];
    t.code3[j] = 3u << kShift[j];
  }
  t.shift[kTwoBitPositions] = -1;
  for (int32_t i = 0; i < 32; ++i) t.bitTable[i] = 1u << i;
  t.bitTable[32] = 0;
  return t;
}

}  // namespace

const TwoBitTables& GetTwoBitTables() {
  static const TwoBitTables tables = MakeTables();
  return tables;
}

void TwoBitWords::Finish(uint32_t bitOffset, uint32_t width) {
  // Bytes holding the leftover pixels: 37 columns leave 5, so 2 bytes; a multiple of 16 leaves
  // none.
  const uint32_t n = (((bitOffset + width) % kTwoBitPositions) + 3) / 4;
  if (n < 1 || p_ == 0) return;
  for (uint32_t k = 0; k < n; ++k) {
    line_[1][offset_ + k] = static_cast<uint8_t>(word_[1] >> (8 * k));
    line_[0][offset_ + k] = static_cast<uint8_t>(word_[0] >> (8 * k));
  }
}

}  // namespace dithra
