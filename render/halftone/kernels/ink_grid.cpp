/*
 * Picks one grid node per pixel and unpacks its ink bytes into doubled table entries; the four-ink
 * and eight-ink forms differ in words per node and byte order.
 */
#include "render/halftone/kernels/ink_grid.h"

namespace dithra {

void LookupInkGrid4(const PairRecord& pair, const int32_t levelScale[256], const uint32_t* tableA,
                    const uint32_t* tableB, uint32_t noise, InkRecord* out) {
  for (int32_t p = 0; p < 4; ++p) {
    const uint32_t* table = static_cast<uint32_t>(pair.v[13 + p]) == kTagInkTableA ? tableA : tableB;
    // The noise decides the rounding: a scaled level of 640 gives index 2 with noise 100 and 3
    // with noise 128.
    uint32_t entry = table[InkGridNode(levelScale, pair.v[1 + p], pair.v[5 + p], pair.v[9 + p], noise)];
    for (int32_t c = 0; c < 4; ++c) out->pixel[p][c] = 2 * static_cast<int32_t>((entry >> (8 * (3 - c))) & 255u);
  }
}

void LookupInkGrid8(const PairRecord& pair, const int32_t levelScale[256], const uint32_t* tableA,
                    const uint32_t* tableB, uint32_t noise, InkRecord* out) {
  for (int32_t p = 0; p < 4; ++p) {
    // Any tag other than kTagInkTableA selects table B.
    const uint32_t* table = static_cast<uint32_t>(pair.v[13 + p]) == kTagInkTableA ? tableA : tableB;
    // A node takes two words here, hence the doubled index.
    const uint32_t* entry = table + 2 * InkGridNode(levelScale, pair.v[1 + p], pair.v[5 + p], pair.v[9 + p], noise);
    for (int32_t c = 0; c < 8; ++c) {
      const InkByteSlot slot = kEightInkSlots[c];
      out->pixel[p][c] = 2 * static_cast<int32_t>((entry[slot.word] >> slot.shift) & 255u);
    }
  }
}

}  // namespace dithra
