/*
 * Holds two constant tables indexed by ink set number, and the look-ups over them. Both list the
 * same inks for a set in different orders, so a change to a row in one needs the matching change
 * in the other.
 */
#include "render/halftone/support/ink_tables.h"

namespace dithra {

const InkSetRow kInkSetTable[kInkSetCount] = {
    {1, {0}},
    {4, {1, 2, 3, 0}},
    {3, {1, 2, 3}},
    {6, {1, 2, 3, 0, 4, 5}},
    {7, {1, 2, 3, 0, 4, 5, 6}},
    {4, {1, 2, 3, 0}},
    {7, {1, 2, 3, 0, 4, 5, 7}},
    {7, {1, 2, 3, 0, 8, 9, 10}},
    {6, {1, 2, 3, 0, 8, 9}},
    {8, {1, 2, 3, 0, 4, 5, 7, 11}},
    {8, {1, 2, 3, 12, 8, 9, 10, 13}},
    {6, {1, 2, 3, 0, 4, 5}},
};

// Row 3 has the six inks of its ink set row, but with 4 moved behind 1 and 5 behind 2.
const PlaneOrderRow kPlaneOrderTable[kInkSetCount] = {
    {1, {0}},
    {4, {1, 2, 3, 0}},
    {3, {1, 2, 3}},
    {6, {1, 4, 2, 5, 3, 0}},
    {7, {1, 4, 2, 5, 3, 0, 6}},
    {4, {1, 2, 3, 0}},
    {7, {1, 4, 2, 5, 3, 0, 7}},
    {7, {1, 8, 2, 9, 3, 0, 10}},
    {6, {1, 8, 2, 9, 3, 0}},
    {8, {1, 4, 2, 5, 3, 0, 7, 11}},
    {8, {1, 8, 2, 9, 3, 12, 10, 13}},
    {6, {1, 4, 2, 5, 3, 0}},
};

int32_t FindInkCodeSlot(const uint32_t codes[12], uint32_t code) {
  for (int32_t i = 0; i < 12; ++i) {
    // Code 0 is an ink of its own, so in a zero-padded array without that ink a search for 0 stops
    // at the padding.
    if (codes[i] == code) return i;
  }
  return -1;
}

int32_t FillInkCodes(uint32_t* out, int32_t capacity, int32_t inkSet) {
  if (inkSet < 0 || inkSet >= kInkSetCount) return -1;
  const InkSetRow& row = kInkSetTable[inkSet];
  int32_t count = static_cast<int32_t>(row.count);
  // Both checks come before the first write, so a refused call leaves `out` untouched.
  if (count < 1 || capacity < count) return -1;
  for (int32_t i = 0; i < count; ++i) out[i] = row.codes[i];
  return count;
}

// The comparison is unsigned, so a -1 converted to 0xFFFFFFFF also counts as out of range.
uint32_t InkCountOf(uint32_t inkSet) { return inkSet < kInkSetCount ? kInkSetTable[inkSet].count : 0; }

}  // namespace dithra
