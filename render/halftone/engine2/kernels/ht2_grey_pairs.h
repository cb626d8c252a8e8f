// The grey line's whole pairs in the plain pattern: each entry packs the
// greys of two neighbouring 4-byte pixels of both input lines (line 0 first
// and second pixel, then line 1's), as PackGreys does. Made eight pixels of
// a line a step through SSE2 where the target has it, else one pair at a
// time; both give the same entries.
#pragma once

#include <cstdint>

namespace dithra {

// Writes `pairs` entries from 8 * pairs bytes of each line, and reads no
// byte past them.
void GreyPairsPortable(const uint8_t* line0, const uint8_t* line1, int32_t pairs, uint32_t* out);
void GreyPairs(const uint8_t* line0, const uint8_t* line1, int32_t pairs, uint32_t* out);

}  // namespace dithra
