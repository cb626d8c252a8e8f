#include "render/halftone/kernels/one_bit_output.h"

namespace dithra {

void BuildOneBitTables(OneBitTables* t) {
  for (int32_t j = 0; j < 32; ++j) {
    t->bitPosition[j] = 8 * (j / 8) + 7 - (j % 8);
    t->positionMask[j] = 1u << t->bitPosition[j];
    t->bitTable[j] = 1u << j;
  }
  t->bitPosition[32] = -1;
  t->positionMask[32] = 0;
  t->positionMask[33] = 0;
  t->bitTable[32] = 0;
}

void OneBitPlaneOutput::StoreWords() {
  for (int32_t line = 1; line >= 0; --line) {
    for (int32_t k = 0; k < 4; ++k) line_[line][offset_ + k] = static_cast<uint8_t>(word_[line] >> (8 * k));
  }
  offset_ += 4;
  word_[0] = word_[1] = 0;
  position_ = 0;
}

void OneBitPlaneOutput::Finish(uint32_t bitOffset, uint32_t width) {
  const uint32_t n = (((bitOffset + width) % 32) + 7) / 8;
  if (n < 1 || position_ == 0) return;
  for (uint32_t k = 0; k < n; ++k) {
    line_[1][offset_ + k] = static_cast<uint8_t>(word_[1] >> (8 * k));
    line_[0][offset_ + k] = static_cast<uint8_t>(word_[0] >> (8 * k));
  }
}

}  // namespace dithra
