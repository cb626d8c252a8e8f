// What every band of either engine starts from: the noise words drawn from
// the engine's generator and the dot-level set of the band's line.
#pragma once

#include <cstdint>

#include "render/halftone/support/random_state.h"

namespace dithra {

// A noise word as the drivers start one: the next word of the generator,
// stepped on while it is below 2^24 so that its top byte is never 0.
uint32_t DrawNoiseWord(RandomState* s);
// The grid noise of a word: its top byte with bit 0 cleared (even, 0..254).
inline uint32_t NoiseOf(uint32_t r) { return (r >> 24) & 0xFEu; }
// The rounding bit of a flat pair's smoothing.
inline uint32_t RoundingBitOf(uint32_t r) { return (r >> 1) & 1u; }
// The word after a pixel pair.
inline uint32_t StepNoise(uint32_t r) { return r * 17u - 1u; }

// The lead-in noise of a band: drawn by every driver first, with or without a lead-in pixel.
inline uint32_t LeadInNoise(RandomState* s) { return NoiseOf(DrawNoiseWord(s)); }

// The dot-level set of a band's line y against the vertical ranges: blend
// says that set 2 must first be rewritten for y.
struct BandSet {
  uint32_t code;  // 0, or 512 when y lies at or past the last bound
  int32_t set;
  bool blend;
};
// The set of line y against the bounds B1..B5 (entries 1..5), compared in
// 64 bits so that no line number wraps.
BandSet SelectLevelSet(int64_t y, const int32_t bounds[6]);

}  // namespace dithra
