// Reader of an ink curve block: the headerless table and the block versions
// 0, 2, 3, 4 and 5 (all fields little-endian).
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra {

constexpr uint8_t kInkCurveMagic[4] = {0xFB, 0x69, 0xF7, 0xDC};

// Reads the `size` bytes of `block` into `set`: 0; 992 when the block is no
// ink curve block (no magic and not headerless, version 1, version 6 and
// above); 768 for any layout fault. Tone tables start as the identity and
// dot levels at 0; slot codes and groups that the block does not set keep
// their values. A failed read leaves no slot or group in use.
uint32_t ReadInkCurves(InkCurveSet* set, const uint8_t* block, size_t size);

}  // namespace dithra
