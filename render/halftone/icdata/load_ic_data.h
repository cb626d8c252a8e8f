// The ic_data resource of the rank route: its binary form (rank type and
// reference ranks) or its tagged text opened by "zzzz", and the colour
// conversion a matching "color_cnv" line asks for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/icdata/rank_calibration.h"

namespace dithra {

// The resource of `size` bytes: 0, or 768 for any format error or a
// conversion naming an ink beyond the measured values.
uint32_t LoadIcData(RankCalibration& cal, const uint8_t* data, size_t size);

// The tagged text after "zzzz": 1, or 0 when it is invalid.
uint32_t ParseIcDataLut(RankCalibration& cal, const uint8_t* text, size_t size);

// The binary form: 1, or 0 when it is shorter than its reference ranks.
uint32_t ReadIcDataBinary(RankCalibration& cal, const uint8_t* data, size_t size);

// Rewrites the used rows of both rank blocks by the matched pairs: 1, or 0
// when a pair names an ink at or beyond cwValueCount.
uint32_t ApplyColorConversion(RankCalibration& cal);

}  // namespace dithra
