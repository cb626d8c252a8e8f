/*
 * Mixes two sets of table levels by weight for a block's four entries, and carries the leading
 * two-bit pixels of each plane's first output byte into packed words, for four or eight planes.
 */
#include "render/halftone/kernels/lead_in.h"

namespace dithra {
namespace {

void MergeLeading(int32_t planes, uint8_t* const* out, int32_t k, const int32_t* shift, uint32_t lineCount,
                  uint32_t* words) {
  // With k = 2 and shifts 6 and 4 the mask is 0xF0: those pixels come from out, the others stay as
  // in words.
  uint32_t mask = 0;
  for (int32_t j = 0; j < k && j < 4; ++j) mask |= 3u << shift[j];
  const uint32_t lines = lineCount < 2 ? lineCount : 2;
  for (uint32_t l = 0; l < lines; ++l) {
    for (int32_t s = 0; s < planes; ++s) {
      uint32_t& word = words[2 * s + l];
      word = (out[2 * s + l][0] & mask) | (word & ~mask);
    }
  }
  // Runs over the words of every plane, even after a merge of four, and keeps their low byte only.
  for (int32_t i = 0; i < 2 * kPlaneCount; ++i) words[i] &= 0xFFu;
}

}  // namespace

void BlendBlockEntries(const int32_t entries[4], const int32_t weights[2], int32_t setA, int32_t setB,
                       const DotLevelTable& table, int32_t out[12]) {
  for (int32_t i = 0; i < 4; ++i) {
    const uint32_t e = static_cast<uint32_t>(entries[i]) & (kDotLevelEntries - 1);
    const DotLevelEntry& a = table.set[setA][e];
    const DotLevelEntry& b = table.set[setB][e];
    for (int32_t k = 0; k < 3; ++k) {
      // Levels 10 and 20 with weights 24 and 8 give 400 / 32 = 12, the fraction dropped.
      out[3 * i + k] = (static_cast<int32_t>(a.value[k]) * weights[0] + static_cast<int32_t>(b.value[k]) * weights[1]) / 32;
    }
  }
}

void MergeLeadingPixels4(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* shift,
                         uint32_t lineCount, uint32_t words[2 * kPlaneCount]) {
  MergeLeading(4, planes, k, shift, lineCount, words);
}

void MergeLeadingPixels8(uint8_t* const planes[2 * kPlaneCount], int32_t k, const int32_t* shift,
                         uint32_t lineCount, uint32_t words[2 * kPlaneCount]) {
  MergeLeading(8, planes, k, shift, lineCount, words);
}

}  // namespace dithra
