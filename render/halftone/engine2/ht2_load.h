// The second engine's loader: one state per resource of its chain (dot
// tables, matrix, HlcBlock, CalibrationBlock), and the tables the kernels
// read built when the chain ends.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/engine2/ht_engine2.h"

namespace dithra {

constexpr int32_t kHlcCodeId = 991;
constexpr int32_t kDefaultMatrixCodeId = 701;

uint32_t HtEngine2LoadStage(HtEngine2& engine, const uint8_t* data, size_t size, int32_t* nextCodeId);

// Reads the block into set 1 and expands every slot it fills.
uint32_t LoadEngineDotTables(const uint8_t* data, size_t size, Ht2Tables& tables, int32_t inkSet);
// 512 rows at 0, 128, ..., 65408 to entries 0..65407 of a cumulative set.
void ExpandLevelTriples(const int32_t* dotLevelTable, int32_t* cumulativeSet);
// Running sums from the large dot: small + medium + large, medium + large, large.
void AccumulateDotSizes(int32_t* cumulativeSet);

// 0, 512 (a side below 1) or 768; allocates the cells (slot 1).
uint32_t ReadMatrixBlock7(HtEngine2& engine, const uint8_t* block, size_t size);
struct MatrixCellFormat {
  uint32_t byte22, byte23, byte25, byte26;
};
uint32_t ReadMatrixHeaderV2(const uint8_t* block, size_t size, int32_t inkCount, ThresholdMatrix* shape,
                            MatrixCellFormat* format);
uint32_t ReadMatrixCells(const uint8_t* cells, size_t size, const ThresholdMatrix& shape,
                         const MatrixCellFormat& format);

void BuildLevelCurve7(uint32_t ratioClass, uint32_t outBits, int32_t diffusionThresholds[256]);
void ResetLevelRecord(int32_t edgeWidths[8]);
void ResetRangeRecord(int32_t verticalRamp[6], int32_t verticalBounds[6]);
uint32_t FillInkLevelTables(Ht2Tables& tables, const uint16_t* inkCurveTable);
void CopyLevelPairs(Ht2Tables& tables);

}  // namespace dithra
