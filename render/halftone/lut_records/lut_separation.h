// The lookup-table separation: the object the staged loader fills, resource
// by resource, until its halftone parameter record is complete. Zero-filled
// at creation; every buffer is a memory block held as {address, block}.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/halftone/lut_records/clut_block.h"
#include "render/halftone/lut_records/ht_param_record.h"
#include "render/halftone/lut_records/icc_state.h"
#include "render/halftone/support/memory.h"
#include "render/halftone/support/records.h"

namespace dithra {

// The calibration's chain object, owned by the calibration readers.
struct CalibrationChain;

constexpr uint32_t kNoCodeId = 0xFFFFFFFFu;  // no resource; as a next id, the chain has ended

struct ClutSlot {
  MemBlock block;
  ClutBlock* clut;
};

struct LutSeparation {
  MemBlock ownBlock;
  SepParams sep;     // private copy; its list is the library's private copy
  HtConfig config;   // private copy
  int32_t stage;     // the stage machine's state
  HtParamRecord* record;
  MemBlock recordBlock;
  CalibrationChain* calibrationChain;  // while the calibration stages run
  uint8_t* grayTable;                  // gridR x inkCount gray-axis ink values
  MemBlock grayTableBlock;
  int16_t docTypeCode;
  uint16_t tableVersion;  // byte 15 of the last colour table: '1', '2', '3', '5' or 0x80
  int16_t blackIndex;     // position of the black ink in a node; -1 = none
  int16_t pixelStride, offsetR, offsetG, offsetB;
  int16_t densityAdjust[4];
  int16_t legacyAdjust[3];
  int16_t hueAdjust[3];
  int16_t chromaAdjust;
  int16_t selectionVersion;
  uint8_t toneCurve[256];
  uint32_t calibrationBase;  // the selection result rounded down to a multiple of 1000
  uint32_t colorTableId;
  uint32_t htId;
  uint32_t gamma;  // x 100
  int32_t spaceMatrix[9];  // Q14, row-major
  uint32_t clutGamma;      // x 100
  int32_t clutMatrix[9];   // Q14, row-major
  uint32_t calibrationId;
  uint32_t clutAId;
  uint32_t clutBId;
  uint32_t gammaClutId;
  uint32_t nextAfterTableId;
  uint32_t screenValue;
  uint32_t areaCount;
  uint32_t areaOffsets[3];
  ClutSlot clutA, clutB;
  char inkSetText[36];
  char microText[16];
  uint32_t iccProfileId;
  IccState icc;
  uint8_t reserved1592[72];  // the object is 1664 bytes, as the work size counts it
};

static_assert(offsetof(LutSeparation, sep) == 8, "LutSeparation");
static_assert(offsetof(LutSeparation, config) == 88, "LutSeparation");
static_assert(offsetof(LutSeparation, stage) == 176, "LutSeparation");
static_assert(offsetof(LutSeparation, record) == 184, "LutSeparation");
static_assert(offsetof(LutSeparation, calibrationChain) == 200, "LutSeparation");
static_assert(offsetof(LutSeparation, grayTable) == 208, "LutSeparation");
static_assert(offsetof(LutSeparation, docTypeCode) == 224, "LutSeparation");
static_assert(offsetof(LutSeparation, tableVersion) == 226, "LutSeparation");
static_assert(offsetof(LutSeparation, blackIndex) == 228, "LutSeparation");
static_assert(offsetof(LutSeparation, pixelStride) == 230, "LutSeparation");
static_assert(offsetof(LutSeparation, densityAdjust) == 238, "LutSeparation");
static_assert(offsetof(LutSeparation, legacyAdjust) == 246, "LutSeparation");
static_assert(offsetof(LutSeparation, hueAdjust) == 252, "LutSeparation");
static_assert(offsetof(LutSeparation, chromaAdjust) == 258, "LutSeparation");
static_assert(offsetof(LutSeparation, selectionVersion) == 260, "LutSeparation");
static_assert(offsetof(LutSeparation, toneCurve) == 262, "LutSeparation");
static_assert(offsetof(LutSeparation, calibrationBase) == 520, "LutSeparation");
static_assert(offsetof(LutSeparation, gamma) == 532, "LutSeparation");
static_assert(offsetof(LutSeparation, spaceMatrix) == 536, "LutSeparation");
static_assert(offsetof(LutSeparation, clutGamma) == 572, "LutSeparation");
static_assert(offsetof(LutSeparation, clutMatrix) == 576, "LutSeparation");
static_assert(offsetof(LutSeparation, calibrationId) == 612, "LutSeparation");
static_assert(offsetof(LutSeparation, areaOffsets) == 640, "LutSeparation");
static_assert(offsetof(LutSeparation, clutA) == 656, "LutSeparation");
static_assert(offsetof(LutSeparation, inkSetText) == 688, "LutSeparation");
static_assert(offsetof(LutSeparation, microText) == 724, "LutSeparation");
static_assert(offsetof(LutSeparation, iccProfileId) == 740, "LutSeparation");
static_assert(offsetof(LutSeparation, icc) == 744, "LutSeparation");
static_assert(sizeof(LutSeparation) == 1664, "LutSeparation");

}  // namespace dithra
