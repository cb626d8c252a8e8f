// The profile applied to the separation's ink table after the colour table
// is read: every node gets the inks that the table as read gives for the
// profile's output at that node, linearised through the black-limit curves;
// the gray diagonal and the extra-gray table may follow the profile's own
// diagonal.
#pragma once

#include <cstdint>

#include "render/halftone/icc/limit_curves.h"
#include "render/halftone/lut_records/lut_separation.h"

namespace dithra {

// A profile with a table: 0; 768 for a Lab profile, no profile or ink
// table, an ink table whose three axes differ, a grid the look-ups cannot
// read, black-curve values not above 0, an extra-gray table that is not
// 8-bit with encoding 1, or node positions that fail the node check;
// 512 from the limit curves; 257..260 from the work blocks.
uint32_t ApplyIccTable(LutSeparation* s);

// Entry `count` channels of the extra-gray table at the profile's diagonal
// output `rgb`: its first component picks the interval of the table's
// positions (x 257), each channel blends its two neighbouring `source`
// values (`stride` values per entry) through the limit curves. 0, or 768
// unless the table is 8-bit with encoding 1 and its positions rise.
uint32_t ExtraGrayThroughIcc(const ExtraGrayTable& e, const LimitCurves& curves, const uint16_t rgb[3],
                             const uint16_t* source, uint32_t stride, uint16_t* out, uint32_t count);

}  // namespace dithra
