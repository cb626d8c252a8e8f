/*
 * Works on one output word per plane and line, words[2s + l], in two steps: the pick ORs in a dot
 * where a level exceeds its matrix cell, and the merge then restores the leading bits from the
 * output byte. The merge belongs after the pick, because it discards dots set in the kept
 * positions and cuts off those above bit 7.
 */
#include "render/halftone/kernels/one_bit_lead_in.h"

namespace dithra {
namespace {

void PickLeadIn(int32_t planes, const uint32_t indices[kPlaneCount], const int16_t* cells,
                uint32_t words[2 * kPlaneCount], uint32_t m0, uint32_t m1, const LevelRecord& levels) {
  for (int32_t s = 0; s < planes; ++s) {
    const int16_t* c = cells + indices[s];
    // Signed copies matter below: an unsigned level would turn a negative cell into a huge number.
    const uint32_t* l = levels.v + 12 * kPlaneLevelTable[s] + 2;  // value 2 of p0; the next pixel 3 on
    const int32_t l0 = static_cast<int32_t>(l[0]), l1 = static_cast<int32_t>(l[3]);
    const int32_t l2 = static_cast<int32_t>(l[6]), l3 = static_cast<int32_t>(l[9]);
    if (l0 > c[0]) words[2 * s] |= m0;
    if (l1 > c[2]) words[2 * s] |= m1;
    if (l2 > c[1]) words[2 * s + 1] |= m0;
    if (l3 > c[3]) words[2 * s + 1] |= m1;
  }
}

void MergeLeading(int32_t planes, uint8_t* const planePointers[2 * kPlaneCount], int32_t k,
                  const int32_t* bitPosition, uint32_t lineCount, uint32_t words[2 * kPlaneCount]) {
  uint32_t keep = 0;
  // With positions 7, 6, 5, k = 3 gives keep = 0xE0; k = 0 keeps nothing.
  for (int32_t j = 0; j < k; ++j) keep |= 1u << bitPosition[j];
  for (uint32_t l = 0; l < lineCount && l < 2; ++l) {
    for (int32_t s = 0; s < planes; ++s) {
      uint32_t& word = words[2 * s + l];
      const uint32_t caller = planePointers[2 * s + l][0];
      // Reads the output byte, so this must run before the band's first store.
      word = (word & ~0xFFu) | ((caller & keep) | (word & 0xFFu & ~keep));
    }
  }
  for (int32_t s = 0; s < 2 * planes; ++s) words[s] &= 0xFFu;
}

}  // namespace

void PickLeadInDots4(const uint32_t indices[kPlaneCount], const int16_t* cells, uint32_t words[2 * kPlaneCount],
                     uint32_t m0, uint32_t m1, const LevelRecord& levels) {
  PickLeadIn(4, indices, cells, words, m0, m1, levels);
}
void PickLeadInDots8(const uint32_t indices[kPlaneCount], const int16_t* cells, uint32_t words[2 * kPlaneCount],
                     uint32_t m0, uint32_t m1, const LevelRecord& levels) {
  PickLeadIn(8, indices, cells, words, m0, m1, levels);
}

void MergeLeadingBits4(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* bitPosition,
                       uint32_t lineCount, uint32_t words[2 * kPlaneCount]) {
  MergeLeading(4, planes, k, bitPosition, lineCount, words);
}
void MergeLeadingBits8(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* bitPosition,
                       uint32_t lineCount, uint32_t words[2 * kPlaneCount]) {
  MergeLeading(8, planes, k, bitPosition, lineCount, words);
}

}  // namespace dithra
