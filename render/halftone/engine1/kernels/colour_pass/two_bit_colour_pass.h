// The two-bit colour pass: the band's input pixels, pair by pair, into one
// level array per plane and the detail bitmap. A pair whose pixels lie
// close together in every channel is flat (one look-up of the channel
// averages, smoothed against the flat pair before it); any other pair is a
// detail pair (a look-up per pixel).
#pragma once

#include <cstdint>

#include "render/halftone/engine1/kernels/band/work_block.h"

namespace dithra {

// From column x to endX with the interleave pattern at patternIndex; the two
// input line pointers advance past what is read. Result always 0. Draws one
// word of the engine's generator.
uint32_t ConvertBandLevels4(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                            const uint32_t* bitTable);
uint32_t ConvertBandLevels8(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                            const uint32_t* bitTable);
// The eight-ink pass with a pair's pixels and levels in vector registers
// (../lanes/two_bit_colour_pass_sse2.cpp); the same levels, bitmap and state.
uint32_t ConvertBandLevels8Sse2(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                const uint32_t* bitTable);
// The same with the nodes found by gathers
// (../lanes/two_bit_colour_pass_avx2.cpp): call it only where the processor
// offers AVX2.
uint32_t ConvertBandLevels8Avx2(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                const uint32_t* bitTable);
using ConvertBandLevelsFn = uint32_t (*)(HtEngine1Work& w, int32_t patternIndex, int32_t x, uint8_t* lines[2],
                                         const uint32_t* bitTable);

// The input pixel of smaller weight 4 c0 + 8 c1 + c2 of the two at p (the
// second only when strictly smaller): interleave code -1's reading.
inline const uint8_t* LighterOfTwo(const uint8_t* p) {
  const uint8_t* next = p + kInputPixelBytes;
  const int32_t first = 4 * p[0] + 8 * p[1] + p[2];
  const int32_t second = 4 * next[0] + 8 * next[1] + next[2];
  return second < first ? next : p;
}

}  // namespace dithra
