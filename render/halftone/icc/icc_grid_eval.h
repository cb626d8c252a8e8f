// The profile's output at a 16-bit RGB point: trilinear interpolation in
// its grid, and the blend of two diagonal nodes along the gray axis.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/icc_state.h"

namespace dithra {

// 0 when the state holds a grid the evaluations can read (a table, 2..64
// nodes on each axis, positions rising strictly), else 768.
uint32_t CheckIccGrid(const IccState& st);

// The profile's output at (x, y, z), each 0..65535, on a checked grid:
// trilinear in the cell, exact and rounded half up. A coordinate outside
// an axis's positions is taken at its nearest end.
void IccTrilinear(const IccState& st, uint32_t x, uint32_t y, uint32_t z, uint16_t out[3]);

// The profile's output on its gray diagonal at v (0..65535), blended from
// the two diagonal nodes around v with 16-bit weights: 0, or 768 without a
// readable table or for a space kind other than RGB.
uint32_t IccGrayAxis(const IccState& st, int32_t v, uint16_t out[3]);

}  // namespace dithra
