// The ink sets of the library: which inks an ink set has, in the order the
// library reports them, and the order of the second engine's output planes.
#pragma once

#include <cstdint>

namespace dithra {

constexpr int32_t kInkSetCount = 12;

struct InkSetRow {
  uint32_t count;
  uint32_t codes[10];  // positions beyond the count hold 0
};

struct PlaneOrderRow {
  uint32_t count;
  uint32_t codes[17];
};

extern const InkSetRow kInkSetTable[kInkSetCount];
extern const PlaneOrderRow kPlaneOrderTable[kInkSetCount];

// First position 0..11 of `code` in `codes`, -1 when absent.
int32_t FindInkCodeSlot(const uint32_t codes[12], uint32_t code);
// Writes the set's ink codes to out[0..count-1] and returns the count; -1 for
// an ink set outside 0..11, an empty set or a capacity below the count.
int32_t FillInkCodes(uint32_t* out, int32_t capacity, int32_t inkSet);
// The ink count of a set; 0 for a set above 11.
uint32_t InkCountOf(uint32_t inkSet);

}  // namespace dithra
