// The colour adjustment of a lookup-table separation: the user's sliders and
// gamma (the separation's SepParams and ParamList items 1 and 256) as three
// 256-entry colour curves with a saturation step for RGB pixels, and three
// grey-ramp curves for the extra-gray table.
#pragma once

#include <cstdint>

#include "render/halftone/support/memory.h"
#include "render/halftone/support/records.h"

namespace dithra {

struct ColorAdjust {
  int32_t adjustFlag;
  int32_t saturation;
  uint32_t edgeMode;  // 0..3; the separation always uses 0
  uint32_t curveR[256], curveG[256], curveB[256];
  uint32_t greyR[256], greyG[256], greyB[256];
  uint32_t posR, posG, posB, pixelSize;
  uint32_t inputMode;
  MemBlock ownBlock;  // set when BuildColorAdjust allocated the record
};

// The input layouts: 1 (3 bytes R G B), 2 (3 bytes B G R), 3 (4 bytes, R G B
// at 1, 2, 3), 7 (4 bytes, R G B at 0, 1, 2).
bool IsInputMode(uint32_t inputMode);

// Allocates the record and fills its colour curves: 0; 513 for a flag other
// than 0 or a slider outside -50..50; 514 for an edge mode outside 0..3 or a
// gamma (item 1; absent or 0 is 150) outside 100..300; 515 for another input
// mode; 768 for a data gamma of 0 or a tone-curve item (256, a
// common::FileItemData) whose planes do not lie inside its bytes; 257 / 258. On failure *out is null and
// nothing stays allocated.
uint32_t BuildColorAdjust(const SepParams* sep, uint32_t edgeMode, uint32_t inputMode, ColorAdjust** out,
                          uint32_t dataGamma);
// Fills the grey curves of a record the caller owns: 0, 513 (flag,
// brightness, contrast), 514 (gamma), 515, 768 (data gamma 0), or 1024 when
// item 256 is present (a tone-curve table has no grey form).
uint32_t BuildGreyAdjust(const SepParams* sep, uint32_t edgeMode, uint32_t inputMode, ColorAdjust* record,
                         uint32_t dataGamma);

// `count` pixels of the record's layout: saturation, then the colour curves.
// Input and output may be the same buffer. 258 for a null record.
uint32_t ApplyColorAdjust(const ColorAdjust* record, uint32_t count, const uint8_t* in, uint8_t* out);
// `count` pixels through the grey curves. 258 for a null record.
uint32_t ApplyGreyAdjust(const ColorAdjust* record, uint32_t count, const uint8_t* in, uint8_t* out);
// Releases a record from BuildColorAdjust: 0, 259 or 260; null -> 0.
uint32_t FreeColorAdjust(ColorAdjust* record);

}  // namespace dithra
