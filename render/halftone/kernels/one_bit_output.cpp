/*
 * Builds the tables whose zero entries end the walks over a word, and stores finished words byte
 * by byte.
 */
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
  // PutPair looks one past its new position, so a full word at 32 reads this entry.
  t->positionMask[33] = 0;
  t->bitTable[32] = 0;
}

void OneBitPlaneOutput::StoreWords() {
  StoreWordPair(line_, offset_, word_[0], word_[1]);
  offset_ += 4;
  // PutPair only sets bits, so old dots would leak into the next word.
  word_[0] = word_[1] = 0;
  position_ = 0;
}

void OneBitPlaneOutput::StoreLastBytes(uint8_t* const line[2], uint32_t offset, uint32_t word0, uint32_t word1,
                                       int32_t position, uint32_t bitOffset, uint32_t width) {
  // Offset 3 and width 10 end at bit 13, giving 2 bytes; a multiple of 32 gives none.
  const uint32_t n = (((bitOffset + width) % 32) + 7) / 8;
  if (n < 1 || position == 0) return;
  for (uint32_t k = 0; k < n; ++k) {
    line[1][offset + k] = static_cast<uint8_t>(word1 >> (8 * k));
    line[0][offset + k] = static_cast<uint8_t>(word0 >> (8 * k));
  }
}

}  // namespace dithra
