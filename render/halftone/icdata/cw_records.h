// The caller's rank items: the "CW:" record list (item 512) and the rank
// text (item 513). Neither carries a size; both end themselves, and the
// readers stop at the first byte that breaks the form, so they never read
// more than the longest valid item.
#pragma once

#include <cstdint>

#include "render/halftone/icdata/rank_calibration.h"

namespace dithra {

// Item 512 of the separation's list: 1 when present and valid (cwKey,
// cwValueCount, cwRecordCount and cwValues filled), else 0 with the
// record untouched.
uint32_t ReadCwRecords(const LutSeparation& s, RankCalibration& cal);
// The same on a list's bytes (null: 0).
uint32_t ParseCwRecords(const uint8_t* item, RankCalibration& cal);

// rankText := "22222", then item 513's characters over its start: 1, or 0
// when the item's length byte is above 5 (the rank route is abandoned).
uint32_t ReadRankText(const LutSeparation& s, RankCalibration& cal);

}  // namespace dithra
