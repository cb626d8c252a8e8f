// What the second engine's loader reads and builds for the kernels: per ink
// slot the dot tables, their expansion to every 16-bit ink amount and the
// per-grey thresholds; the threshold matrix; the error-diffusion level curve
// and the zone defaults; and the calibration data of the caller's values.
#pragma once

#include <cstdint>

#include "render/halftone/dot_tables/dot_table_block.h"

namespace dithra {

constexpr int32_t kCumulativeEntries = 65535;
constexpr int32_t kGreyLevels = 256;
constexpr int32_t kMatrixInks = 8;
constexpr int32_t kCalibrationEntries = 32;

struct ThresholdMatrix {
  int32_t width;
  int32_t height;
  uint32_t headerByte;              // byte 24 of the block
  int32_t offsets[kMatrixInks][2];  // x, y per ink in the block's ink order
  uint16_t* cells;                  // w x h + 2 (buffer slot 1)
};

// The CalibrationBlock as read.
struct CalibrationEntry7 {
  int32_t id;  // -1 for an empty entry
  uint32_t channelOffsets[3];
  uint16_t tables[3][kGreyLevels];  // kind 0
  uint16_t points[3][4];            // kind 1: xA, yA, xB, yB
};
struct CalibrationTables {
  int32_t version, minimum, maximum, countWord, formatWord, entryCount, channelCount, kind;
  CalibrationEntry7 entries[kCalibrationEntries];
  int32_t output[3];
};

struct WeightedLevels {
  int64_t nominal[kDotRows];
  int64_t corrected[kDotRows];
};

struct Ht2Tables {
  uint32_t code0Split;
  int32_t dotWeights[kEngineDotSlots][3];
  int32_t v3Area[2][kDotTableValues];
  DotLevelSets dotLevels;
  int32_t cumulative[kEngineDotSlots][kDotTableSets][kCumulativeEntries * 3];
  ThresholdMatrix matrix;
  int32_t diffusionThresholds[kGreyLevels];
  int32_t edgeWidths[8];
  int32_t verticalRamp[6];
  int32_t verticalBounds[6];
  int32_t greyDotTables[kEngineDotSlots][kDotTableSets][kGreyLevels * 3];
  int32_t greyLevelTables[kEngineDotSlots][kDotTableSets][kGreyLevels];
  // Slots whose set 0 holds a calibrated table.
  uint8_t calibrated[kEngineDotSlots];
  CalibrationTables calibrationTables;
  WeightedLevels weighted;
  int32_t calibrationValues[3];
};

}  // namespace dithra
