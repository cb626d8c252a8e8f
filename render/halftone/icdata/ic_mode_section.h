// The "mode" section of the ic_data text: a header of column names, then
// rows; the first row whose value columns match this separation (its Micro
// text, its resolution) gives the rank mode and how each column's measured
// and reference ranks are formed.
#pragma once

#include "render/halftone/icdata/ic_text_cursor.h"
#include "render/halftone/icdata/rank_calibration.h"

namespace dithra {

// Reads the section from after "<mode>" up to the "<" that closes it,
// leaving the cursor there: false for a format error (no matching row, a
// row number outside the records and "id" rows, no inks to average, ...).
bool ParseIcModeSection(RankCalibration& cal, IcTextCursor& text);

}  // namespace dithra
