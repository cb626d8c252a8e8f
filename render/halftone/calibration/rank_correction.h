// The rank route's last step: one 256-entry table per ink filled from rows
// of the rank curves, then applied to every node of the ink table and to
// the extra-gray values.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/icdata/rank_calibration.h"

namespace dithra {

constexpr uint32_t kRankTableCount = kRankInks;  // every ink position a rank row can name

// Fills cal.inkTables by `mode` from the rank curves (rows of 256 bytes)
// and applies them: 0; 768 for a step of 0, or rank curves too short for
// the rows the bounds allow.
uint32_t ApplyRankCorrection(HtParamRecord& record, const uint8_t* curves, size_t size, RankCalibration& cal,
                             uint32_t mode);

// The tables on the extra-gray values (16-bit numbers of the table's bits).
void ApplyTablesToLevelCurves(ExtraGrayTable& table, const uint8_t* tables, uint32_t tableCount);

}  // namespace dithra
