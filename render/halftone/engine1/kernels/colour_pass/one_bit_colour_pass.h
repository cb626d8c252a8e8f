// The colour pass of the one-bit drivers: every pixel pair of the band
// looked up in the engine's ink tables once for all planes, into one level
// word per plane and one detail bit per pair. A pair whose pixels lie close
// together is flat: one look-up of their mean serves its four pixels, and a
// run of near-equal flat pairs is smoothed pair by pair.
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"

namespace dithra {

// From column x to endX with the pattern index `patternIndex`; the input
// line pointers advance in place. 0, or 768 for interleave code -1.
uint32_t ConvertBandLevelsOneBit4(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* in[2],
                                  const uint32_t* bitTable);
uint32_t ConvertBandLevelsOneBit8(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* in[2],
                                  const uint32_t* bitTable);

}  // namespace dithra
