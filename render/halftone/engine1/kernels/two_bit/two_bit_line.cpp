/*
 * Flushes the partly filled word pair a block walk leaves behind, byte by byte so nothing past the
 * band's end is overwritten.
 */
#include "render/halftone/engine1/kernels/two_bit/two_bit_line.h"

namespace dithra {

void TwoBitWords::Finish(uint32_t bitOffset, uint32_t width) {
  // A sum of 25 leaves 9 positions, hence 3 bytes.
  const uint32_t n = (((bitOffset + width) % kTwoBitPositions) + 3) / 4;
  if (n < 1 || p_ == 0) return;
  for (uint32_t k = 0; k < n; ++k) {
    line_[1][offset_ + k] = static_cast<uint8_t>(word_[1] >> (8 * k));
    line_[0][offset_ + k] = static_cast<uint8_t>(word_[0] >> (8 * k));
  }
}

}  // namespace dithra
