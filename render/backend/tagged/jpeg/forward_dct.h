// The separable fast forward DCT of Arai, Agui and Nakajima in single
// precision, and the quantisation that follows it.
#pragma once

#include <cstdint>

#include "render/backend/tagged/jpeg/pixel_tables.h"

namespace chromel {

// Transforms the block in place (row order), rows first, then columns. The
// outputs are the DCT coefficients scaled by 8 x s(u) x s(v).
void ForwardDct(float (&block)[64]);

// The same transform one value at a time, for processors without vectors
// and as the reference the vector forms are checked against.
void ForwardDctPortable(float (&block)[64]);

// Rounds each output half away from zero to a quantised coefficient and
// stores it at its zig-zag position.
void Quantise(const float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]);

// Moves row-order coefficients to their zig-zag positions; returns their
// NonZeroAcMap.
uint64_t ZigZagFromRows(const int32_t (&rows)[64], int32_t (&zigzag)[64]);

// One block through the transform and the quantisation, as ForwardDct then
// Quantise; the block is left transformed or not. Returns the NonZeroAcMap
// of the coefficients.
using BlockTransform = uint64_t (*)(float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]);
uint64_t TransformAndQuantise(float (&block)[64], const DivisorTable& divisors, int32_t (&zigzag)[64]);

// The fastest form of TransformAndQuantise this processor runs (all give
// the same bits); an image asks once and keeps it.
BlockTransform FastestBlockTransform();

}  // namespace chromel
