// The HlcBlock: how the caller's measured values (item 514) are laid out
// (slots, groups, dot sizes), which slots belong to which ink of this ink
// set, and which group each Micro text reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/calibration/calibration_chain.h"

namespace dithra {

constexpr uint32_t kNoCalibrationForMicro = 0xFFFFFFFFu;  // -1: the block switches calibration off here

// Reads the block into the layout, selection and group fields of `d` (its
// microText, inkSetText and inkSet say what applies): 0;
// kNoCalibrationForMicro when the Micro text is marked 255; 1 wrong magic,
// 2 a wrong record or field (also a Micro text not listed), 3 an end record
// that is not the last, 4 wrong version. slotsPerEntry stays 0 when no
// selection record applies.
uint32_t ReadHlcBlock(DensityCalibration& d, const uint8_t* data, size_t size);

}  // namespace dithra
