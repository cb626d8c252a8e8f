// The second engine's calibration: the HlcBlock arranges the caller's
// values into a grid and names the inks to correct; the CalibrationBlock
// turns grid levels into three correction values per ink; each named ink's
// dot table is rebuilt so that its dot-weighted amounts follow them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/engine2/ht_engine2.h"

namespace dithra {

constexpr int32_t kGridSide = 32;
constexpr int32_t kGridChannels = 3;

uint32_t ReadHlcBlock7(const uint8_t* block, size_t size, CalibrationState* state);
uint32_t ArrangeHlcGrid(CalibrationState* state);
// The grid cell (row, column, channel); -1, the cleared value, outside the arranged extents.
int32_t HlcGridCell(const CalibrationState& state, int32_t row, int32_t column, int32_t channel);

uint32_t ReadCalibrationBlock(const uint8_t* block, size_t size, CalibrationTables* tables);
uint32_t ParseCalibrationBlock7(const uint8_t* block, size_t size, CalibrationTables* tables);
uint32_t LookupCalibrationEntry(CalibrationTables* tables, const int32_t level[3], uint32_t id);
uint32_t InterpolateCalibrationPoints(CalibrationTables* tables, const int32_t level[3], const CalibrationEntry7& entry);

// Nominal and corrected amounts of every row (64-bit; 768 for a negative
// one, one past 32 bits, or a falling nominal amount).
uint32_t BuildWeightedLevels(const int32_t weight[3], const int32_t calibration[3], const int32_t* dotTable,
                             WeightedLevels* levels);
// The rows lo and hi of `bracket` whose nominal amounts enclose `target`.
void FindLevelBracket(const int64_t* nominal, int64_t target, int32_t bracket[2]);
uint32_t InterpolateTriple(const int32_t bracket[2], const int64_t* nominal, int64_t target, const int32_t* dotTable,
                           int32_t out[3]);
// Request k: its correction values and its slot's rebuilt set 0 (*slot -1
// for a request without an ink).
uint32_t CalibrateRequest(HtEngine2& engine, int32_t k, int32_t* slot);
// The calibration step over every request of the engine's state, each
// rebuilt table expanded for the kernels.
uint32_t CalibrateDotTables(HtEngine2& engine);

}  // namespace dithra
