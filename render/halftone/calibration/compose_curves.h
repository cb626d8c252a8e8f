// Calibration curves laid over the tone tables of an ink curve set, and the
// caller's own curve table (item 560), which is applied the same way.
#pragma once

#include <cstdint>

#include "common/file_item_data.h"
#include "render/halftone/lut_records/ink_curve_set.h"

namespace dithra {

struct CurveList {
  uint32_t count;   // at most 12
  uint32_t shift;   // fraction bits of the positions, 0..8
  const uint32_t* codes;
  const uint32_t (*curves)[256];  // for each ink value, a position on the tone table
};

// Each curve replaces the tone of the first slot with its ink code (slots
// without one keep theirs): the tone at the curve's position, interpolated.
// 0, or 512 for a shift above 8.
uint32_t ComposeInkCurves(InkCurveSet& set, const CurveList& curves);

// The caller's curve table block, bounded by the size that travels with it:
// 0 applied; 1 bad header or size; 2 bad field; 3 memory failure.
uint32_t ApplyCalibrationItem(InkCurveSet& set, const common::FileItemData* item);

}  // namespace dithra
