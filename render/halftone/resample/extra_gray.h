// The extra-gray table through the colour adjustment: its gray levels are
// adjusted like pixels and its values looked up again at the new levels.
#pragma once

#include <cstdint>

#include "render/halftone/adjust/color_adjust.h"
#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/resample/grid_axes.h"

namespace dithra {

// 0, or 768 unless the table has values, 2..256 positions rising strictly
// from 0 to 255 and 1..16 channels: then every gray level finds an
// interval of non-zero width and the values stay between their rows.
uint32_t CheckExtraGray(const ExtraGrayTable& table);

// count gray levels (the r component of each pixel) -> count x channels
// values, linear between the two positions around each level: 0 or 768.
uint32_t InterpolateExtraGrayWith(const ExtraGrayTable& table, const PixelLayout& layout, uint32_t count,
                                  const uint8_t* pixels, uint16_t* out);
uint32_t InterpolateExtraGray(const LutSeparation& s, uint16_t count, const uint8_t* pixels, uint16_t* out);

// The pixel layout of a layout code (1, 2, 3, 7), or false.
bool LayoutOfCode(uint32_t layoutCode, PixelLayout* layout);

// Recomputes the record's extra-gray values through the grey curves that
// `adjusted` gives (filled into `state`): 0; 1024 when the table is to be
// dropped (kind 4, a non-zero colour offset, or a tone-curve table);
// 515 for another layout code; 768 for a table CheckExtraGray refuses or a
// gamma of 0 or below; 257 / 258; 259 / 260 when the old values cannot be
// released; the grey adjustment's own codes.
uint32_t RebuildExtraGray(LutSeparation& s, const SepParams& adjusted, ColorAdjust* state, uint32_t layoutCode,
                          uint32_t gamma);

}  // namespace dithra
