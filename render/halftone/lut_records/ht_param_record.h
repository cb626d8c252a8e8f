// The halftone parameter record: everything the lookup-table separation
// hands to the first engine in one self-contained block (the ink table and
// its axes, the black curve, the selection row's ids, the ink curves). The
// engine copies it whole, so its layout is pinned below.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/extra_gray_table.h"
#include "render/halftone/lut_records/ink_curve_set.h"
#include "render/halftone/support/memory.h"

namespace dithra {

constexpr uint32_t kMaxInks = 16;
constexpr uint32_t kCalibrationTableSize = 12344;

struct HtParamRecord {
  uint32_t tableKind;  // kind byte of the colour table (a stored 2 reads 1)
  uint32_t inkCount;   // inks per grid node, 1..16
  uint32_t grayAxisFlag;  // 1: the gray diagonal comes from the gray table; 0: black is generated there
  int32_t legacyValues[4];
  int32_t blackStart, blackEnd;
  uint8_t inkCodes[kMaxInks];  // ink code of each node position, 0xFF beyond inkCount; 0 = black
  int32_t gridR, gridG, gridB, gridW;
  uint8_t nodesR[64], nodesG[64], nodesB[64], nodesW[64];
  uint8_t blackRamp[256];  // black ink value for each gray level
  uint8_t* inkTable;       // gridR x gridG x gridB x gridW nodes of inkCount bytes
  MemBlock inkTableBlock;
  uint32_t colorTableId, htId, nextId;
  uint32_t rowValues[5];  // bSMB-ID, upper, lower, left, right of the selection row
  uint32_t screenValue;
  uint32_t encoding[3];
  uint8_t* headerBlob;
  MemBlock headerBlobBlock;
  MemBlock recordBlock;
  MemBlock extraGrayBlock;
  ExtraGrayTable* extraGray;
  uint16_t selectionVersion;
  uint32_t calibrated;
  uint8_t* calibrationTable;  // kCalibrationTableSize bytes, held with the record, read by nobody
  MemBlock calibrationTableBlock;
  MemBlock rankTableBlock;
  void* rankTable;
  InkCurveSet inkCurves;
  uint32_t dotTableIds[4];  // the first: the engine's dot-table id (-1 = its default)
  uint8_t reserved150012[300];  // the record is 150312 bytes, as the work size counts it
};

static_assert(offsetof(HtParamRecord, legacyValues) == 12, "HtParamRecord");
static_assert(offsetof(HtParamRecord, blackStart) == 28, "HtParamRecord");
static_assert(offsetof(HtParamRecord, inkCodes) == 36, "HtParamRecord");
static_assert(offsetof(HtParamRecord, gridR) == 52, "HtParamRecord");
static_assert(offsetof(HtParamRecord, nodesR) == 68, "HtParamRecord");
static_assert(offsetof(HtParamRecord, nodesW) == 260, "HtParamRecord");
static_assert(offsetof(HtParamRecord, blackRamp) == 324, "HtParamRecord");
static_assert(offsetof(HtParamRecord, inkTable) == 584, "HtParamRecord");
static_assert(offsetof(HtParamRecord, colorTableId) == 600, "HtParamRecord");
static_assert(offsetof(HtParamRecord, rowValues) == 612, "HtParamRecord");
static_assert(offsetof(HtParamRecord, screenValue) == 632, "HtParamRecord");
static_assert(offsetof(HtParamRecord, encoding) == 636, "HtParamRecord");
static_assert(offsetof(HtParamRecord, headerBlob) == 648, "HtParamRecord");
static_assert(offsetof(HtParamRecord, recordBlock) == 664, "HtParamRecord");
static_assert(offsetof(HtParamRecord, extraGrayBlock) == 672, "HtParamRecord");
static_assert(offsetof(HtParamRecord, extraGray) == 680, "HtParamRecord");
static_assert(offsetof(HtParamRecord, selectionVersion) == 688, "HtParamRecord");
static_assert(offsetof(HtParamRecord, calibrated) == 692, "HtParamRecord");
static_assert(offsetof(HtParamRecord, calibrationTable) == 696, "HtParamRecord");
static_assert(offsetof(HtParamRecord, rankTableBlock) == 712, "HtParamRecord");
static_assert(offsetof(HtParamRecord, inkCurves) == 728, "HtParamRecord");
static_assert(offsetof(HtParamRecord, dotTableIds) == 728 + sizeof(InkCurveSet), "HtParamRecord");
static_assert(sizeof(HtParamRecord) == 150312, "HtParamRecord");

}  // namespace dithra
