// The linearised level domain of the first engine's ink-table resampling:
// a forward table from ink value to an 8.8 level and its inverse, both
// shaped by the record's black curve (blackStart A at level 0, blackEnd B
// at level 255, in percent).
#pragma once

#include <cstdint>

namespace dithra {

// Fw[k]: the linearised value of ink value k (8.8); Iv[2n]: the smallest
// fine position (0..8160, 32 per level) whose value reaches level n, and
// Iv[2n + 1] the step to the next one (Iv[511] = 0).
struct LinearTables {
  uint32_t forward[256];
  uint32_t inverse[512];
};
static_assert(sizeof(LinearTables) == 3072, "the work block of the resampling");

// True when no fine position's divisor is 0 for this A and B in the 32-bit
// arithmetic of FillLinearTables.
bool LinearDivisorsNonZero(uint32_t blackStart, uint32_t blackEnd);

// The forward table and its inverse (the layout above) for any A and B, in
// the left-to-right unsigned 32-bit arithmetic the tables are defined in:
// false when the inverse search runs past the last fine position. The
// caller has made sure no fine position's divisor is 0.
bool FillLinearTables(uint32_t forward[256], uint32_t inverse[512], uint32_t blackStart, uint32_t blackEnd);

// 1 ok; 0 when B < 100 (the values would pass the 256 levels), B > A, A - B
// too large for the 32-bit arithmetic the tables are defined in, or the
// inverse search runs past the last fine position.
uint32_t BuildLinearTables(LinearTables* tables, int32_t blackStart, int32_t blackEnd);

}  // namespace dithra
