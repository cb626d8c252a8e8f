// The inks of a 16-bit colour through the ink table, linearised: corner
// inks go through the forward limit curve, are blended by the tetrahedral
// rule of the 8-bit look-up on the node positions x 257, and the blend goes
// back through the inverse.
#pragma once

#include <cstdint>

#include "render/halftone/icc/limit_curves.h"
#include "render/halftone/resample/grid_axes.h"

namespace dithra {

// `grid` must have passed CheckGridAxes and have three axes; writes
// grid.channels bytes to `out`.
void InterpolateTetrahedral(const GridAxes& grid, const LimitCurves& curves, const uint16_t rgb[3], uint8_t* out);

}  // namespace dithra
