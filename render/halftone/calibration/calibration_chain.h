// The calibration chain: the object that carries a separation's calibration
// through its resources, by the density route (measured ratios per dot
// size, HlcBlock then CalibrationBlock) or the rank route (the "CW:"
// records and the model's rank curves). Zero-filled when created.
#pragma once

#include <cstdint>

#include "render/halftone/lut_records/ht_param_record.h"
#include "render/halftone/lut_records/lut_separation.h"
#include "render/halftone/support/memory.h"

namespace dithra {

struct RankCalibration;

constexpr int32_t kHlcBlockId = 991;           // the density route's first resource
constexpr uint32_t kDensityItemValuesId = 514;  // the caller's measured values

constexpr int32_t kMaxCalibrationEntries = 12;  // ink entries of a selection and of a CalibrationBlock
constexpr int32_t kMaxRankDotSizes = 6;
constexpr int32_t kMaxRankGroups = 6;
constexpr int32_t kMaxRankSlots = 12;
constexpr int32_t kMaxDensityValues = 128;
constexpr uint32_t kUnsetInkCode = 255;
// The next resource id that ends a chain: no further resource to read.
constexpr int32_t kChainEnd = -1;

enum CalibrationRoute : uint32_t { kRouteNone = 0, kRouteRank = 1, kRouteDensity = 2 };

// A CalibrationBlock as read: per entry and dot size, the ratio a head of
// each rank deposits against nominal (kind 0), or two points of a straight
// line through rank and ratio (kind 1).
struct RatioLine {
  uint32_t levelA;
  double ratioA;
  uint32_t levelB;
  double ratioB;
};

struct CalibrationBlockLut {
  uint32_t entryCount;  // 0..12
  uint32_t dotSizes;    // 0..6
  uint32_t kind;        // 0 or 1
  uint32_t codes[kMaxCalibrationEntries];
  double ratios[kMaxCalibrationEntries][kMaxRankDotSizes][256];  // kind 0, by rank
  RatioLine lines[kMaxCalibrationEntries][kMaxRankDotSizes];      // kind 1
};

struct DensityCalibration {
  uint32_t step;           // 1 after start, 4 after the HlcBlock, 5 done
  uint32_t calibrationId;  // code id of the CalibrationBlock (the calibration base included)
  uint32_t curveBlockId;   // the ink curve block's code id (kept, not used by this route)
  char microText[16];      // NUL-terminated; the separation's Micro text
  char inkSetText[36];     // NUL-terminated; the separation's ink_set text
  uint32_t inkSet;
  uint32_t outBits;
  int32_t rankSlots;     // HlcBlock: value slots per group (1..12)
  int32_t rankGroups;    // 1..6
  int32_t rankDotSizes;  // 1..6
  int32_t entryCount;    // applying selection: ink entries (0..12)
  uint32_t entryCodes[kMaxCalibrationEntries];
  uint32_t slotsPerEntry;  // 1 or 2; 0 = no selection record applied
  uint32_t entrySlots[kMaxCalibrationEntries][2];
  int32_t rankGroup;      // group of this Micro
  int32_t oneBitDotSize;  // with one-bit output every dot size takes this one's rank
  int32_t ranks[kMaxRankGroups][kMaxCalibrationEntries][kMaxRankDotSizes];
  int32_t valueCount;  // 1..128
  uint32_t values[kMaxDensityValues];
  CalibrationBlockLut block;
  uint32_t curveCount;  // 0..12
  uint32_t curveShift;  // fraction bits of the curves: 8
  uint32_t curveCodes[kMaxCalibrationEntries];
  uint32_t curves[kMaxCalibrationEntries][256];  // ink value -> position 0..65280
};

struct CalibrationChain {
  MemBlock ownBlock;
  uint32_t route;  // CalibrationRoute
  RankCalibration* rank;
  DensityCalibration density;
  HtParamRecord* record;
  uint32_t* calibrated;  // the record's field while the route may still set it; null once forgotten
};

}  // namespace dithra
