// The five 256-entry tables that the colour correction blends toward. Each
// is non-decreasing from 0 to 255; the kernels pull channel 1 and channel 2
// of warm pixels along them.
#pragma once

#include <array>
#include <cstdint>

namespace chromel {

using CorrectionTable = std::array<uint8_t, 256>;

extern const CorrectionTable kCorrectionC0;  // channel 0, both kernels (identity)
extern const CorrectionTable kCorrectionA1;  // kernel 1, channel 1
extern const CorrectionTable kCorrectionA2;  // kernel 1, channel 2
extern const CorrectionTable kCorrectionB1;  // kernel 2, channel 1
extern const CorrectionTable kCorrectionB2;  // kernel 2, channel 2

}  // namespace chromel
