// Tetrahedral look-ups in the separation's ink table, its four-axis form
// and its auxiliary RGB tables.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/resample/grid_axes.h"

namespace dithra {

// The layout of the separation's input pixels (pixelStride, offsetR/G/B),
// or false when the offsets do not lie inside a pixel.
bool SeparationLayout(const LutSeparation& s, PixelLayout* layout);

// count pixels -> count x inkCount ink bytes through a three-axis grid: 0,
// or 768 when the grid fails CheckGridAxes or has a fourth axis.
uint32_t InterpolateGrid(const GridAxes& grid, const PixelLayout& layout, uint32_t count, const uint8_t* pixels,
                         uint8_t* out);

// Through the record's ink table, with the separation's pixel layout.
uint32_t InterpolateInkGrid(const LutSeparation& s, uint32_t count, const uint8_t* pixels, uint8_t* out);

// One point (red, green, blue, w), each 0..255, of a four-axis ink table ->
// inkCount bytes: 0, or 768 for a grid it cannot read or a value outside 0..255.
uint32_t InterpolateInkGrid4(const HtParamRecord& r, int32_t red, int32_t green, int32_t blue, int32_t w,
                             uint8_t* out);

// Replaces each pixel's three components by the auxiliary table's first
// three channels at that colour: 0, or 768 for a table of fewer than three
// channels or one the look-up cannot read.
uint32_t InterpolateClutBlockWith(const ClutBlock& b, const PixelLayout& layout, uint8_t* pixels, uint32_t count);
uint32_t InterpolateClutBlock(const LutSeparation& s, uint8_t* pixels, uint32_t count, const ClutBlock& b);

}  // namespace dithra
